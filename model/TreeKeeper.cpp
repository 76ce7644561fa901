#include "TreeKeeper.h"

#include "Journal.h"
#include "JournalFor.h"
#include "RenameFileList.h"
#include "TreeScan.h"
#include "platform/AbsolutePath.h"
#include "platform/EntryFacts.h"
#include "platform/Exceptions.h"
#include "platform/FileOperations.h"
#include "platform/FileSystemEncoding.h"
#include "platform/JournalFiles.h"
#include "platform/PathRules.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace velmora {

using platform::Message;
using platform::MessageId;
using platform::Said;
using platform::Verbatim;

namespace {

using Clock = std::chrono::steady_clock;
using Settling = std::map<std::u16string, Clock::time_point>;

// A name given again and again within the window is being renamed back.
constexpr auto kLoopWindow = std::chrono::minutes(10);
constexpr std::size_t kLoopRenames = 3;
// How soon a name kept back for an undo under way is looked at again.
constexpr auto kUndoPoll = std::chrono::milliseconds(100);
// What the watch remembers of names, folders and journals, at most: a
// watch runs for months.
constexpr std::size_t kRemembered = 100000;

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

// `path` is below `folder`, by the host's separators.
bool IsInside(const std::u16string &path, const std::u16string &folder)
{
    if (path.size() <= folder.size() || !path.starts_with(folder))
        return false;
    const char16_t next = path[folder.size()];
#ifdef _WIN32
    return next == u'\\' || next == u'/';
#else
    return next == u'/';
#endif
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

struct TreeKeeper::Deferred {
    std::vector<std::u16string> files;    // held open, or waiting for an undo
    std::vector<std::u16string> folders;  // waiting for an undo
    bool undoing = false;
};

TreeKeeper::TreeKeeper(KeeperSettings settings, WatchHost &host, platform::FolderWatch &watch,
                       const WatchClock &clock, const std::atomic<bool> &stop)
    : settings_(std::move(settings)), host_(host), watch_(watch), clock_(clock), stop_(stop),
      excluded_(settings_.exclude), startedIn_(platform::CurrentFolder())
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

// A root that went away is looked for every few seconds, or as often as
// folders are walked again when that is sooner.
Clock::duration TreeKeeper::RootInterval() const
{
    return std::min<Clock::duration>(settings_.retry, std::chrono::seconds(2));
}

// Watches `path` as a root, and says once when its own name is not
// NFC: a watch never renames its roots (the service, its unit, the
// companion all know them by that name).
void TreeKeeper::TakeUp(const std::u16string &path)
{
    watch_.WatchRoot(path);
    roots_.Add(path);
    const std::u16string_view name = platform::HostPathRules().NamePart(path);
    if (!name.empty() && toldRootName_.insert(path).second) {
        const std::unique_ptr<TRenameFile> itself = TRenameFile::Create(path);
        if (itself->IsDifferent())
            host_.Noted(path, Said(MessageId::WatchRootNotNfc,
                                       {Verbatim(platform::ForDisplay(
                                           platform::HostPathRules().NamePart(itself->DestName())))}));
    }
}

// The roots that went away (or the limit kept unwatched) and are there
// again: watched once more, and to be walked whole.
std::vector<std::u16string> TreeKeeper::LookForMissingRoots()
{
    std::vector<std::u16string> back;
    for (auto it = missing_.begin(); it != missing_.end();) {
        try {
            TakeUp(*it);
            host_.Noted(*it, Said(MessageId::WatchRootBack));
            back.push_back(*it);
            it = missing_.erase(it);
        } catch (const platform::Exception &) {
            ++it;  // not back yet
        }
    }
    return back;
}

// A folder the watch could not watch: named once, with why, and walked
// again on the retry schedule, listed once however often it is told.
void TreeKeeper::Unwatched(const std::u16string &folder, const Message &why)
{
    if (roots_.ExcludedOnTheWay(folder, excluded_))
        return;
    if (toldUnwatched_.insert(folder).second) {
        if (toldUnwatched_.size() > kRemembered)
            toldUnwatched_.clear();
        host_.Noted(folder, why);
    }
    again_.insert(folder);
}

// Where a path told before a folder above it was renamed by the watch
// is now; the path itself when it is there, or when no such folder is.
std::u16string TreeKeeper::WhereNow(std::u16string path) const
{
    const auto there = [this](const std::u16string &at) {
        const std::optional<WatchedRoots::Reached> reached = roots_.Reach(at);
        return reached && reached->Listed().has_value();
    };
    for (int step = 0; step < 64 && !there(path); ++step) {
        bool moved = false;
        for (const auto &[from, to] : renamedFolders_) {
            if (IsInside(path, from)) {
                path = to + path.substr(from.size());
                moved = true;
                break;
            }
        }
        if (!moved)
            break;
    }
    return path;
}

// The names an undo took back, read from the journals (any program's
// undo, of the watch's runs or another's): each is left as the undo put
// it until it changes again. False while an undo or a finish is still
// under way (a run that ended or was cut off, held again): its names are
// not known yet.
bool TreeKeeper::LearnUndone()
{
    const std::optional<std::u16string> folder = platform::JournalFolder();
    if (!folder)
        return true;
    bool settled = true;
    for (const std::u16string &path : JournalsNewestFirst(*folder)) {
        const std::optional<platform::ObjectFingerprint> seen = platform::FingerprintOf(path);
        if (!seen)
            continue;
        const auto known = journalsSeen_.find(path);
        if (known != journalsSeen_.end() && known->second == *seen) {
            // Unchanged since it was read, free then: held now, it is an
            // undo or a finish under way, which writes what it did as it
            // goes (names it put back may be there before their records).
            if (platform::FileInUse(path))
                settled = false;
            continue;
        }
        const JournalRecord run = ReadJournal(path);
        if (run.inUse) {
            // A run going on now, or an undo or a finish under way: of a
            // run that ended, of one read free before (a run cut off, whose
            // journal the undo has begun to write), or of one whose journal
            // says names were taken back already.
            const bool recovering = run.ended || known != journalsSeen_.end()
                                    || std::any_of(run.entries.begin(), run.entries.end(), [](const auto &entry) {
                                           return entry.state == JournalRecord::Entry::State::Undone;
                                       });
            settled = settled && !recovering;
            continue;
        }
        journalsSeen_[path] = *seen;
        for (const JournalRecord::Entry &entry : run.entries) {
            if (entry.state == JournalRecord::Entry::State::Undone && entry.listed)
                undone_[entry.oldPath] = entry.listed->object;
        }
    }
    if (undone_.size() > kRemembered)
        undone_.clear();
    return settled;
}

// An entry an undo put back under its name, still that object: left
// alone (said once). Any other object there, and it is ours again.
bool TreeKeeper::LeftAsUndone(const TRenameFile &entry)
{
    // The journals name each path from the root of the file system; a
    // root given relative is looked up as they name it.
    const auto undone = undone_.find(platform::MadeAbsolute(entry.SourceName(), startedIn_));
    if (undone == undone_.end())
        return false;
    if (!entry.Listed() || entry.Listed()->object != undone->second) {
        undone_.erase(undone);
        return false;
    }
    if (toldUndone_.insert(entry.SourceName()).second)
        host_.Noted(entry.SourceName(), Said(MessageId::WatchLeftAsUndone));
    return true;
}

// An entry whose new name it was given again and again lately: another
// program renames it back. Said once, then left alone.
bool TreeKeeper::RenamedBackTooOften(const TRenameFile &entry)
{
    std::deque<Clock::time_point> &times = renamedAt_[entry.DestName()];
    const Clock::time_point now = clock_.Now();
    while (!times.empty() && now - times.front() > kLoopWindow)
        times.pop_front();
    if (times.size() < kLoopRenames)
        return false;
    if (toldLoop_.insert(entry.DestName()).second)
        host_.Noted(entry.SourceName(), Said(MessageId::WatchLoop));
    return true;
}

void TreeKeeper::Take(std::unique_ptr<TRenameFile> entry, Runs &runs, SameObjects &objects)
{
    if (!entry->IsDifferent() || roots_.IsRoot(entry->SourceName()) || LeftAsUndone(*entry)
        || RenamedBackTooOften(*entry))
        return;
    if (runs.empty() || runs.back()->Count() >= kRunLimit)
        runs.push_back(std::make_unique<TRenameFileList>());
    AddOnce(*runs.back(), objects, std::move(entry));
}

// A run of the batch could not keep its journal: its names wait to be
// tried again, and the watch says so once until a journal can be
// written again.
void TreeKeeper::JournalTrouble(const Message &why, std::vector<std::u16string> &waiting,
                                std::vector<std::u16string> paths)
{
    if (!std::exchange(journalTroubleTold_, true)) {
        // Said for the watch: the names are not lost, they wait.
        Message said = why;
        if (said.id == MessageId::JournalCannotBegin)
            said.id = MessageId::WatchJournalWaits;
        host_.Trouble(ErrorLine(said, {}));
    }
    waiting.insert(waiting.end(), std::make_move_iterator(paths.begin()), std::make_move_iterator(paths.end()));
}

// One run of a batch, journaled; what it renamed is remembered. What it
// could not journal goes to `waiting`.
void TreeKeeper::RunOne(const TRenameFileList &list, std::vector<std::u16string> &waiting)
{
    // Told apart from a run by its writer: the window lists the
    // watch's runs as its recent changes.
    Message why;
    std::unique_ptr<RunJournal> journal = JournalFor(roots_.Paths(), list.Count(), kWatchWriter, why);
    if (!journal) {
        std::vector<std::u16string> paths;
        for (int position = 0; position < list.Count(); ++position)
            paths.push_back(list.Items(position).SourceName());
        JournalTrouble(why, waiting, std::move(paths));
        return;
    }
    // For the list of runs: the folders watched, as the watch was given them.
    journal->Given(roots_.Paths());
    WatchRunEnd end = host_.Run(list, *journal);
    if (end.journalTrouble)
        JournalTrouble(end.journalTrouble->message, waiting, std::move(end.notReached));
    else
        journalTroubleTold_ = false;
    journal.reset();
    if (const std::optional<std::u16string> folder = platform::JournalFolder())
        PruneJournals(*folder);
    const Clock::time_point now = clock_.Now();
    if (renamedFolders_.size() > kRemembered)
        renamedFolders_.clear();
    if (ownNames_.size() > kRemembered)
        ownNames_.clear();
    if (renamedAt_.size() > kRemembered) {
        std::erase_if(renamedAt_, [now](const auto &renamed) {
            return renamed.second.empty() || now - renamed.second.back() > kLoopWindow;
        });
    }
    for (int position = 0; position < list.Count(); ++position) {
        const TRenameFile &entry = list.Items(position);
        if (entry.IsDifferent())
            continue;
        renamedAt_[entry.DestName()].push_back(now);
        ownNames_.insert(entry.DestName());
        if (platform::IsFolderItself(entry.DestName()))
            renamedFolders_[entry.SourceName()] = entry.DestName();
    }
}

// What a walk found, taken into the batch; what another program holds
// open cannot be renamed yet and is to be tried again, never lost.
void TreeKeeper::TakeWalked(ScanResult &result, Runs &runs, SameObjects &objects, std::vector<std::u16string> &held)
{
    for (const LogLine &line : result.errorLines) {
        // What went while it was walked is no failure of the watch; a
        // folder it could not open or read (no permission, say) is named
        // once and walked again on the retry schedule.
        const MessageId why = line.message.id;
        if (line.kind == LogLine::Kind::Warning)
            host_.Noted(line.path, line.message);
        else if (!line.path.empty() && platform::IsFolderItself(line.path))
            Unwatched(line.path, Said(MessageId::WatchFolderUnwatched, {line.message}));
        else if (why != MessageId::FileNotFound && why != MessageId::PathNotFound)
            host_.Failed(line.path, line.message);
    }
    for (std::unique_ptr<TRenameFile> &entry : result.entries) {
        if (entry->IsDifferent() && platform::HeldOpen(entry->SourceName())) {
            held.push_back(entry->SourceName());
            continue;
        }
        Take(std::move(entry), runs, objects);
    }
}

// The walk of a folder, from the folder the walk opened; each folder
// below watched as it is entered.
ScanResult TreeKeeper::WalkInside(const platform::OpenFolder &folder, const std::u16string &path)
{
    return TreeScan::WalkInside(folder, path, stop_, settings_.decoding, excluded_,
                                [this](const std::u16string &inner, const platform::OpenFolder &opened) {
                                    watch_.WatchFolder(inner, opened);
                                });
}

// An entry for the name `path`, reached from its root: what it names
// there now, in the folder it was reached through.
std::unique_ptr<TRenameFile> TreeKeeper::Reached(const std::u16string &path, const WatchedRoots::Reached &reached)
{
    const std::optional<platform::ListedIdentity> listed = reached.Listed();
    if (!listed)
        return nullptr;
    std::unique_ptr<TRenameFile> entry = TRenameFile::Create(path, platform::HostPathRules(), *listed);
    if (entry->NeedsReconsidering(settings_.decoding))
        entry->Reconsider(settings_.decoding);
    return entry;
}

// The files that settled and the folders that arrived (walked whole; a
// root, what it holds), renamed as one run. Nothing is reached but
// through a root's own folder; a name below an excluded one is left out.
TreeKeeper::Deferred TreeKeeper::Rename(std::vector<std::u16string> files, std::vector<std::u16string> folders)
{
    Deferred deferred;
    if (!LearnUndone()) {
        // An undo is under way: what it puts back is known once it ends.
        deferred.files = std::move(files);
        deferred.folders = std::move(folders);
        deferred.undoing = true;
        return deferred;
    }
    Runs runs;
    SameObjects objects;
    for (std::u16string &told : folders) {
        if (stop_.load())
            break;
        // A folder that arrived and went again (renamed by an earlier
        // batch, or by its owner) is looked at where it is now, through
        // the event that said so.
        const std::u16string folder = WhereNow(std::move(told));
        try {
            if (roots_.IsRoot(folder)) {
                if (const std::optional<platform::OpenFolder> root = roots_.OpenRoot(folder)) {
                    ScanResult result = WalkInside(*root, folder);
                    TakeWalked(result, runs, objects, deferred.files);
                }
                continue;
            }
            if (roots_.ExcludedOnTheWay(folder, excluded_))
                continue;
            const std::optional<WatchedRoots::Reached> reached = roots_.Reach(folder);
            if (!reached)
                continue;
            std::unique_ptr<TRenameFile> itself = Reached(folder, *reached);
            if (!itself)
                continue;
            if (platform::IsFolderItself(folder)) {
                std::optional<platform::OpenFolder> opened;
                try {
                    opened.emplace(reached->folder.Child(reached->name));
                } catch (const platform::Exception &e) {
                    // Still there and still a folder, but not to be opened
                    // (no permission yet): walked again later.
                    const std::optional<platform::ObjectIdentity> there = reached->folder.IdentityOf(reached->name);
                    if (there && *there == itself->Listed()->object && platform::IsFolderItself(folder))
                        Unwatched(folder, Said(MessageId::WatchFolderUnwatched, {e.Text()}));
                    continue;
                }
                const platform::OpenFolder &inner = *opened;
                // Swapped for another folder since it was named: that one
                // is for its own event.
                if (inner.Identity() != itself->Listed()->object)
                    continue;
                ScanResult result = WalkInside(inner, folder);
                TakeWalked(result, runs, objects, deferred.files);
            }
            // Everything inside before the folder itself.
            Take(std::move(itself), runs, objects);
        } catch (const platform::Exception &) {
            // Gone meanwhile, or a link now stands in its place: that
            // link is an entry of its own event, never entered.
        }
    }
    for (std::u16string &told : files) {
        const std::u16string path = WhereNow(std::move(told));
        try {
            if (roots_.IsRoot(path) || roots_.ExcludedOnTheWay(path, excluded_))
                continue;
            const std::optional<WatchedRoots::Reached> reached = roots_.Reach(path);
            if (!reached)
                continue;  // gone, or reached only through a link: not ours
            std::unique_ptr<TRenameFile> entry = Reached(path, *reached);
            if (!entry)
                continue;
            if (entry->IsDifferent() && platform::HeldOpen(path)) {
                deferred.files.push_back(path);
                continue;
            }
            Take(std::move(entry), runs, objects);
        } catch (const platform::Exception &e) {
            // Gone again before it settled (a program's own temporary
            // file, say) is nothing of the user's to rename; a name that
            // cannot be taken (a path too long) is told.
            const MessageId why = e.Text().id;
            if (why != MessageId::FileNotFound && why != MessageId::PathNotFound)
                host_.Failed(path, e.Text());
        }
    }
    for (const std::unique_ptr<TRenameFileList> &list : runs) {
        if (stop_.load())
            break;
        // A last run of the batch that took only names listed already.
        if (list->Count() == 0)
            continue;
        RunOne(*list, deferred.files);
    }
    return deferred;
}


} // namespace velmora
