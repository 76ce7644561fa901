#include "CliRecovery.h"

#include "CliRun.h"
#include "app/common/RecoveryText.h"
#include "model/Journal.h"
#include "model/JournalRecovery.h"
#include "model/RunHistory.h"
#include "platform/JournalFiles.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmora::cli {

using platform::Count;
using platform::MessageId;
using platform::Said;

namespace {

// The runs of this user's journals that are not settled, newest first; a
// settled one is told by its last line, and only the others are read whole.
std::vector<JournalRecord> UnsettledRuns()
{
    std::vector<JournalRecord> runs;
    const std::optional<std::u16string> folder = platform::JournalFolder(false);
    if (!folder)
        return runs;
    for (const std::u16string &path : JournalsNewestFirst(*folder)) {
        if (!JournalSettled(path))
            runs.push_back(ReadJournal(path));
    }
    return runs;
}

// The run --undo takes back: the newest that can still be undone, passing
// over those undone or finished already. --finish: the newest run cut off.
// A run still going is passed over, and said to be going. With an id, that
// run only.
std::optional<JournalRecord> RunToRecover(bool undo, std::optional<std::uint64_t> id, CliOutput &output,
                                          const Reporter &reporter)
{
    const std::optional<std::u16string> folder = platform::JournalFolder(false);
    if (!folder)
        return std::nullopt;
    if (undo && !id) {
        UndoChoice choice = NewestUndoableRun(*folder);
        if (choice.stillGoing)
            output.ErrorLine(reporter.Text(StillGoingText(*choice.stillGoing)));
        return std::move(choice.run);
    }
    for (const std::u16string &path : JournalsNewestFirst(*folder)) {
        JournalRecord run = ReadJournal(path);
        if (id) {
            if (run.sequence != *id)
                continue;
            if (run.inUse) {
                output.ErrorLine(reporter.Text(StillGoingText(run)));
                return std::nullopt;
            }
            if (run.resolved || !(undo ? run.planned : run.Unfinished()))
                return std::nullopt;
            return run;
        }
        if (run.inUse) {
            output.ErrorLine(reporter.Text(StillGoingText(run)));
            continue;
        }
        if (run.Unfinished())
            return run;
    }
    return std::nullopt;
}

} // namespace

void TellOfUnsettledRuns(CliOutput &output, const platform::Catalogue &texts)
{
    bool cutOff = false;
    for (const JournalRecord &run : UnsettledRuns()) {
        if (run.inUse) {
            output.ErrorLine(Utf8(platform::Rendered(StillGoingText(run), texts)));
        } else if (run.Unfinished()) {
            output.ErrorLine(Utf8(platform::Rendered(UnfinishedRunText(run), texts)));
            cutOff = true;
        }
    }
    if (cutOff)
        output.ErrorLine(Utf8(platform::Rendered(Said(MessageId::CliRecoverHow), texts)));
}

int Recover(const CliOptions &options, Reporter &reporter, CliOutput &output, const std::atomic<bool> &interrupted)
{
    std::optional<JournalRecord> run = RunToRecover(options.undo, options.runId, output, reporter);
    if (!run) {
        output.ErrorLine(reporter.Text(Said(options.undo ? MessageId::NothingToUndo : MessageId::NothingToFinish)));
        return kExitFailed;
    }
    // The journal is read again when it is taken from its writer: this
    // copy of its entries is not needed, and a million of them are not small.
    run->entries = {};
    const auto tell = [&reporter](const RecoveryOutcome &outcome) {
        if (outcome.failed)
            reporter.Failed(outcome.from, outcome.message, false);
        else if (outcome.removed)
            reporter.Removed(outcome.from);
        else if (outcome.noted)
            reporter.Noted(outcome.from, outcome.message);
        else
            reporter.Renamed(outcome.from, outcome.to, false, outcome.message);
    };
    if (options.undo)
        UndoRun(*run, interrupted, tell);
    else
        FinishRun(*run, interrupted, tell);
    const bool troubled = reporter.failed > 0 || interrupted.load();
    reporter.Summary(Said(options.undo ? MessageId::UndoSummary : MessageId::FinishSummary,
                          {Count(reporter.renamed), Count(reporter.failed)}),
                     troubled);
    return troubled ? kExitFailed : kExitDone;
}

} // namespace velmora::cli
