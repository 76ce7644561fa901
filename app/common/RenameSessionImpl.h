#pragma once

#include "RenameSession.h"
#include "GridCells.h"
#include "GridOrder.h"
#include "LogFailures.h"
#include "SessionRows.h"
#include "SessionView.h"
#include "model/Journal.h"
#include "model/OwnedThread.h"
#include "model/RecoveryRun.h"
#include "model/RunHistory.h"
#include "model/SameObjects.h"
#include "model/TrashRun.h"
#include "model/TreeScan.h"
#include "model/ListedPaths.h"
#include "model/RenameFileList.h"
#include "platform/Message.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <unordered_set>
#include <vector>

namespace velmora {

class MainThreadCaller;
class RenameRun;
struct LogLine;
struct RunProgress;
struct RunSummary;

// What a RenameSession holds and does, behind it: the list, the rows, and
// the run, the walk, the undo and the trash move on their threads. Only
// RenameSession.cpp reads this header; a window never does (the build
// gives it no way to).
class RenameSessionImpl {
public:
    // What each of these does is said in RenameSession.h, which hands them on.
    RenameSessionImpl(MainThreadCaller &mainThread, SessionView &view, const platform::Catalogue &texts);
    ~RenameSessionImpl();
    RenameSessionImpl(const RenameSessionImpl &) = delete;
    RenameSessionImpl &operator=(const RenameSessionImpl &) = delete;
    bool Running() const noexcept { return running_; }
    void SetKeepBoth(bool keepBoth) noexcept { keepBoth_ = keepBoth; }
    bool KeepBoth() const noexcept { return keepBoth_; }
    void SetNameDecoding(const NameDecoding &decoding);
    const NameDecoding &Decoding() const noexcept { return decoding_; }
    void AddChosen(const std::vector<std::u16string> &paths, bool walk);
    std::u16string AddDropped(const std::vector<DroppedItem> &items, bool walk);
    std::u16string AddDroppedUris(std::string_view uriList, std::shared_ptr<const void> owner, std::string localHost,
                                  bool walk);
    void IncludeSubfolders(bool on);
    void Clear();
    void Start();
    void Stop() noexcept;
    void StopAndWait() noexcept;
    bool RequestClose() noexcept;
    bool CloseRequested() const noexcept { return closeRequested_; }
    bool CanUndo() const noexcept;
    void Undo();
    void ReadHistory();
    const std::vector<KeptRun> &History() const noexcept { return history_; }
    void UndoRun(std::u16string journal);
    std::optional<JournalRecord> UnfinishedRun() const;
    void LookForUnfinishedRun(std::function<void(const JournalRecord &)> found);
    bool LookingForUnfinishedRun() const noexcept { return lookout_ != nullptr; }
    void Recover(const JournalRecord &record, bool undo);
    using FailureAt = RenameSession::FailureAt;
    std::optional<FailureAt> FirstFailure() const;
    int FailureCount() const noexcept { return logFailures_.Count(); }
    std::u16string JournalFolderPath() const;
    void SetFilter(RowFilter filter);
    RowFilter Filter() const noexcept { return filter_; }
    void SetSort(const GridSort &sort);
    const GridSort &Sort() const noexcept { return sort_; }
    FilterCounts Counts() const { return CountRows(list_, rows_.States()); }
    int RowCount() const noexcept;
    const TRenameFile *EntryAt(int row) const;
    bool PendingAt(int row) const noexcept;
    RowState StateAt(int row) const noexcept;
    std::u16string Cell(int row, GridColumn column) const;
    std::u16string Hint(int row);
    void MoveSameTwinsToTrash();
    bool AnyTwin() const noexcept;
    const TRenameFileList &Entries() const noexcept { return list_; }
    std::vector<std::u16string> FoldersAtRows(const std::vector<int> &rows) const;

private:
    void SetRunning(bool running);
    void ShowRows();
    // False when the path is listed already.
    bool Add(std::unique_ptr<TRenameFile> entry);
    bool Add(std::unique_ptr<TRenameFile> entry, const ListedKeys &keys);
    // The list emptied, and all that was known of its rows.
    void ForgetEntries() noexcept;
    // The row's state; its twin, when another object has its new name, is
    // looked up on the disk, or given by the walk that found it.
    RowState StateOf(int position, std::optional<std::u16string> &twin) const;
    RowFacts FactsAt(int position) const;
    void CompareTwinAt(int position);
    void TwinCompared(int position, std::uint64_t generation, std::optional<bool> same);
    void TrashCompleted(const TrashRun::Summary &summary, std::vector<std::u16string> sources);

