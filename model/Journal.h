#pragma once

#include "platform/JournalFiles.h"
#include "platform/Message.h"
#include "platform/ObjectIdentity.h"
#include "platform/Replaceable.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

class TRenameFile;

// The journal of one run: a file of its own, only ever appended to, one
// record a line, each with its own check so that a line cut off by a crash
// (or edited since) ends what is read of it.
//
// Before the first rename, the intent of every entry of the run (old name,
// new name, and the object it names) is written and synced: a rename is
// always on the disk in the journal before it happens, and a run cut off
// can be finished as well as undone. What each rename came to is appended
// after it, written every kJournalBatch entries and synced right after; a
// batch is not written before the sync of the batch before the last has
// returned, so a power cut may lose that for at most two batches (and,
// while two threads move entries, the few each has not handed over yet),
// and the disk tells it again (the object is found under its old name, its
// new one, or a name of ours).
//
// Paths are written absolute, so that an undo from another folder finds
// them. The journal is held by its writer for as long as it writes (the
// system lets go of it when the process dies): a run still going is never
// taken for one cut off, and two processes never act on one journal. Its
// first line numbers the runs in the order they began, whatever the clock
// says, and says which program wrote it.
//
// Every record may be written from any thread: a run may move entries on
// two threads at once, and makes its plan and its syncs on another.
inline constexpr int kJournalBatch = 4096;

// For tests: wraps the file of each new journal before anything is written
// to it, to count what is appended and what is made durable. Nothing is
// wrapped unless a test asks.
using JournalFileWrapper =
    std::function<std::unique_ptr<platform::AppendOnlyFile>(std::unique_ptr<platform::AppendOnlyFile>)>;
JournalFileWrapper NoJournalFileWrapper();
using JournalFileWrappers = platform::Replaceable<JournalFileWrapper, &NoJournalFileWrapper>;

// The writer of a watch's runs, by which they are told apart from a run a
// user started.
inline constexpr std::string_view kWatchWriter = "velmora-watch";

class RunJournal {
public:
    // A new journal in `folder`, written by the program `by` (a short name
    // without blanks: "velmora", "velmora-cli", kWatchWriter); nothing when
    // it cannot be made, and then `why`, when given, has the system's words.
    static std::unique_ptr<RunJournal> Begin(std::u16string_view folder, int entries,
                                             std::string_view by = "velmora", platform::Message *why = nullptr);
    // An existing journal, to record an undo or a finish in it; nothing
    // when it cannot be opened or another process holds it.
    static std::unique_ptr<RunJournal> Continue(std::u16string path);

    // What is gathered still goes to the file (not synced).
    ~RunJournal();
    RunJournal(const RunJournal &) = delete;
    RunJournal &operator=(const RunJournal &) = delete;

    const std::u16string &Path() const noexcept { return path_; }
    // Why the file could not be written, in the system's words, once it could not.
    platform::Message Failure();

