/*
 * Runs the watch on behalf of the command line: it builds the settings and the folder watch, hands
 * them to a TreeKeeper and stays in its Keep call until that ends. CliWatchHost is the way back:
 * what the keeper has to tell goes to the Reporter, and each batch of names goes through the same
 * Run as an ordinary list. The keeper is given `interrupted`, and WakeTheWatch is there for a
 * watch that sleeps when the flag is set.
 */
#include "CliWatch.h"

#include "CliRenameRun.h"
#include "CliRun.h"
#include "model/TreeKeeper.h"
#include "platform/Exceptions.h"
#include "platform/FolderWatch.h"

#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velmora::cli {

namespace {

using Clock = std::chrono::steady_clock;

// How often a folder the watch could not watch is walked again, and a root
// that went away looked for: VELMORA_WATCH_RETRY_SECONDS, where a test
// cannot wait minutes, or every few minutes.
Clock::duration RetryInterval()
{
    if (const char *given = std::getenv("VELMORA_WATCH_RETRY_SECONDS")) {
        char *end = nullptr;
        const double seconds = std::strtod(given, &end);
        // A value of 0.5 gives half a second. Text with no number, zero, a negative value or 86400
        // and above is passed over, and the five minutes below apply.
        if (end != given && seconds > 0 && seconds < 86400)
            return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    }
    return std::chrono::minutes(5);
}

// The watch told as a run is told, line by line (or object by object), and
// each batch run as velmora-cli runs a list.
class CliWatchHost final : public WatchHost {
public:
    CliWatchHost(const CliOptions &options, Reporter &reporter, CliOutput &output,
                 const std::atomic<bool> &interrupted)
        : options_(options), reporter_(reporter), output_(output), interrupted_(interrupted)
    {
    }

    void Watching(const std::vector<std::u16string> &roots) override { reporter_.Watching(roots); }
    void Noted(std::u16string_view path, const platform::Message &note) override { reporter_.Noted(path, note); }
    void Failed(std::u16string_view path, const platform::Message &why) override
    {
        reporter_.Failed(path, why, false);
    }
    // A root that went away is told twice on purpose: as trouble of the run, then as waiting. Any
    // other trouble gets the first only.
    void Trouble(const LogLine &line) override
    {
        reporter_.RunFailed(line);
        if (line.message.id == platform::MessageId::WatchRootWaiting)
            reporter_.Waiting(line.path, line.message);
    }

    WatchRunEnd Run(const TRenameFileList &list, RunJournal &journal) override
    {
        // Run fills two fields of `end` through the pointers, so the keeper learns of journal
        // trouble and of entries not reached. Whether the run was stopped is not passed on from
        // its result.
        WatchRunEnd end;
        cli::Run(list, reporter_, output_, interrupted_, options_.onConflict, &journal, &end.journalTrouble,
                 &end.notReached);
        return end;
    }

private:
    const CliOptions &options_;
    Reporter &reporter_;
    CliOutput &output_;
    const std::atomic<bool> &interrupted_;
};

} // namespace

int Watch(const CliOptions &options, Reporter &reporter, CliOutput &output, const std::atomic<bool> &interrupted)
{
    // A watch may go on for days, so each line has to leave at once for whoever reads the output,
    // not when the program ends.
    output.FlushEachLine();
    std::unique_ptr<platform::FolderWatch> watch;
    try {
        watch = platform::NewFolderWatch();
    } catch (const platform::Exception &e) {
        reporter.RunFailed(ErrorLine(e.Text(), {}));
        return kExitFailed;
    }
    KeeperSettings settings;
    settings.roots = options.paths;
    settings.exclude = options.exclude;
    settings.decoding = options.decoding;
    // The setting may be a fraction of a second, so it goes through a double duration before it is
    // cut to the clock's ticks.
    settings.settle =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(options.settleSeconds));
    settings.retry = RetryInterval();
    CliWatchHost host(options, reporter, output, interrupted);
    // The keeper is a temporary that lives to the end of this statement, while `host` and `watch`,
    // which it works with, are declared above and outlive it.
    return TreeKeeper(std::move(settings), host, *watch, SteadyWatchClock(), interrupted).Keep() ? kExitDone
                                                                                               : kExitFailed;
}

// Sets no flag itself: a watch woken before `interrupted` is set would find no reason to end.
void WakeTheWatch() noexcept
{
    platform::WakeWatches();
}

} // namespace velmora::cli
