#include "CliRenameRun.h"

#include "model/FollowedFolders.h"
#include "model/MainThreadCaller.h"
#include "model/RenameFileList.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace velmora::cli {

using platform::Count;
using platform::Message;
using platform::MessageId;
using platform::Said;
using platform::Verbatim;
using Clock = std::chrono::steady_clock;

namespace {

// The command line's "main thread": what the run posts waits here until the
// program's own thread takes it.
class CliQueue final : public MainThreadCaller {
public:
    void Post(std::function<void()> procedure) override
    {
        bool wake = false;
        {
            const std::lock_guard lock(mutex_);
            wake = queue_.empty();
            queue_.push_back(std::move(procedure));
        }
        // A queue that held something already has its taking on the way.
        if (wake)
            ready_.notify_one();
    }
    Clock::duration ShowingInterval() const noexcept override { return std::chrono::milliseconds(100); }

    // Runs what has been posted, waiting up to `wait` for something.
    void RunPosted(Clock::duration wait)
    {
        // The run tells its entries one by one, tens of thousands a second:
        // what it tells in the moment after a taking is taken together the
        // next time, so that the two threads do not wake each other (and,
        // on a busy machine, wait for a core) for every entry. What comes
        // after a quiet moment is taken at once; a line is told at most
        // that moment later.
        std::this_thread::sleep_until(lastTaken_ + kGathering);
        std::deque<std::function<void()>> taken;
        {
            std::unique_lock lock(mutex_);
            if (!ready_.wait_for(lock, wait, [this] { return !queue_.empty(); }))
                return;
            taken.swap(queue_);
        }
        lastTaken_ = Clock::now();
        for (auto &procedure : taken)
            procedure();
    }

private:
    static constexpr Clock::duration kGathering = std::chrono::milliseconds(2);

    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::function<void()>> queue_;
    Clock::time_point lastTaken_{};
};

// "mm:ss", or "h:mm:ss" for an hour and more.
std::u16string Duration(double seconds)
{
    const auto total = static_cast<std::int64_t>(seconds + 0.5);
    const std::int64_t hours = total / 3600;
    const std::int64_t minutes = total / 60 % 60;
    const std::int64_t rest = total % 60;
    std::string text;
    const auto two = [](std::int64_t value) { return (value < 10 ? "0" : "") + std::to_string(value); };
    if (hours > 0)
        text = std::to_string(hours) + ":";
    text += two(minutes) + ":" + two(rest);
    return std::u16string(text.begin(), text.end());
}

// How far the run has got, on standard error, a few times a second.
class ProgressLine {
public:
    ProgressLine(CliOutput &output, const Reporter &reporter, int total)
        : output_(output), reporter_(reporter), total_(total), start_(Clock::now())
    {
    }

    void Taken(int taken)
    {
        if (!output_.ShowsProgress())
            return;
        const Clock::time_point now = Clock::now();
        if (taken < total_ && now - shown_ < std::chrono::milliseconds(200))
            return;
        shown_ = now;
        const double seconds = std::chrono::duration<double>(now - start_).count();
        const double rate = seconds > 0 ? taken / seconds : 0;
        const double left = rate > 0 ? (total_ - taken) / rate : 0;
        output_.Progress(reporter_.Text(Said(MessageId::CliProgress, {Count(taken), Count(total_),
                                                                      Count(static_cast<std::int64_t>(rate)),
                                                                      Verbatim(Duration(left))})));
    }

private:
    CliOutput &output_;
    const Reporter &reporter_;
    int total_;
    Clock::time_point start_;
    Clock::time_point shown_{};
};

} // namespace

RunSummary Run(const TRenameFileList &list, Reporter &reporter, CliOutput &output,
               const std::atomic<bool> &interrupted, TwinChoice onConflict, RunJournal *journal,
               std::optional<LogLine> *journalTrouble, std::vector<std::u16string> *notReached)
{
    CliQueue queue;
    ProgressLine progress(output, reporter, list.Count());
    std::optional<RunSummary> completed;
    int taken = 0;
    std::vector<bool> told(static_cast<std::size_t>(list.Count()), false);
    const auto tell = [&](const EntryOutcome &outcome, const FollowedPaths &paths) {
        const TRenameFile &entry = list.Items(outcome.position);
        switch (outcome.status) {
        case EntryOutcome::Status::Renamed:
            reporter.Renamed(entry.SourceName(),
                             paths.PathNow(outcome.keptAs.empty() ? entry.DestName() : outcome.keptAs), false,
                             outcome.message, &entry);
            break;
        case EntryOutcome::Status::Unchanged: reporter.Unchanged(entry.SourceName()); break;
        case EntryOutcome::Status::Failed: {
            const std::u16string dest = entry.DestName();
            reporter.Failed(entry.SourceName(), outcome.message, false, SaysTwin(outcome.message) ? &dest : nullptr);
            break;
        }
        }
    };
    // An entry is told with the path it has at the run's end: one inside a
    // folder the run renames later waits for that folder (and those after
    // it, in the run's order, wait with it).
    FollowedPaths paths(list);
    std::deque<EntryOutcome> waiting;
    const auto tellSettled = [&](bool all) {
        while (!waiting.empty() && (all || paths.Settled(waiting.front().position))) {
            tell(waiting.front(), paths);
            waiting.pop_front();
        }
    };
    RenameRun run(list, queue,
                  RenameRun::Procedures{[](RunProgress &) {},
                                        // An entry's failure comes with its outcome; the rest is the run's own.
                                        [&reporter, journalTrouble](const LogLine &line) {
                                            const Message &said = line.message;
                                            if (said.id != MessageId::JournalUnwritable
                                                && (said.id != MessageId::FollowedBy || said.args.empty()
                                                    || said.args.front().id != MessageId::JournalUnwritable))
                                                return;
                                            if (journalTrouble)
                                                *journalTrouble = line;
                                            else
                                                reporter.RunFailed(line);
                                        },
                                        [&completed](const RunSummary &summary) { completed = summary; },
                                        [&](const EntryOutcome &outcome) {
                                            const TRenameFile &entry = list.Items(outcome.position);
                                            told[static_cast<std::size_t>(outcome.position)] = true;
                                            const bool moved = outcome.status == EntryOutcome::Status::Renamed;
                                            paths.Taken(outcome.position, !moved ? entry.SourceName()
                                                                          : outcome.keptAs.empty() ? entry.DestName()
                                                                                                   : outcome.keptAs);
                                            waiting.push_back(outcome);
                                            tellSettled(false);
                                            progress.Taken(++taken);
                                        }},
                  onConflict, journal);
    run.Start();
    bool stopAsked = false;
    while (!completed) {
        queue.RunPosted(std::chrono::milliseconds(100));
        if (interrupted.load() && !stopAsked) {
            run.RequestStop();
            stopAsked = true;
        }
    }
    // A folder the run did not reach keeps its name: what waited for it is where it was put.
    tellSettled(true);
    for (int position = 0; position < list.Count(); ++position) {
        if (told[static_cast<std::size_t>(position)])
            continue;
        if (notReached)
            notReached->push_back(list.Items(position).SourceName());
        else
            reporter.NotReached(list.Items(position).SourceName());
    }
    return *completed;
}

} // namespace velmora::cli
