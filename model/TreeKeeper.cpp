#include "TreeKeeper.h"

#include "TreeKeeperRules.h"
#include "platform/Exceptions.h"

#include <algorithm>
#include <utility>

// The watch's loop: what it is told, settling until quiet, then renamed
// in batches (TreeKeeperBatch.cpp).

namespace velmora {

using platform::MessageId;
using platform::Said;
using platform::Verbatim;
using keeper::kUndoPoll;

namespace {

using Clock = std::chrono::steady_clock;
using Settling = std::map<std::u16string, Clock::time_point>;

#ifdef _WIN32
constexpr std::u16string_view kSeparators = u"\\/";
#else
constexpr std::u16string_view kSeparators = u"/";
#endif

class SteadyClock final : public WatchClock {
public:
    Clock::time_point Now() const override { return Clock::now(); }
};

std::u16string LimitText()
{
    const std::u16string limit = platform::WatchLimit();
    return limit.empty() ? u"?" : limit;
}

// The folder arriving that holds `path`, when one does: each folder
// above it looked up in turn, so that a burst of folders stays quick.
Settling::iterator ArrivingAbove(Settling &arriving, const std::u16string &path)
{
    if (arriving.empty())
        return arriving.end();
    for (std::size_t end = path.size(); end > 0;) {
        end = path.find_last_of(kSeparators, end - 1);
        if (end == std::u16string::npos || end == 0)
            break;
        if (const auto found = arriving.find(path.substr(0, end)); found != arriving.end())
            return found;
    }
    return arriving.end();
}

// What has settled by `now`, taken out.
std::vector<std::u16string> Due(Settling &settling, Clock::time_point now)
{
    std::vector<std::u16string> due;
    for (auto it = settling.begin(); it != settling.end();) {
        if (it->second <= now) {
            due.push_back(it->first);
            it = settling.erase(it);
        } else {
            ++it;
        }
    }
    return due;
}

} // namespace

const WatchClock &SteadyWatchClock()
{
    static const SteadyClock clock;
    return clock;
}

TreeKeeper::TreeKeeper(KeeperSettings settings, WatchHost &host, platform::FolderWatch &watch,
                       const WatchClock &clock, const std::atomic<bool> &stop)
    : settings_(std::move(settings)), host_(host), watch_(watch), clock_(clock), stop_(stop),
      excluded_(settings_.exclude)
{
}

TreeKeeper::~TreeKeeper() = default;

bool TreeKeeper::Keep()
{
    // Each root is watched before it is walked, and each folder below
    // as the walk enters it: nothing made in one meanwhile goes untold.
    // A root the system's limit leaves unwatched is tried again; one
    // that cannot be watched at all ends the watch before it begins.
    for (const std::u16string &path : settings_.roots) {
        try {
            TakeUp(path);
        } catch (const platform::Exception &e) {
            if (e.Text().id != MessageId::WatchLimit) {
                host_.Trouble(ErrorLine(e.Text(), path));
                return false;
            }
            host_.Noted(path, e.Text());
            missing_.insert(path);
        }
    }
    LearnUndone();
    if (stop_.load())
        return true;
    // What is settling, and when it will have: a file until it is
    // closed or quiet, a folder that arrived until nothing has happened
    // inside it for the settle time (a copy or an unzip still filling
    // it must not see it renamed under its feet).
    Settling settling;
    Settling arriving;
    Clock::time_point again = clock_.Now() + settings_.retry;
    Clock::time_point rootsAgain = clock_.Now() + RootInterval();
    // What a batch could not rename yet is tried again: held open, kept
    // for an undo to end, or waiting for its journal.
    const auto defer = [&](Deferred deferred) {
        const Clock::time_point later = clock_.Now() + std::max<Clock::duration>(settings_.settle, kUndoPoll);
        for (std::u16string &held : deferred.files)
            settling[std::move(held)] = deferred.undoing ? later : clock_.Now() + settings_.settle;
        for (std::u16string &folder : deferred.folders)
            arriving[std::move(folder)] = later;
    };
    defer(Rename({}, roots_.Paths()));
    if (!stop_.load())
        host_.Watching(roots_.Paths());
    bool overflowTold = false;
    while (!stop_.load()) {
        std::vector<std::u16string> folders;
        // Asleep in the system until something happens or settles.
        Clock::time_point wake = Clock::time_point::max();
        for (const Settling *waiting : {&settling, &arriving}) {
            for (const auto &[path, due] : *waiting)
                wake = std::min(wake, due);
        }
        if (!again_.empty())
            wake = std::min(wake, again);
        if (!missing_.empty())
            wake = std::min(wake, rootsAgain);
        const auto timeout = wake == Clock::time_point::max()
                                 ? platform::FolderWatch::kForever
                                 : std::chrono::ceil<std::chrono::milliseconds>(
                                       std::max(Clock::duration::zero(), wake - clock_.Now()));
        std::vector<platform::WatchEvent> events = watch_.Wait(timeout);
        const Clock::time_point now = clock_.Now();
        for (platform::WatchEvent &event : events) {
            // A name the watch gave: nothing arrived.
            if ((event.kind == platform::WatchEvent::Kind::Ready
                 || event.kind == platform::WatchEvent::Kind::Arrived)
                && ownNames_.erase(event.path) > 0)
                continue;
            // Inside a folder still arriving: it is walked whole once quiet.
            if (const auto holder = ArrivingAbove(arriving, event.path); holder != arriving.end()) {
                holder->second = now + settings_.settle;
                continue;
            }
            switch (event.kind) {
            // Made, written to, or closed after writing: it settles from
            // now, so that a writer that appends again by name (`>>`)
            // finds it under the name it wrote, and it is renamed once,
            // whole.
            case platform::WatchEvent::Kind::Arrived: settling[event.path] = now + settings_.settle; break;
            case platform::WatchEvent::Kind::Ready: settling[event.path] = now; break;
            case platform::WatchEvent::Kind::FolderArrived: arriving[event.path] = now + settings_.settle; break;
            case platform::WatchEvent::Kind::FolderMoved:
                // What was told inside it settles where it is now; the
                // folder itself is looked at under its new name.
                renamedFolders_[event.from] = event.path;
                settling[event.path] = now;
                break;
            case platform::WatchEvent::Kind::Overflow:
                if (!std::exchange(overflowTold, true))
                    host_.Noted({}, Said(MessageId::WatchOverflow));
                folders = roots_.Paths();
                break;
            case platform::WatchEvent::Kind::LimitReached:
                Unwatched(event.path, Said(MessageId::WatchLimit, {Verbatim(LimitText())}));
                break;
            case platform::WatchEvent::Kind::Unwatched:
                Unwatched(event.path, Said(MessageId::WatchFolderUnwatched, {event.why}));
                break;
            case platform::WatchEvent::Kind::RootGone:
                if (roots_.IsRoot(event.path)) {
                    host_.Trouble(ErrorLine(Said(MessageId::WatchRootWaiting), event.path));
                    roots_.Remove(event.path);
                    missing_.insert(event.path);
                    rootsAgain = now + RootInterval();
                }
                break;
            }
        }
        if (!missing_.empty() && now >= rootsAgain) {
            for (std::u16string &root : LookForMissingRoots())
                folders.push_back(std::move(root));
            rootsAgain = now + RootInterval();
        }
        std::vector<std::u16string> due = Due(settling, now);
        for (std::u16string &folder : Due(arriving, now))
            folders.push_back(std::move(folder));
        if (!again_.empty() && now >= again) {
            // Walked again from the top of each: what is still refused
            // is told anew by the walk, and only that stays listed.
            for (const std::u16string &folder : std::exchange(again_, {}))
                folders.push_back(folder);
            again = now + settings_.retry;
        }
        if (!due.empty() || !folders.empty())
            defer(Rename(std::move(due), std::move(folders)));
    }
    return true;
}

} // namespace velmora
