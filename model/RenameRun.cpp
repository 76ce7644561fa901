#include "RenameRun.h"

#include "FollowedFolders.h"
#include "Journal.h"
#include "PlanWriter.h"
#include "Model.h"
#include "RenameFileList.h"
#include "RenameOrder.h"
#include "ResolvedFolders.h"
#include "platform/Exceptions.h"
#include "platform/FileOperations.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

namespace velmora {

// The folders are compared as the system reaches them, so that a folder
// listed by one path and its contents listed through a link to it are
// still taken contents first.
EntryOrder RunOrder(const TRenameFileList &list, const std::atomic<bool> &stop)
{
    std::vector<std::u16string_view> sources;
    sources.reserve(static_cast<std::size_t>(list.Count()));
    for (int i = 0; i < list.Count(); ++i) {
        list.PrefetchAhead(i);
        sources.emplace_back(list.Items(i).SourceName());
    }
    ResolvedFolders folders;
    return OrderEntries(sources, [&folders](std::u16string_view folder) { return folders.Of(folder); }, stop);
}

RenameRun::RenameRun(const TRenameFileList &list, MainThreadCaller &mainThread, Procedures procedures,
                     TwinChoice twins, RunJournal *journal)
    : list_(list), mainThread_(mainThread), procedures_(std::move(procedures)), twins_(twins), journal_(journal)
{
}

void RenameRun::Start()
{
    thread_.Start([this] { Work(); });
}

void RenameRun::Work() noexcept
{
    RunSummary summary;
    PostedGathered<RunProgress> progress(mainThread_, procedures_.progress);
    const auto log = [this](LogLine line) {
        mainThread_.Post([error = procedures_.error, line = std::move(line)] { error(line); });
    };
    try {
        const EntryOrder ordered = RunOrder(list_, thread_.StopFlag());
        const std::vector<int> &order = ordered.order;
        // Paths renamed in this run, by the first position listing each: a
        // second entry for the same path has had its rename done by the first.
        std::vector<bool> renamed(ordered.samePathAs.size(), false);
        std::vector<RenamedPath> renamedPaths;
        std::size_t taken = 0;
        // The bar shows the entries taken up to the last that did not fail:
        // a failure moves it only when the next entry goes through.
        int shownTaken = 0;
        try {
            // Entries of one folder follow each other: the folder is opened
            // once for them all.
            const platform::FolderReuse folders;
            // A claim of a new name is in the journal as soon as it is made.
            const platform::ClaimListener claims(
                [this, &taken](std::u16string_view path, const platform::ObjectIdentity &made) {
                    if (journal_)
                        journal_->Claimed(static_cast<int>(taken), path, made);
                });
            // The whole plan is in the journal, on the disk, before the
            // first rename; what each rename came to is made durable a
            // batch at a time.
            std::optional<PlanWriter> plan;
            if (journal_)
                plan.emplace(*journal_, list_, order);
            const bool journaled = !plan || plan->Written();
            if (!journaled)
                log(ErrorLine(platform::Said(platform::MessageId::JournalUnwritable), journal_->Path()));
            while (journaled && taken < order.size() && !thread_.StopRequested()) {
                if (journal_ && taken > 0 && taken % kJournalBatch == 0) {
                    journal_->WriteOut();
                    plan->SyncSoon();
                }
                const int position = order[taken];
                // The entries are taken from all over memory.
                list_.PrefetchAhead(order, taken);
                const TRenameFile *entry = nullptr;
                bool failed = false;
                bool renamedNow = false;
                RenameDone done;
                std::optional<LogLine> line;  // the entry's failure, or a warning about it
                try {
                    TRenameFile &item = list_.Items(position);
                    entry = &item;
                    const bool pending = item.IsDifferent();
                    const auto path = static_cast<std::size_t>(ordered.samePathAs[static_cast<std::size_t>(position)]);
                    if (pending && renamed[path])
                        item.SettleAsTwinOfRenamed();
                    else
                        done = item.Rename(twins_);
                    if (pending) {
                        renamed[path] = true;
                        // Only a path with listed paths below it moves them.
                        if (ordered.foldersAbove.contains(item.SourceName()))
                            renamedPaths.emplace_back(position, done.keptAs);
                        if (journal_)
                            journal_->Done(static_cast<int>(taken), done.keptAs);
                    }
                    renamedNow = pending;
                    ++(pending ? summary.renamed : summary.unchanged);
                    if (!done.note.Empty())
                        line = WarningLine(done.note, item.SourceName());
                } catch (const std::exception &) {
                    failed = true;
                    ++summary.failed;
                    if (journal_ && entry && entry->IsDifferent())
                        journal_->Failed(static_cast<int>(taken));
                    line = ErrorLine(platform::MessageOf(std::current_exception()), entry ? entry->SourceName() : u"");
                }
                ++taken;
                // The window is told and the worker goes on: it never waits
                // for the window to show anything.
                if (!failed)
                    shownTaken = static_cast<int>(taken);
                progress.Gather([&](RunProgress &gathered) {
                    gathered.taken = shownTaken;
                    if (failed)
                        gathered.failed.emplace_back(position, line->message);
                    else if (renamedNow)
                        gathered.renamed.push_back(position);
                    if (!done.keptAs.empty())
                        gathered.keptAs.emplace_back(position, done.keptAs);
                });
                if (procedures_.outcome) {
                    EntryOutcome outcome{position,
                                         failed ? EntryOutcome::Status::Failed
                                         : renamedNow ? EntryOutcome::Status::Renamed
                                                      : EntryOutcome::Status::Unchanged,
                                         line ? line->message : platform::Message{}, done.keptAs};
                    mainThread_.Post([tell = procedures_.outcome, outcome = std::move(outcome)] { tell(outcome); });
                }
                if (line)
                    log(std::move(*line));
            }
        } catch (...) {
            // An error of another kind (memory, say) ends the loop.
        }
        try {
            summary.relocations = RelocationsAfter(list_, renamedPaths);
        } catch (...) {
            // Without memory for them, the entries keep their listed paths.
        }
        // A stop during the ordering leaves it empty: nothing was taken.
        summary.notReached = order.empty() ? list_.Count()
                                           : static_cast<int>(order.size() - std::min(taken, order.size()));
    } catch (...) {
        // Not even the order could be made: nothing was taken.
        summary.notReached = list_.Count();
    }
    summary.stopped = thread_.StopRequested() && summary.notReached > 0;
    if (journal_)
        journal_->End(summary.stopped || summary.notReached > 0);
    try {
        // The last of the progress is shown, then the completion, posted
        // last: it runs after everything the run has posted before.
        progress.Flush();
        mainThread_.Post(
            [completion = procedures_.completion, summary = std::move(summary)] { completion(summary); });
    } catch (...) {
        // Not even the completion could be queued (memory): the run just ends.
    }
}

} // namespace velmora
