#pragma once

#include "model/NameReading.h"
#include "model/NameTaken.h"
#include "platform/Message.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

class MainThreadCaller;
class OwnedThread;
class RecoveryRun;
namespace archive {
struct ListedArchive;
}

// What a window shows of its archives. Called on the window's thread.
class ArchiveView {
public:
    virtual ~ArchiveView() = default;
    // The rows changed: the list reads every cell again.
    virtual void ShowArchiveRows(int rows) = 0;
    // The one switch for "a listing, a repair or an undo is going".
    virtual void ShowArchiveWorking(bool working) = 0;
    // Of a repair: archives done of all.
    virtual void ShowArchiveProgress(int done, int total) = 0;
    virtual void AppendArchiveLog(const std::u16string &line) = 0;
    // The strip under the list: the archives' counts, how a repair ended.
    virtual void ShowArchiveStatus(const std::u16string &text) = 0;
    // The work has ended and everything it told has been shown.
    virtual void ArchiveWorkDone() = 0;
};

// The columns of an archive's list, in the order both windows show them:
// the mark, the entry's name as the archive holds it, its right name, and
// where it is ("見積.zip › 資料/").
enum class ArchiveColumn : int { Mark = 0, Name = 1, NewName = 2, Folder = 3 };
inline constexpr int kArchiveColumnCount = 4;
std::u16string ArchiveColumnTitle(ArchiveColumn column, const platform::Catalogue &texts);

// What a row of an archive stands for: an entry whose name the repair
// rewrites, one already right, a twin of another entry (left as it is), a
// name no encoding reads (left as it is), or a Finder entry the repair
// leaves out.
enum class ArchiveRowState : std::uint8_t { Changes, Unchanged, Twin, Unread, Dropped };

// Whether a path names a zip archive by its name (".zip", in any case):
// what a drop or a second start hands the archives' dialog.
bool LooksLikeZip(std::u16string_view path) noexcept;

// The local paths of a drop's "text/uri-list" that look like zip archives,
// in order. Only a drop of a few items is looked at (a drop of zip files
// is a handful): a long list is left to the walk's thread, never read
// through on the window's.
inline constexpr std::size_t kArchivesDroppedAtMost = 256;
std::vector<std::u16string> ArchivesDropped(std::string_view uriList, std::string_view localHost);

// The archives a window lists and repairs: each entry beside its right
// name, read in one encoding for the whole archive (detected, or the
// user's "文字コード"), twins marked. A repair is the one velmora-cli
// makes (`RepairJournaled`): written beside the archive, verified, put in
// its place, journaled; 元に戻す gives the original back. Listing, repair
// and undo run off the window's thread; the window is told through its
// ArchiveView. Everything here is called on the window's thread; destroying
// the session stops and joins what it started.
class ArchiveSession {
public:
    ArchiveSession(MainThreadCaller &mainThread, ArchiveView &view, const platform::Catalogue &texts);
    ~ArchiveSession();
    ArchiveSession(const ArchiveSession &) = delete;
    ArchiveSession &operator=(const ArchiveSession &) = delete;

    bool Working() const noexcept { return working_; }

    // How names without the UTF-8 flag are read: a choice of "not at all"
    // reads them detected (an archive's names are always in one encoding);
    // the archives listed are named again.
    void SetNameDecoding(NameDecoding decoding);
    const NameDecoding &Decoding() const noexcept { return decoding_; }
    // Twins: left as they are (off), or the later one numbered (on).
    void SetKeepBoth(bool keepBoth);
    bool KeepBoth() const noexcept { return twins_ == TwinChoice::KeepBoth; }
    // The Finder's "__MACOSX/" and "._" entries left out of the repair.
    void SetDropMacMetadata(bool drop);
    bool DropMacMetadata() const noexcept { return dropMacMetadata_; }
    bool AnyMacMetadata() const noexcept;

    // Lists each path not listed yet, in order; one that cannot be read as
    // an archive is named in the log and not listed. Nothing while working.
    void Open(std::vector<std::u16string> paths);
    void Clear();
    const std::vector<std::u16string> &Paths() const noexcept { return paths_; }

    int RowCount() const noexcept { return static_cast<int>(rows_.size()); }
    std::u16string Cell(int row, ArchiveColumn column) const;
    ArchiveRowState StateAt(int row) const noexcept;
    // What a row's hint says: its state in words, and the entry's whole path.
    std::u16string Hint(int row) const;

    // Whether any archive listed would change.
    bool CanRepair() const noexcept;
    // Each listed archive that would change is repaired in place, in order;
    // then every archive is listed again. 停止 ends the repair in hand before
    // anything of it changes (once its original is being replaced, after it),
    // and each archive not reached is named in the log.
    void Repair();
    // Each listed archive extracted with its entries' right names into a new
    // folder beside it named after it, as velmora-cli --extract does: never
    // over anything, unsafe entries refused and named, each a run of the
    // journals (元に戻す in the main window removes what it made). 停止 ends
    // it between two objects, and each archive not reached is named.
    bool CanExtract() const noexcept { return !working_ && !archives_.empty(); }
    void Extract();
    // This session's repairs, newest first, taken back one by one.
    bool CanUndo() const noexcept { return !working_ && !repairs_.empty(); }
    void Undo();
    void Stop() noexcept;

private:
    struct Row {
        std::uint32_t archive;
        std::uint32_t entry;
    };
    using Listing = std::vector<std::unique_ptr<archive::ListedArchive>>;
    void SetWorking(bool working);
    void NameAll();
    void ShowRows();
    void ShowSummary();
    const archive::ListedArchive &ArchiveOf(const Row &row) const noexcept { return *archives_[row.archive]; }
    // Lists `paths` off the window's thread; what was listed joins the
    // list, or (`replace`) becomes it.
    static bool Reopen(archive::ListedArchive &listed);
    static void ListAll(const std::vector<std::u16string> &paths, const NameDecoding &decoding, TwinChoice twins,
                        Listing &listed, std::vector<platform::Message> &refused);
    void ListAgain(const std::vector<std::u16string> &paths, const NameDecoding &decoding, TwinChoice twins,
                   bool replace = true);
    void PostOutcome(const platform::Message &said, bool failed, int done, const std::u16string &journal);
    void StartListing(std::vector<std::u16string> paths, bool replace);
    void Listed(std::shared_ptr<Listing> listed, std::shared_ptr<std::vector<platform::Message>> refused,
                bool replace);
    void Log(const platform::Message &message);

    MainThreadCaller &mainThread_;
    ArchiveView &view_;
    const platform::Catalogue &texts_;
    NameDecoding decoding_;
    TwinChoice twins_ = TwinChoice::Skip;
    bool dropMacMetadata_ = false;
    bool working_ = false;
    std::vector<std::u16string> paths_;
    Listing archives_;
    std::vector<Row> rows_;
    // This session's repairs, oldest first: their journals.
    std::vector<std::u16string> repairs_;
    // Declared after what they read: they go, and are joined, first.
    std::unique_ptr<RecoveryRun> undo_;
    std::unique_ptr<OwnedThread> worker_;
};

} // namespace velmora
