/*
 * Takes one command line from its arguments to an exit status. Parsing comes first, then help,
 * version and the list of past runs, then undo or finish, archives and the watch, each returning a
 * status of its own. What remains is a plain rename: a tree walk or the paths one by one fill a
 * single list, which goes through a dry run or a journaled run. Both report through the same
 * Reporter, whose counters are turned into the summary lines and the exit status at the end.
 */
#include "CliRun.h"

#include "CliDryRun.h"
#include "CliListRuns.h"
#include "CliOptions.h"
#include "CliRecovery.h"
#include "CliRenameRun.h"
#include "CliReporter.h"
#include "CliWatch.h"
#include "CliZip.h"
#include "PathList.h"
#include "app/common/RecoveryText.h"
#include "model/JournalFor.h"
#include "model/NameExclusions.h"
#include "model/RenameFileList.h"
#include "model/SameObjects.h"
#include "model/TreeScan.h"
#include "platform/AbsolutePath.h"
#include "platform/Exceptions.h"
#include "platform/JournalFiles.h"
#include "platform/PathRules.h"

#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>

namespace velmora::cli {

using platform::Count;
using platform::Message;
using platform::MessageId;
using platform::Said;
using platform::Verbatim;

int RunCommandLine(const std::vector<std::u16string> &arguments, CliOutput &output,
                   const platform::Catalogue &texts, const std::atomic<bool> &interrupted,
                   std::u16string_view version, const platform::Catalogue *english)
{
    const Parsed parsed = ParseCommandLine(arguments);
    const auto text = [&texts](const Message &message) { return Utf8(platform::Rendered(message, texts)); };
    if (parsed.error) {
        const UsageError &error = *parsed.error;
        switch (error.kind) {
        case UsageError::Kind::NoPath: output.ErrorLine(text(Said(MessageId::CliNoPath))); break;
        case UsageError::Kind::RecoverWithPath: output.ErrorLine(text(Said(MessageId::CliRecoverNoPath))); break;
        case UsageError::Kind::UnknownOption:
            output.ErrorLine(text(Said(MessageId::CliUnknownOption, {Verbatim(error.argument)})));
            break;
        case UsageError::Kind::BadValue:
            output.ErrorLine(text(Said(MessageId::CliBadValue, {Verbatim(error.argument), Verbatim(error.value)})));
            break;
        }
        output.ErrorLine(text(Said(MessageId::CliTryHelp)));
        return kExitUsage;
    }
    // A copy, since the paths of a list file are appended to it and a watch rewrites its roots. It
    // is read only here, after the error branch has returned, so the optional is not dereferenced
    // for a command line that failed to parse.
    CliOptions options = *parsed.options;
    // Help and version need no paths, so with either of them the list is not read, and a list that
    // cannot be read does not keep the help from being shown.
    if (options.filesFrom && !options.help && !options.version) {
        ListedPaths listed = ReadPathList(*options.filesFrom, options.nullSeparated, interrupted);
        if (listed.outcome != ListedPaths::Outcome::Read)
            return TellListNotRead(listed, *options.filesFrom, output, texts);
        options.paths.insert(options.paths.end(), std::make_move_iterator(listed.paths.begin()),
                             std::make_move_iterator(listed.paths.end()));
        if (options.paths.empty()) {
            // An empty list is nothing to do, not a mistake: a find that found nothing.
            return kExitDone;
        }
    }
    if (options.help) {
        output.Line(text(Said(MessageId::CliUsage)));
        return kExitDone;
    }
    if (options.version) {
        output.Line("velmora-cli " + Utf8(version));
        return kExitDone;
    }

    // The reporter keeps references to `options` and to the catalogues, so `options` must stay in
    // place until the function returns. Its counters start at zero and are the only tally the
    // summaries below use.
    Reporter reporter(output, texts, english ? *english : texts, options);
    if (options.listRuns)
        return ListRuns(output, options.json, texts);
    // Comes before the notice about unsettled runs, so an undo or finish begins without that
    // notice.
    if (options.undo || options.finish)
        return Recover(options, reporter, output, interrupted);
    TellOfUnsettledRuns(output, texts);
    // The test for both flags must come first: with the order turned round, a request to extract
    // would be taken as one to repair.
    if (options.zip && options.extract)
        return ExtractArchives(options, output, texts, english ? *english : texts, interrupted);
    if (options.zip)
        return RepairArchives(options, output, texts, english ? *english : texts, interrupted);
    if (options.watch) {
        // Each root in the one spelling of its folder ("C:/x" is "C:\x").
        for (std::u16string &root : options.paths)
            root = platform::RootPath(root);
        return Watch(options, reporter, output, interrupted);
    }
    TRenameFileList list;
    // One entry for each object, however many ways it was named.
    SameObjects listedObjects;
    bool walkStopped = false;
    const NameExclusions excluded(options.exclude);
    if (options.recursive) {
        // The callback is called during the walk with two running counts. It writes only where
        // progress is shown, and the progress is ended before any error line is told, so that the
        // two do not mix.
        ScanResult result = TreeScan::Walk(
            options.paths, interrupted,
            [&](std::int64_t examined, std::int64_t listed) {
                if (output.ShowsProgress())
                    output.Progress(text(ScanProgressText(examined, listed)));
            },
            options.decoding, excluded);
        if (output.ShowsProgress())
            output.EndProgress();
        // Warnings become notes and do not touch the exit status. Any other kind counts as a
        // failure, so one folder that could not be read makes the whole command end with
        // kExitFailed.
        for (const LogLine &line : result.errorLines) {
            if (line.kind == LogLine::Kind::Warning)
                reporter.Noted(line.path, line.message);
            else
                reporter.Failed(line.path, line.message, options.dryRun);
        }
        for (std::unique_ptr<TRenameFile> &entry : result.entries)
            AddOnce(list, listedObjects, std::move(entry));
        walkStopped = result.stopped;
    } else {
        for (const std::u16string &path : options.paths) {
            // The try block is inside the loop: a path that throws is told as a failure and the
            // remaining paths still get their turn.
            try {
                std::unique_ptr<TRenameFile> entry = TRenameFile::Chosen(path);
                // Only the last part of the name is tested, not the folders above it. An excluded
                // path is passed over without a line and without being counted.
                if (excluded.Excludes(platform::HostPathRules().NamePart(entry->SourceName())))
                    continue;
                if (entry->NeedsReconsidering(options.decoding))
                    entry->Reconsider(options.decoding);
                AddOnce(list, listedObjects, std::move(entry));
            } catch (const platform::Exception &e) {
                reporter.Failed(path, e.Text(), options.dryRun);
            }
        }
    }

    bool stopped = walkStopped;
    if (options.dryRun) {
        int notReached = 0;
        // A walk cut short leaves an incomplete list, so neither the dry run nor the real run is
        // started on it. `stopped` is already true then and makes the exit status a failure.
        if (!walkStopped)
            DryRun(list, reporter, interrupted, options.onConflict, notReached);
        reporter.notReached += notReached;
        reporter.Summary(Said(MessageId::CliDryRunSummary,
                              {Count(reporter.renamed), Count(reporter.failed), Count(reporter.unchanged)}),
                         reporter.failed > 0);
    } else if (!walkStopped && list.Count() > 0) {
        // Every rename is journaled first, so that the run can be undone:
        // without its journal, it does not begin.
        Message why;
        std::unique_ptr<RunJournal> journal = JournalFor(options.paths, list.Count(), "velmora-cli", why);
        if (!journal) {
            reporter.Refused(why);
            return kExitFailed;
        }
        // For --list-runs: the paths as given, on the command line or in
        // the --files-from list.
        journal->Given(options.paths);
        stopped = Run(list, reporter, output, interrupted, options.onConflict, journal.get()).stopped;
        // Destroyed before the pruning below, so that the folder is not pruned while this run
        // still holds its journal object.
        journal.reset();
        if (const std::optional<std::u16string> folder = platform::JournalFolder())
            PruneJournals(*folder);
        if (output.ShowsProgress())
            output.EndProgress();
    }
    // Ctrl+C may arrive after the last entry or when the list was empty. It still counts as a
    // stop, in a dry run too.
    stopped = stopped || interrupted.load();
    // Three renamed and one failed gives kExitFailed, as does one entry not reached. Unchanged
    // entries, skipped twins and unread names have no part in it.
    const bool troubled = reporter.failed > 0 || reporter.notReached > 0 || stopped;
    if (!options.dryRun) {
        // The counts are the lines told: a twin or an unread name left alone
        // is no failure, and is summed up on a line of its own.
        if (stopped) {
            reporter.Summary(Said(MessageId::CliStopped, {Count(reporter.renamed), Count(reporter.failed),
                                                          Count(reporter.notReached)}));
        } else {
            RunSummary summary;
            summary.renamed = reporter.renamed;
            summary.failed = reporter.failed;
            summary.unchanged = reporter.unchanged;
            summary.notReached = reporter.notReached;
            reporter.Summary(SummaryText(summary), troubled);
        }
    }
    // Two twins and one unread name give the counts 3, 2 and 1: the total first, then its parts.
    // This line follows a dry run as well.
    if (reporter.skippedTwins + reporter.skippedNotUtf8 > 0)
        reporter.Summary(Said(MessageId::CliSkipped, {Count(reporter.skippedTwins + reporter.skippedNotUtf8),
                                                      Count(reporter.skippedTwins), Count(reporter.skippedNotUtf8)}),
                         troubled);
    return troubled ? kExitFailed : kExitDone;
}

} // namespace velmora::cli
