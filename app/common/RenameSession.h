#pragma once

#include "GridCells.h"
#include "GridOrder.h"
#include "LogFailures.h"
#include "SessionView.h"
#include "model/NameReading.h"
#include "model/RenameFileList.h"
#include "platform/Message.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

class MainThreadCaller;
class RenameSessionImpl;
// The window passes these on and never reads them: their headers are the
// model's own.
struct JournalRecord;
struct KeptRun;

// What stands between the parts of the status strip ("done: ... | 2 left
// as they are ... | (right-click ...)").
inline constexpr std::u16string_view kStatusSeparator = u" | ";

// One path of a drop, or why the window refused it already (a URI of
// another machine, say: `refusal` and the text it names, `what`).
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
// it hands the window comes from the window's catalogue. What it holds is
// its own (RenameSessionImpl): a window reads this header, and none of the
// run's, the walk's or the journal's.
class RenameSession {
public:
    RenameSession(MainThreadCaller &mainThread, SessionView &view, const platform::Catalogue &texts);
    ~RenameSession();
    RenameSession(const RenameSession &) = delete;
    RenameSession &operator=(const RenameSession &) = delete;

    bool Running() const noexcept;

    // Off by default: a name taken by a twin fails and is named. On: the
    // entry takes the first free numbered name beside its twin.
    void SetKeepBoth(bool keepBoth) noexcept;
    bool KeepBoth() const noexcept;

    // How names that are not UTF-8, and mojibake names, are read: every
    // entry not renamed yet is read again, and so is each that joins the
    // list. Nothing changes while a run or a walk goes on.
    void SetNameDecoding(const NameDecoding &decoding);
    const NameDecoding &Decoding() const noexcept;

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
    bool CloseRequested() const noexcept;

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
    const std::vector<KeptRun> &History() const noexcept;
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
    bool LookingForUnfinishedRun() const noexcept;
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
    int FailureCount() const noexcept;

    // Where the journals are, for the window to open; empty when nowhere.
    std::u16string JournalFolderPath() const;

    // The rows: the entries the filter lets through, in the list's order or
    // sorted by a column. They are chosen and ordered again whenever the
    // rows change (not while a run posts its progress: a row keeps its
    // place until the run has ended).
    void SetFilter(RowFilter filter);
    RowFilter Filter() const noexcept;
    void SetSort(const GridSort &sort);
    const GridSort &Sort() const noexcept;
    // How many rows each filter would show now.
    FilterCounts Counts() const;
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
    const TRenameFileList &Entries() const noexcept;
    // The folders among the rows, each where it is now (a folder a run
    // renamed, under its new name): what the watched folders' dialog adds.
    std::vector<std::u16string> FoldersAtRows(const std::vector<int> &rows) const;

private:
    std::unique_ptr<RenameSessionImpl> impl_;
};

} // namespace velmora
