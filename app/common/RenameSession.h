#pragma once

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

// One path of a drop, or why the window refused it already (a URI of
// another machine, say: `refusal` and the text it names, `what`).
// What stands between the parts of the status strip ("done: ... | 2 left
// as they are ... | (right-click ...)").
inline constexpr std::u16string_view kStatusSeparator = u" | ";

struct DroppedItem {
    std::u16string path;
    platform::MessageId refusal = platform::MessageId::Verbatim;  // Verbatim: not refused
    std::u16string what = {};
};

// Everything a window's session is, whatever the window: the list of
// entries, the run and the walk on their threads, the rows shown, and the
// switch for "a run is going". Only the session touches the run and the
// walk; the window hands it what the user did and shows what it is told
// through its SessionView. Everything here is called on the window's
// thread. Destroying the session stops and joins its threads. Every text
// it hands the window comes from the window's catalogue.
class RenameSession {
public:
    RenameSession(MainThreadCaller &mainThread, SessionView &view, const platform::Catalogue &texts);
    ~RenameSession();
    RenameSession(const RenameSession &) = delete;
    RenameSession &operator=(const RenameSession &) = delete;

    bool Running() const noexcept { return running_; }

    // Off by default: a name taken by a twin fails and is named. On: the
    // entry takes the first free numbered name beside its twin.
    void SetKeepBoth(bool keepBoth) noexcept { keepBoth_ = keepBoth; }
    bool KeepBoth() const noexcept { return keepBoth_; }

    // How names that are not UTF-8, and mojibake names, are read: every
    // entry not renamed yet is read again, and so is each that joins the
    // list. Nothing changes while a run or a walk goes on.
    void SetNameDecoding(const NameDecoding &decoding);
    const NameDecoding &Decoding() const noexcept { return decoding_; }

    // Paths chosen in a dialog: walked as whole trees when `walk`, else one
    // entry each now. A path already on the list is not added again. The
    // first path refused raises its error.
    void AddChosen(const std::vector<std::u16string> &paths, bool walk);
    // A drop, or paths handed over by the file manager or a second start:
    // every path that can be an entry is added (or, when `walk`, walked), in
    // order; the refused ones come back as one report, a line each, in the
    // drop's order. A single folder whose own name has nothing to change is
    // walked whatever `walk` says: its contents are what the user means.
    // Many paths at once (kManyDropped or more) are looked at on the disk
    // off the window's thread, as a walk's are: they join the list when
    // that ends, and the paths refused are then named in the log.
    // While a run or a walk is going nothing is added, and every path comes
    // back refused.
    std::u16string AddDropped(const std::vector<DroppedItem> &items, bool walk);
    // The same for a drop's "text/uri-list" as it came (`localHost`: this
    // machine's name, which a file URI may carry). A long list is read on
    // the walk's thread too, so that the window never waits for it; it
    // stays where the toolkit keeps it for as long as `owner` is held (none
    // needed for a list that outlives the session), so that a list of a
    // hundred thousand paths is never copied on the window's thread.
    std::u16string AddDroppedUris(std::string_view uriList, std::shared_ptr<const void> owner, std::string localHost,
                                  bool walk);
    // Subfolders turned on: what is listed is walked, so that the folders
    // on the list bring their contents as if they had been added so. Rows
    // already renamed or failed are left as they are.
    void IncludeSubfolders(bool on);
    void Clear();

    // Raises std::system_error when no thread can be started; the window is
    // then told it is as before.
    void Start();
    // A run or a walk ends after the name in hand.
    void Stop() noexcept;
    // Stops and waits for a run or a walk still going, as destroying the
    // session does, but keeps the list: for a window that goes before its
    // session. What they post is never shown.
    void StopAndWait() noexcept;
    // The window is asked to close: true when it may now; otherwise what is
    // going is stopped and CloseRequested() says to close at its completion.
    bool RequestClose() noexcept;
    bool CloseRequested() const noexcept { return closeRequested_; }

    // Every run is journaled in the user's journal folder (when it can be
    // made), so that it can be undone. Undo takes back the newest run that
    // can still be undone, whoever made it (this window, another, the
    // command line, a watch), on a thread of its own; again and again, run
    // by run, newest first, as deep as the journals go. After this
    // session's last run the list is listed again from the paths it held
    // before that run; after any other, the paths on the list are looked at
    // again on the disk.
    bool CanUndo() const noexcept;
    void Undo();
    // The runs whose journals are kept, newest first, as last read: read
    // again on a thread of their own after every run, undo and trash move,
    // and when asked; the view is told through HistoryChanged each time.
    void ReadHistory();
    const std::vector<KeptRun> &History() const noexcept { return history_; }
    // Takes back the run of that journal (a row of the history).
    void UndoRun(std::u16string journal);
    // A run of an earlier start, cut off (a crash, a kill): undone or taken
    // to its end here.
    std::optional<JournalRecord> UnfinishedRun() const;
    // The same, looked for on a thread of its own (the journals may be many,
    // or on a slow disk, and the window is drawn meanwhile): `found` is
    // called on the window's thread with the run, unless there is none or
    // a run, a walk or an undo has begun meanwhile.
    void LookForUnfinishedRun(std::function<void(const JournalRecord &)> found);
    bool LookingForUnfinishedRun() const noexcept { return lookout_ != nullptr; }
    void Recover(const JournalRecord &record, bool undo);
    // The first ERROR line of the log since the last run, walk, undo or
    // trash move began, and the row of the entry it names while that row
    // is shown: where a click on the strip's count of them, or its key,
    // takes the window.
    struct FailureAt {
        LogFailures::Place log;
        std::optional<int> row;
    };
    std::optional<FailureAt> FirstFailure() const;
    int FailureCount() const noexcept { return logFailures_.Count(); }

    // Where the journals are, for the window to open; empty when nowhere.
    std::u16string JournalFolderPath() const;

    // The rows: the entries the filter lets through, in the list's order or
    // sorted by a column. They are chosen and ordered again whenever the
    // rows change (not while a run posts its progress: a row keeps its
    // place until the run has ended).
    void SetFilter(RowFilter filter);
    RowFilter Filter() const noexcept { return filter_; }
    void SetSort(const GridSort &sort);
    const GridSort &Sort() const noexcept { return sort_; }
    // How many rows each filter would show now.
    FilterCounts Counts() const { return CountRows(list_, rows_.States()); }
    int RowCount() const noexcept;
    // The entry a row shows; nothing for a row outside.
    const TRenameFile *EntryAt(int row) const;
    // Whether the row's rename is still to do, as the window was last told:
    // during a run from what the run posted, never from the entry itself.
    bool PendingAt(int row) const noexcept;
    // The row's state, as the window was last told.
    RowState StateAt(int row) const noexcept;
    std::u16string Cell(int row, GridColumn column) const;
    // Asking for a twin's hint has its two files compared, off the window's
    // thread, when they are no larger than a moment's reading: the hint
    // says so meanwhile, and the outcome once it is known.
    std::u16string Hint(int row);

    // Every twin on the list whose two files hold the same bytes: the copy
    // under the name that is not NFC goes to the system's trash. Journaled:
    // Undo brings the files back.
    void MoveSameTwinsToTrash();
    bool AnyTwin() const noexcept;
    const TRenameFileList &Entries() const noexcept { return list_; }
    // The folders among the rows, each where it is now (a folder a run
    // renamed, under its new name): what the watched folders' dialog adds.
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
