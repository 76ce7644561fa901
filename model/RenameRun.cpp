#include "RenameRun.h"

#include "FollowedFolders.h"
#include "Journal.h"
#include "PlanWriter.h"
#include "Model.h"
#include "NameTaken.h"
#include "RenameFileList.h"
#include "RenameOrder.h"
#include "ResolvedFolders.h"
#include "RunLanes.h"
#include "SideThread.h"
#include "platform/Exceptions.h"
#include "platform/FileOperations.h"
#include "platform/FileSystemEncoding.h"
#include "platform/PathRules.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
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

namespace {

// A stretch shorter than this is moved by the run's thread alone: handing
// half of a few entries to another thread costs more than it saves.
constexpr std::size_t kSharedStretch = 512;
constexpr int kAnyLane = -1;
// What a thread sharing a stretch gathers of its entries (records for the
// journal, news for the window) is handed over every this many entries and
// at the stretch's end: two threads would otherwise take turns at the same
// locks for every entry. A thread on its own hands over every entry.
constexpr int kSharedHandOver = 64;

// The objects of the folder that holds the journal and of every folder above
// it, by the path as given and as the system reaches it: a run never renames
// one of them, or the journal and every later start would lose their folder.
std::vector<platform::ObjectIdentity> JournalFolders(std::u16string_view journalPath)
{
    std::vector<platform::ObjectIdentity> folders;
    const auto above = [](std::u16string_view path) {
        std::size_t end = path.size();
        while (end > 0 && !platform::IsHostSeparator(path[end - 1]))
            --end;
        while (end > 1 && platform::IsHostSeparator(path[end - 1]))
            --end;
        return path.substr(0, end);
    };
    const std::u16string_view folder = above(journalPath);
    std::vector<std::u16string> ways{std::u16string(folder)};
    if (std::optional<std::u16string> resolved = platform::ResolvedFolderPath(folder))
        ways.push_back(std::move(*resolved));
    for (const std::u16string &way : ways) {
        for (std::u16string_view path = way; !path.empty();) {
            if (const std::optional<platform::ListedIdentity> identity = platform::IdentityOf(path))
                folders.push_back(identity->object);
            const std::u16string_view next = above(path);
            if (next.size() >= path.size())
                break;
            path = next;
        }
    }
    return folders;
}

// Whether the entry's path names one of `journalFolders` now.
bool HoldsJournal(const TRenameFile &entry, const std::vector<platform::ObjectIdentity> &journalFolders)
{
    const std::optional<platform::ListedIdentity> now = platform::IdentityOf(entry.SourceName());
    return now && std::find(journalFolders.begin(), journalFolders.end(), now->object) != journalFolders.end();
}

bool AnyNameRead(const TRenameFileList &list)
{
    for (int i = 0; i < list.Count(); ++i) {
        if (list.Items(i).IsRead())
            return true;
    }
    return false;
}

} // namespace

// What one thread counts and gathers of the entries it takes.
struct RenameRun::Lane {
    int renamed = 0;
    int unchanged = 0;
    int failed = 0;
    std::size_t at = 0;  // the place in the order of the entry in hand
    int handOverEvery = 1;
    // Not handed over yet:
    int taken = 0;
    int wentThrough = 0;  // entries the bar may count: up to the last that did not fail
    int unshown = 0;      // failures since the last entry that went through
    std::string records;
    RunProgress progress;
};

// What the threads of one pass over the order share.
struct RenameRun::Pass {
    Pass(const EntryOrder &order, PostedGathered<RunProgress> &news) : ordered(order), progress(news) {}

    const EntryOrder &ordered;
    PostedGathered<RunProgress> &progress;
    PlanWriter *plan = nullptr;
    std::vector<std::uint8_t> laneOf;  // by place in the order; empty on one thread
    // Paths renamed in this run, by the first position listing each: a
    // second entry for the same path has had its rename done by the first,
    // and is taken by the same thread.
    std::vector<std::uint8_t> renamed;
    // Renamed entries with listed paths below them: taken alone, never by
    // two threads at once.
    std::vector<RenamedPath> renamedPaths;
    std::atomic<std::size_t> taken{0};
    // The bar shows the entries taken up to the last that did not fail, on
    // each thread: a failure moves it only when that thread's next entry
    // goes through.
    std::atomic<int> shown{0};
    // An error of another kind (memory, say) on either thread ends the pass.
    std::atomic<bool> broken{false};
    // The journal could not take a record: no entry is taken after it.
    std::atomic<bool> unjournaled{false};
    // The folder of the journal and those above it, left as they are.
    std::vector<platform::ObjectIdentity> journalFolders;
    Lane own;    // the run's thread
    Lane other;  // the other thread, when there is one
};