    platform::Message ListSummary() const;
    int PositionOf(int row) const noexcept;
    // The rows are not simply the list: filtered, or sorted.
    bool Reordered() const noexcept;
    void StartWalk(std::vector<std::u16string> roots, TreeScan::Depth depth = TreeScan::Depth::Whole,
                   TreeScan::RootSource rootSource = {});
    void WalkCompleted(ScanResult &result);
    void AddWalkedSlice();
    void FinishWalk();
    bool WantsContentsOf(const std::vector<DroppedItem> &items) const;
    void RunCompleted(const RunSummary &summary);
    void RunProgressed(const RunProgress &progress);
    void ShowLogLine(const LogLine &line);
    void ShowRunLogLine(LogLine line);
    void ShowStatus(const platform::Message &status);
    // A run, a walk, an undo or a trash move begins: the strip is hidden,
    // and its count of the log's failures starts again.
    void HideStatus();
    // What the list becomes after an undo: as it is, as it was before the
    // run undone (relistSources_), or its paths looked at again on the disk.
    enum class Relist { None, FromSources, Again };
    // A run to undo or finish: its journal as read, or its path, read then
    // on the recovery's thread.
    void StartRecovery(std::variant<JournalRecord, std::u16string> run, RecoveryRun::Kind kind, Relist relist);
    void RecoveryCompleted(const std::vector<RecoveryOutcome> &outcomes, RecoveryRun::Kind kind, Relist relist);
    void ListAgain();
    // The journals pruned (after a run) and the history read again, on a
    // thread of their own.
    void LookAtJournals(bool prune);
    void HistoryRead(std::vector<KeptRun> runs, std::uint64_t asked);
    void JournalsMayChange() noexcept;
    const KeptRun *NewestUndoable() const noexcept;

    MainThreadCaller &mainThread_;
    SessionView &view_;
    const platform::Catalogue &texts_;
    LogFailures logFailures_;
    TRenameFileList list_;
    // The paths on the list, so that none is added twice.
    ListedPaths listed_{list_};
    // The folders listed by themselves whose names need no change.
    std::unordered_set<std::u16string> foldersAlone_;
    // The list positions of the rows, while they are filtered or sorted.
    std::vector<int> shownRows_;
    // What is known of each row: its state as shown (set when it joins the
    // list, then changed only by what a run, a trash move or another
    // encoding tells), its failure, twin, numbered name or trash place.
    SessionRows rows_;
    std::unique_ptr<OwnedThread> comparer_;
    int comparing_ = -1;
    int compareNext_ = -1;
    std::uint64_t listGeneration_ = 0;
    std::unique_ptr<TrashRun> trash_;
    RowFilter filter_ = RowFilter::All;
    GridSort sort_;
    bool keepBoth_ = false;
    NameDecoding decoding_;
    // Of the run going on (or the last one): how it treats twins, and the
    // entries it left as they were by the user's choice, counted apart
    // from failures.
    TwinChoice runTwins_ = TwinChoice::Skip;
    int leftTwins_ = 0;
    int leftNotUtf8_ = 0;
    bool running_ = false;
    bool closeRequested_ = false;
    // Declared after the list they read: they go, and are joined, first.
    std::unique_ptr<RunJournal> journal_;
    // This session's runs that renamed something, oldest first, each with
    // the list as it was before it (kept for the last few only).
    struct UndoStep {
        std::u16string journal;
        std::vector<std::u16string> sources;
    };
    std::vector<UndoStep> undoSteps_;
    static constexpr std::size_t kStepsWithSources = 3;
    void Undoable(std::u16string journal, std::vector<std::u16string> sources);
    std::vector<std::u16string> relistSources_;  // of the undo going on
    // The runs of the journals, newest first; `historyRead_` once they have
    // been read since the last run, undo or trash move.
    std::vector<KeptRun> history_;
    bool historyRead_ = false;
    bool historyAgain_ = false;
    std::uint64_t journalsChanged_ = 0;  // counts what may have changed them
    bool pruneWanted_ = false;
    SameObjects objects_;
    std::vector<std::u16string> runSources_;  // the list before the run going on
    std::unique_ptr<TreeScan> scan_;
    // What the last walk found, while it joins the list a slice at a time.
    std::unique_ptr<ScanResult> walked_;
    std::size_t walkedAdded_ = 0;
    // When the rows and the counts were last shown while a walk's entries
    // join: a few times a second, not at every slice, which would repaint
    // the grid more often than the eye can tell.
    std::chrono::steady_clock::time_point walkedShown_;
    static constexpr std::chrono::milliseconds kWalkedShowInterval{100};
    std::size_t walkedTwin_ = 0;
    std::int64_t walkedChanging_ = 0;
    static constexpr std::size_t kWalkedSlice = 5000;
    // A drop of this many paths or more is looked at on a thread of its own.
    static constexpr std::size_t kManyDropped = 2000;
    std::unique_ptr<RenameRun> run_;
    std::unique_ptr<RecoveryRun> recovery_;
    std::unique_ptr<OwnedThread> lookout_;  // while LookForUnfinishedRun looks
    std::unique_ptr<OwnedThread> journalsLook_;  // while the journals are pruned and read
};

} // namespace velmora
