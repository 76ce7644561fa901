#pragma once

#include "NameExclusions.h"
#include "NameReading.h"
#include "RunReport.h"
#include "SameObjects.h"
#include "WatchedRoots.h"
#include "platform/FolderWatch.h"
#include "platform/Message.h"
#include "platform/ObjectIdentity.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace velmora {

class RunJournal;
class TRenameFile;
class TRenameFileList;
struct ScanResult;

namespace platform {
class OpenFolder;
}

// The time a watch goes by: the host's steady clock, or a test's, moved on
// by hand.
class WatchClock {
public:
    using Clock = std::chrono::steady_clock;
    virtual ~WatchClock() = default;
    virtual Clock::time_point Now() const = 0;
};

// The steady clock itself.
const WatchClock &SteadyWatchClock();

// How one run of a batch ended, as far as the watch needs to know: the
// failure of its journal, when it could not be written (the run stopped
// before its next rename), and the paths of the entries it did not reach.
struct WatchRunEnd {
    std::optional<LogLine> journalTrouble;
    std::vector<std::u16string> notReached;
};

// The host's side of a watch: what it tells, and how a batch is renamed
// (a run, on its own thread, each entry told as the host tells a run's).
class WatchHost {
public:
    virtual ~WatchHost() = default;
    // The roots are renamed and every folder below them watched: from here
    // on each name that arrives is taken.
    virtual void Watching(const std::vector<std::u16string> &roots) = 0;
    // A word about a path that is neither a rename nor a failure.
    virtual void Noted(std::u16string_view path, const platform::Message &note) = 0;
    // A name the watch could not take.
    virtual void Failed(std::u16string_view path, const platform::Message &why) = 0;
    // A failure of the watch itself, not of one name: a root gone, the
    // journal unwritable, a root that cannot be watched.
    virtual void Trouble(const LogLine &line) = 0;
    // Renames `list` as one run, journaled in `journal`, and returns once
    // it has ended.
    virtual WatchRunEnd Run(const TRenameFileList &list, RunJournal &journal) = 0;
};

// What a watch keeps, and how.
struct KeeperSettings {
    std::vector<std::u16string> roots;    // each in the one spelling of its folder
    std::vector<std::u16string> exclude;  // names left out, folders not walked
    NameDecoding decoding;
    // How long a name that arrived is left quiet before it is taken.
    std::chrono::steady_clock::duration settle = std::chrono::seconds(2);
    // How often a folder the watch could not watch is walked again.
    std::chrono::steady_clock::duration retry = std::chrono::minutes(5);
};

// The trees renamed as a walk renames them, then kept right as names appear
// in them, until `stop`. Each batch of names that have settled is a run of
// its own (the same moves, checks, twin rules and journal), none longer
// than kRunLimit entries. Everything it lists or renames is reached from
// its roots' own folders (WatchedRoots), never through a link; the roots
// themselves are never renamed, and a root that goes away is waited for. A
// name another program keeps renaming back, or an undo put back, is left
// as it is (said once).
class TreeKeeper {
public:
    static constexpr int kRunLimit = 10000;

    TreeKeeper(KeeperSettings settings, WatchHost &host, platform::FolderWatch &watch, const WatchClock &clock,
               const std::atomic<bool> &stop);
    ~TreeKeeper();
    TreeKeeper(const TreeKeeper &) = delete;
    TreeKeeper &operator=(const TreeKeeper &) = delete;

    // Watches until `stop` is set (woken by the watch's Wake): true, or
    // false when a root could not be watched at all, before anything was
    // done.
    bool Keep();

private:
    using Clock = std::chrono::steady_clock;
    using Settling = std::map<std::u16string, Clock::time_point>;
    using Runs = std::vector<std::unique_ptr<TRenameFileList>>;
    struct Deferred;

    Clock::duration RootInterval() const;
    void TakeUp(const std::u16string &path);
    std::vector<std::u16string> LookForMissingRoots();
    void Unwatched(const std::u16string &folder, const platform::Message &why);
    std::u16string WhereNow(std::u16string path) const;
    bool LearnUndone();
    bool LeftAsUndone(const TRenameFile &entry);
    bool RenamedBackTooOften(const TRenameFile &entry);
    void Take(std::unique_ptr<TRenameFile> entry, Runs &runs, SameObjects &objects);
    void JournalTrouble(const platform::Message &why, std::vector<std::u16string> &waiting,
                        std::vector<std::u16string> paths);
    void RunOne(const TRenameFileList &list, std::vector<std::u16string> &waiting);
    void TakeWalked(ScanResult &result, Runs &runs, SameObjects &objects, std::vector<std::u16string> &held);
    ScanResult WalkInside(const platform::OpenFolder &folder, const std::u16string &path);
    std::unique_ptr<TRenameFile> Reached(const std::u16string &path, const WatchedRoots::Reached &reached);
    Deferred Rename(std::vector<std::u16string> files, std::vector<std::u16string> folders);

    const KeeperSettings settings_;
    WatchHost &host_;
    platform::FolderWatch &watch_;
    const WatchClock &clock_;
    const std::atomic<bool> &stop_;
    const NameExclusions excluded_;
    WatchedRoots roots_;
    // Roots gone away, or left unwatched by the limit: looked for again.
    std::set<std::u16string> missing_;
    std::set<std::u16string> toldRootName_;
    // Folders that could not be watched: to walk again, and told already.
    std::set<std::u16string> again_;
    std::unordered_set<std::u16string> toldUnwatched_;
    std::map<std::u16string, std::deque<Clock::time_point>> renamedAt_;
    std::set<std::u16string> toldLoop_;
    // Folders the watch renamed, or saw moved inside its trees, lately:
    // their old path, their new one.
    std::map<std::u16string, std::u16string> renamedFolders_;
    // Names the watch gave lately: their arrival is its own doing.
    std::unordered_set<std::u16string> ownNames_;
    // The journals read for what undos took back, as they were then, and
    // the objects taken back, each with the name the undo gave it: known
    // by the object, not its path, so that a folder above it renamed (by
    // the watch itself, say) leaves it as it was put back.
    struct IdentityOrder {
        bool operator()(const platform::ObjectIdentity &a, const platform::ObjectIdentity &b) const noexcept
        {
            return a.volume != b.volume ? a.volume < b.volume : a.object < b.object;
        }
    };
    struct PutBack {
        std::u16string name;
        bool told = false;
    };
    std::map<std::u16string, platform::ObjectFingerprint> journalsSeen_;
    std::map<platform::ObjectIdentity, PutBack, IdentityOrder> undone_;
    // The journal could not be written, and the watch has said so.
    bool journalTroubleTold_ = false;
};

} // namespace velmora