RenameRun::RenameRun(const TRenameFileList &list, MainThreadCaller &mainThread, Procedures procedures,
                     TwinChoice twins, RunJournal *journal, int movers)
    : list_(list), mainThread_(mainThread), procedures_(std::move(procedures)), twins_(twins), journal_(journal),
      movers_(movers)
{
}

void RenameRun::Start()
{
    thread_.Start([this] { Work(); });
}

void RenameRun::Work() noexcept
{
    RunSummary summary;
    bool unjournaled = false;
    PostedGathered<RunProgress> progress(mainThread_, procedures_.progress);
    try {
        const EntryOrder ordered = RunOrder(list_, thread_.StopFlag());
        const std::vector<int> &order = ordered.order;
        Pass pass(ordered, progress);
        try {
            pass.renamed.assign(ordered.samePathAs.size(), 0);
            // The whole plan is in the journal, on the disk, before the
            // first rename; what each rename came to is made durable a
            // batch at a time.
            std::optional<PlanWriter> plan;
            if (journal_)
                plan.emplace(*journal_, list_, order);
            // A second thread to share the long stretches with works out
            // which entries each thread takes while the plan is made.
            // Where an entry may take a name that is not its own NFC name (a
            // numbered name beside a twin) or free a name another entry
            // takes (a name read in another encoding), which thread takes
            // which entry could change the outcome: one thread takes all.
            std::optional<SideThread> side;
            if (movers_ > 1 && order.size() >= 2 * kSharedStretch && twins_ != TwinChoice::KeepBoth) {
                side.emplace();
                if (side->Started()) {
                    side->Run([this, &pass] {
                        try {
                            if (!AnyNameRead(list_))
                                pass.laneOf = LanesOf(list_, pass.ordered);
                        } catch (...) {
                            // Without memory for it, one thread takes them all.
                            pass.laneOf.clear();
                        }
                    });
                }
            }
            const bool journaled = !plan || plan->Written();
            if (side) {
                side->Wait();
                if (pass.laneOf.empty())
                    side.reset();
            }
            if (journaled) {
                pass.plan = plan ? &*plan : nullptr;
                if (journal_)
                    pass.journalFolders = JournalFolders(journal_->Path());
                MoveAll(pass, side ? &*side : nullptr);
                // What is gathered of the last batch must reach the file too.
                if (journal_ && !pass.unjournaled && !journal_->WriteOut())
                    pass.unjournaled = true;
            }
            if (!journaled || pass.unjournaled) {
                // The system's words for it, after ours.
                platform::Message why = platform::Said(platform::MessageId::JournalUnwritable);
                if (const platform::Message failure = journal_->Failure(); !failure.Empty())
                    why = platform::FollowedBy(std::move(why), failure);
                mainThread_.Post([error = procedures_.error, why, path = journal_->Path()] {
                    error(ErrorLine(why, path));
                });
            }
        } catch (...) {
            // An error of another kind (memory, say) ends the pass.
        }
        try {
            summary.relocations = RelocationsAfter(list_, pass.renamedPaths);
        } catch (...) {
            // Without memory for them, the entries keep their listed paths.
        }
        // A stop during the ordering leaves it empty: nothing was taken.
        const std::size_t taken = pass.taken.load();
        summary.notReached = order.empty() ? list_.Count()
                                           : static_cast<int>(order.size() - std::min(taken, order.size()));
        summary.renamed = pass.own.renamed + pass.other.renamed;
        summary.unchanged = pass.own.unchanged + pass.other.unchanged;
        summary.failed = pass.own.failed + pass.other.failed;
        unjournaled = pass.unjournaled.load();
    } catch (...) {
        // Not even the order could be made: nothing was taken.
        summary.notReached = list_.Count();
    }
    summary.stopped = (thread_.StopRequested() || unjournaled) && summary.notReached > 0;
    if (journal_)
        journal_->End(summary.stopped || summary.notReached > 0);
    try {
        // The last of the progress is shown, then the completion, posted
        // last: it runs after everything the run has posted before.
        progress.Flush();
    } catch (...) {
        // Without memory for the last of the progress: the completion tells the counts.
    }
    try {
        // The window waits for the completion (it will not close before):
        // it is posted however long memory takes to come back.
        PostRetrying(mainThread_, [&] {
            return [completion = procedures_.completion, summary] { completion(summary); };
        });
    } catch (...) {
        // Not a lack of memory: the window's queue is gone, and the window with it.
    }
}