    // The intent of one entry, written at once (not synced).
    void Intend(int sequence, std::u16string_view oldPath, std::u16string_view newPath,
                const std::optional<platform::ListedIdentity> &listed);
    // The same line, into `lines`, on any thread: a plan is made in parts,
    // each appended in its order with AppendPlan (not synced).
    void AppendIntent(std::string &lines, int sequence, std::u16string_view oldPath, std::u16string_view newPath,
                      const std::optional<platform::ListedIdentity> &listed) const;
    bool AppendPlan(std::string_view lines);
    // The entry of the intent just written goes to the system's trash, and
    // `info` is the trash's note of it (empty where the system keeps that
    // note): written with the plan, after the intent.
    void AppendTrashNote(std::string &lines, int sequence, std::u16string_view info) const;
    // The entry of the intent just written is an archive repaired in place
    // (its old path the original kept, its new path the archive): what
    // each holds, written with the plan, after the intent.
    void AppendArchiveNote(std::string &lines, int sequence, std::string_view originalDigest,
                           std::string_view repairedDigest) const;
    // The entry of the intent just written is an object an extraction
    // makes at its new path (its old path the archive): a folder, a file
    // of `size` bytes or a link. Written with the plan, after the intent.
    enum class MadeKind : char { Folder = 'd', File = 'f', Link = 'l' };
    void AppendExtractNote(std::string &lines, int sequence, MadeKind kind, std::uint64_t size) const;
    // An extraction made the entry's object at `path`: what it is and its
    // fingerprint once whole, for an undo to remove it only while unchanged.
    void AppendMade(std::string &lines, int sequence, std::u16string_view path, const platform::ObjectIdentity &made,
                    const platform::ObjectFingerprint &print) const;
    // Cuts a journal left by a crash back to its last whole record (what
    // ReadJournal read of it), before anything is appended to it.
    bool CutBack(std::uint64_t validBytes);
    // What came of the renames so far goes to the file, then what is
    // written to the disk (on another thread, the run need not wait);
    // false when the journal cannot be written.
    bool WriteOut();
    bool Sync();
    // The plan is whole: written with the intents and synced. Until this
    // is on the disk nothing may be renamed; false when it cannot be.
    bool CommitPlan(int intents);
    // `actualPath`: where the rename put the entry when that is not the new
    // name its intent gave (a numbered name beside a twin); empty otherwise.
    // Only an entry with an intent has an outcome.
    void Done(int sequence, std::u16string_view actualPath = {});
    void Failed(int sequence);
    // The same records, into `lines`, on any thread; a thread that gathers
    // a few of them hands them over at once with Record (not written yet).
    void AppendDone(std::string &lines, int sequence, std::u16string_view actualPath = {}) const;
    static void AppendFailed(std::string &lines, int sequence);
    // False once the journal cannot be written: the run stops.
    bool Record(std::string_view lines);
    // A move of the entry has claimed `path` with an empty file or folder
    // of its own, `made`, or is about to (`made` all zeros): written at once
    // (a program killed next leaves the record with the claim), for an
    // undo or a finish to remove that object, or the empty one that
    // carries `mark` as its time of last change (platform::ClaimListener).
    bool Claimed(int sequence, std::u16string_view path, const platform::ObjectIdentity &made,
                 std::optional<std::int64_t> mark = std::nullopt);
    // The paths the run was given as the user gave them (a command line's
    // folders), for the list of runs to show; written with the run's end,
    // at most kGivenKept of them, and how many there were.
    void Given(const std::vector<std::u16string> &paths);
    // An entry left as it is by the user's choice (a twin while twins are
    // left alone): recorded failed (F) all the same, and counted; the count
    // is written with the run's end. On any thread.
    void LeftAlone() noexcept { leftAlone_.fetch_add(1, std::memory_order_relaxed); }
    // The run's end. A run that renamed nothing leaves no journal: there is
    // nothing to undo, and it must not take the place of the last run that
    // did (the file goes when the object does). The given paths and the
    // count of entries left alone, when there are any, come after the end
    // record ("N" lines, the count last): a reader of an earlier version
    // stops at them, having read the whole run, and an undo of its cuts
    // them off; a journal without them is read as before.
    void End(bool stopped);
    // An undo or a finish of the run, entry by entry, and its end.
    void Undone(int sequence);
    void Finished(int sequence, std::u16string_view actualPath);
    void Resolved();

private:
    RunJournal(std::u16string path, std::unique_ptr<platform::AppendOnlyFile> file);
    // The path as it reads from anywhere: relative ones begin at the folder
    // the run was started in.
    std::u16string_view Absolute(std::u16string_view path, std::u16string &buffer) const;
    static void AppendLine(std::string &buffer, std::string_view body);
    // With recordsMutex_ held.
    void Write(std::string_view body, bool sync);
    // What is gathered, to the file; made durable when `sync`.
    void Flush(bool sync);
    // False, from then on, once the file could not be written.
    bool Append(std::string_view bytes, bool sync);
    bool Writable();

    std::u16string path_;
    std::u16string base_;  // the folder the run was started in
    std::atomic<int> intents_{-1};  // what the committed plan holds; -1 before
    // An entry was recorded done: set once, read-mostly, so that two
    // threads recording entries do not pass a counter between them.
    mutable std::atomic<bool> anyDone_{false};
    std::atomic<int> leftAlone_{0};
    std::vector<std::u16string> given_;  // the first kGivenKept; guarded by recordsMutex_
    std::size_t givenCount_ = 0;         // guarded by recordsMutex_
    bool ended_ = false;            // guarded by recordsMutex_
    std::mutex fileMutex_;
    std::unique_ptr<platform::AppendOnlyFile> file_;  // guarded by fileMutex_
    platform::Message failure_;                       // guarded by fileMutex_
    // The records of the renames, gathered for the file; the lock is taken
    // before fileMutex_ when both are.
    std::mutex recordsMutex_;
    std::string pending_;  // guarded by recordsMutex_
    std::string line_;     // guarded by recordsMutex_
};