// The order is taken a stretch at a time: an entry taken alone is a stretch
// of its own, and each stretch is done before the next begins. A long
// stretch is shared by two threads, each taking its lane's entries.
void RenameRun::MoveAll(Pass &pass, SideThread *side)
{
    const std::vector<int> &order = pass.ordered.order;
    // Entries of one folder follow each other: the folder is opened once
    // for them all (the other thread keeps its own).
    const platform::FolderReuse folders;
    // A claim of a new name is in the journal as soon as it is made.
    const platform::ClaimListener claims([this, &pass](std::u16string_view path, const platform::ObjectIdentity &made,
                                                       std::optional<std::int64_t> mark) {
        if (journal_ && !journal_->Claimed(static_cast<int>(pass.own.at), path, made, mark)) {
            pass.unjournaled = true;
            return false;
        }
        return true;
    });
    if (!side) {
        TakeStretch(pass, pass.own, 0, order.size(), kAnyLane);
    } else {
        std::size_t from = 0;
        while (from < order.size() && !thread_.StopRequested() && !pass.broken && !pass.unjournaled) {
            std::size_t to = from + 1;
            if (pass.laneOf[from] != kTakenAlone) {
                while (to < order.size() && pass.laneOf[to] != kTakenAlone)
                    ++to;
            }
            if (to - from >= kSharedStretch) {
                side->Run([this, &pass, from, to] { TakeStretch(pass, pass.other, from, to, 1); });
                TakeStretch(pass, pass.own, from, to, 0);
                side->Wait();
            } else {
                TakeStretch(pass, pass.own, from, to, kAnyLane);
            }
            from = to;
        }
    }
}

void RenameRun::TakeStretch(Pass &pass, Lane &lane, std::size_t from, std::size_t to, int which) noexcept
{
    try {
        // The other thread's own folder and claims, kept for its stretch.
        std::optional<platform::FolderReuse> folders;
        std::optional<platform::ClaimListener> claims;
        if (which == 1) {
            folders.emplace();
            claims.emplace([this, &pass, &lane](std::u16string_view path, const platform::ObjectIdentity &made,
                                                std::optional<std::int64_t> mark) {
                if (journal_ && !journal_->Claimed(static_cast<int>(lane.at), path, made, mark)) {
                    pass.unjournaled = true;
                    return false;
                }
                return true;
            });
        }
        lane.handOverEvery = which == kAnyLane ? 1 : kSharedHandOver;
        const std::vector<int> &order = pass.ordered.order;
        for (std::size_t at = from; at < to && !thread_.StopRequested() && !pass.broken && !pass.unjournaled;
             ++at) {
            // The entries are taken from all over memory.
            list_.PrefetchAhead(order, at);
            if (which == kAnyLane || pass.laneOf[at] == which)
                Take(pass, lane, at);
        }
        HandOver(pass, lane);
    } catch (...) {
        pass.broken = true;
        try {
            HandOver(pass, lane);
        } catch (...) {
            // Without memory even for that: the disk tells what was done.
        }
    }
}