// A journal as read back, up to its first damaged line.
struct JournalRecord {
    struct Entry {
        int sequence = 0;
        std::u16string oldPath;
        std::u16string newPath;
        std::optional<platform::ListedIdentity> listed;
        // On a file system that does not keep object numbers across mounts
        // (the run saw it so when it planned the entry), the identity alone
        // confirms nothing: a file is confirmed by its fingerprint, a folder
        // by what of the run it holds.
        bool numbersKept = true;
        std::optional<platform::ObjectFingerprint> fingerprint;
        // There, the mount the identity was read on (platform::MountSession):
        // on the same mount it still names the same object.
        std::optional<std::uint64_t> mountSession;
        enum class State { Intended, Done, Failed, Undone } state = State::Intended;
        std::u16string donePath;  // where a done rename put it
        struct Claim {
            std::u16string path;
            platform::ObjectIdentity made;
            std::optional<std::int64_t> mark;  // its time of last change, as the move gave it
        };
        std::vector<Claim> claims;  // names a move claimed for it
        // An entry moved to the system's trash, not renamed in its folder:
        // the trash's note of it (empty where the system keeps that note).
        std::optional<std::u16string> trashInfo;
        // An archive repaired in place: the entry's old path keeps the
        // original, its new path is the archive repaired; what each held,
        // by FileDigest.
        struct ArchiveRepair {
            std::string originalDigest;  // as FileDigest tells it
            std::string repairedDigest;
        };
        std::optional<ArchiveRepair> archive;
        // An object an extraction makes: what it is, and once made (Done,
        // at donePath) the object and its fingerprint then.
        struct Extracted {
            RunJournal::MadeKind kind = RunJournal::MadeKind::File;
            std::uint64_t size = 0;
            std::optional<platform::ObjectIdentity> made;
            platform::ObjectFingerprint print;
        };
        std::optional<Extracted> extracted;
    };
    std::u16string path;
    std::int64_t started = 0;  // seconds since 1970
    std::uint64_t sequence = 0;  // the runs in the order they began; 0 when not written
    std::string by;              // the program that wrote it
    int entryCount = 0;
    std::vector<Entry> entries;  // in the order of their intents
    bool planned = false;        // the whole plan was written: renames may have begun
    bool ended = false;          // the run came to its end
    bool stopped = false;
    bool resolved = false;       // undone or finished since
    bool damaged = false;        // a line was cut off or changed
    bool cutOff = false;         // the damage is a last line cut off (a crash)
    std::uint64_t validBytes = 0;  // up to the end of the last record read
    bool inUse = false;          // its run is still going: held by its writer
    // Told after the run's end (RunJournal::End), when there was anything
    // to tell: the paths the run was given, at most kGivenKept of them, and
    // how many; how many entries were left alone by choice (among those
    // failed). Without them: nothing given is known, none was left alone.
    std::vector<std::u16string> given;
    int givenCount = 0;
    int leftAlone = 0;


    // A run that began renaming and ended neither by itself nor by an undo
    // or a finish, and is not going on now.
    bool Unfinished() const noexcept { return planned && !ended && !resolved && !inUse; }
    // What an undo may still take back.
    bool Undoable() const noexcept { return planned && !resolved && !inUse; }
    int DoneCount() const noexcept;
};

// How many of the paths a run was given its journal keeps.
inline constexpr std::size_t kGivenKept = 16;

// Nothing is read of a journal larger than this: it is not one of ours.
inline constexpr std::uint64_t kJournalLimit = 512ULL << 20;

JournalRecord ReadJournal(std::u16string_view path);

// Whether a journal's last record says its run has ended, or was undone or
// finished since: read from its end, not whole.
bool JournalSettled(std::u16string_view path);
// Whether its last record says its run was undone or finished since.
bool JournalResolved(std::u16string_view path);

// The journals in the folder, newest first: in the order their runs began
// as their first lines number them, not by name or clock.
std::vector<std::u16string> JournalsNewestFirst(std::u16string_view folder);

// How many settled runs are kept by default: as many of a person's runs,
// and as many of a watch's batches besides.
inline constexpr std::size_t kKeptSettledRuns = 20;
// A watch's settled batch is not kept longer than this.
inline constexpr std::chrono::seconds kWatchRunAge{14 * 24 * 3600};

// Keeps the newest `keep` settled journals of runs a person started, and
// fewer when they hold more than `bytes` together; the same for a watch's
// batches, counted apart, none older than kWatchRunAge. A journal of a run
// cut off, of a run stopped and not undone or finished since, or one still
// being written, is never removed and not counted. A journal whose plan
// never reached the disk (its run renamed nothing) goes whatever its place,
// and so does an empty one nobody holds or is about to write.
void PruneJournals(std::u16string_view folder, std::size_t keep = kKeptSettledRuns,
                   std::uint64_t bytes = 64ULL << 20);

// Whether PruneJournals ever removed a settled run's journal from `folder`.
bool RunsWereRemoved(std::u16string_view folder);

} // namespace velmora