void RenameRun::Take(Pass &pass, Lane &lane, std::size_t at)
{
    const int position = pass.ordered.order[at];
    lane.at = at;
    const TRenameFile *entry = nullptr;
    bool failed = false;
    bool renamedNow = false;
    bool intended = false;  // the plan holds the entry: its outcome is recorded
    RenameDone done;
    std::optional<LogLine> line;  // the entry's failure, or a warning about it
    try {
        TRenameFile &item = list_.Items(position);
        entry = &item;
        const bool pending = item.IsDifferent();
        intended = HasIntent(item);
        const auto path = static_cast<std::size_t>(pass.ordered.samePathAs[static_cast<std::size_t>(position)]);
        // Its path must name that folder still: the number of an object
        // gone since it was listed may have been given to one of them.
        if (pending && item.Listed()
            && std::find(pass.journalFolders.begin(), pass.journalFolders.end(), item.Listed()->object)
                   != pass.journalFolders.end()
            && HoldsJournal(item, pass.journalFolders)) {
            const std::u16string_view journalPath = journal_->Path();
            const std::size_t name = platform::HostPathRules().NamePart(journalPath).size();
            const std::u16string_view folder = journalPath.substr(0, journalPath.size() - std::min(journalPath.size(), name + 1));
            throw platform::EInOutError(platform::Said(platform::MessageId::HoldsJournalFolder,
                                                       {platform::Verbatim(platform::ForDisplay(folder))}));
        }
        if (pending && pass.renamed[path] != 0)
            item.SettleAsTwinOfRenamed();
        else
            done = item.Rename(twins_);
        if (pending) {
            pass.renamed[path] = 1;
            // Only a path with listed paths below it moves them; where the
            // entries are shared out, such a path is one taken alone.
            const bool alone = pass.laneOf.empty() || pass.laneOf[at] == kTakenAlone;
            if (alone && pass.ordered.foldersAbove.contains(item.SourceName()))
                pass.renamedPaths.emplace_back(position, done.keptAs);
            if (journal_ && intended)
                journal_->AppendDone(lane.records, static_cast<int>(at), done.keptAs);
        }
        renamedNow = pending;
        ++(pending ? lane.renamed : lane.unchanged);
        if (!done.note.Empty())
            line = WarningLine(done.note, item.SourceName());
    } catch (const std::exception &) {
        failed = true;
        ++lane.failed;
        platform::Message why = platform::MessageOf(std::current_exception());
        if (journal_ && intended) {
            RunJournal::AppendFailed(lane.records, static_cast<int>(at));
            // A twin in the way while twins are left alone: the user's choice.
            if (twins_ == TwinChoice::Skip && SaysTwin(why))
                journal_->LeftAlone();
        }
        line = ErrorLine(std::move(why), entry ? entry->SourceName() : u"");
    }
    ++lane.taken;
    try {
        if (failed) {
            ++lane.unshown;
            lane.progress.failed.emplace_back(position, line->message);
        } else {
            lane.wentThrough += 1 + std::exchange(lane.unshown, 0);
            if (renamedNow)
                lane.progress.renamed.push_back(position);
        }
        if (!done.keptAs.empty())
            lane.progress.keptAs.emplace_back(position, done.keptAs);
        if (lane.taken >= lane.handOverEvery)
            HandOver(pass, lane);
    } catch (...) {
        // Without memory to hand over what is gathered, the pass ends after
        // this entry; its own outcome and line are still told below.
        pass.broken = true;
    }
    constexpr int kTries = 500;
    if (procedures_.outcome) {
        const EntryOutcome outcome{position,
                                   failed       ? EntryOutcome::Status::Failed
                                   : renamedNow ? EntryOutcome::Status::Renamed
                                                : EntryOutcome::Status::Unchanged,
                                   line ? line->message : platform::Message{}, done.keptAs};
        PostRetrying(
            mainThread_, [&] { return [tell = procedures_.outcome, outcome] { tell(outcome); }; }, kTries);
    }
    if (line && failed && entry && procedures_.lineFor) {
        try {
            line->message = procedures_.lineFor(*entry, line->message);
        } catch (...) {
            // Without memory for more words, the failure says enough.
        }
    }
    if (line)
        PostRetrying(mainThread_, [&] { return [error = procedures_.error, line = *line] { error(line); }; }, kTries);
}

void RenameRun::HandOver(Pass &pass, Lane &lane)
{
    if (lane.taken == 0)
        return;
    const std::size_t before = pass.taken.fetch_add(static_cast<std::size_t>(lane.taken));
    const std::size_t after = before + static_cast<std::size_t>(lane.taken);
    lane.taken = 0;
    if (journal_ && !lane.records.empty()) {
        if (!journal_->Record(lane.records))
            pass.unjournaled = true;
        lane.records.clear();
    }
    // What came of the renames goes to the file every batch of entries,
    // and to the disk on the plan's thread while the run goes on.
    if (journal_ && after / kJournalBatch != before / kJournalBatch) {
        if (!journal_->WriteOut())
            pass.unjournaled = true;
        if (pass.plan)
            pass.plan->SyncSoon();
    }
    const int shown = pass.shown += std::exchange(lane.wentThrough, 0);
    // The window is told and the worker goes on: it never waits for the
    // window to show anything.
    pass.progress.Gather([&](RunProgress &gathered) {
        gathered.taken = std::max(gathered.taken, shown);
        gathered.renamed.insert(gathered.renamed.end(), lane.progress.renamed.begin(), lane.progress.renamed.end());
        std::move(lane.progress.failed.begin(), lane.progress.failed.end(), std::back_inserter(gathered.failed));
        std::move(lane.progress.keptAs.begin(), lane.progress.keptAs.end(), std::back_inserter(gathered.keptAs));
    });
    lane.progress.renamed.clear();
    lane.progress.failed.clear();
    lane.progress.keptAs.clear();
}

} // namespace velmora
