#pragma once

#include "MainThreadCaller.h"
#include "Model.h"
#include "NameExclusions.h"
#include "OwnedThread.h"
#include "RunReport.h"
#include "platform/OpenFolder.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace velmora {

// What a walk found: the entries to list, in the order to list them, and a
// log line for every folder it could not read.
// An entry's keys in a list's indexes (ListedPaths, SameObjects).
struct ListedKeys {
    std::uint32_t path = 0;
    std::size_t object = 0;
};

struct ScanResult {
    std::vector<std::unique_ptr<TRenameFile>> entries;
    // Worked out on the walk's thread when it runs as a TreeScan, so that
    // the window's thread spends no time on them: each entry's keys (one
    // for each of `entries`), and how many of the entries change name.
    std::vector<ListedKeys> keys;
    std::int64_t changing = 0;
    // The entries whose new name another object already has (their index in
    // `entries`, that object's path), looked up as they were found.
    std::vector<std::pair<std::size_t, std::u16string>> twins;
    std::vector<LogLine> errorLines;
    std::int64_t examined = 0;
    bool stopped = false;
};

// Walks whole folders on a thread of its own, so that a tree of many names
// is added with one gesture while the window goes on painting. Each path
// handed in is listed; inside a folder, only the entries whose name changes
// are, everything inside a folder before the folder itself, so that every
// path stays valid until its own rename. Links are entries, never followed.
// Names keep their exact bytes. With a NameDecoding, names are read as it
// says (and a mojibake name, when repaired, changes too).
class TreeScan {
public:
    struct Procedures {
        std::function<void(std::int64_t examined, std::int64_t listed)> progress;
        std::function<void(ScanResult &result)> completion;
    };
    // Whole trees, or the paths handed in alone: each looked at on the
    // disk (what it names, a twin in its way) off the window's thread, as a
    // drop of many paths needs.
    enum class Depth { Whole, RootsOnly };

    // Destroying the walk asks it to stop and waits for its thread.
    TreeScan(std::vector<std::u16string> roots, MainThreadCaller &mainThread, Procedures procedures,
             NameDecoding decoding = {}, Depth depth = Depth::Whole);
    TreeScan(const TreeScan &) = delete;
    TreeScan &operator=(const TreeScan &) = delete;

    // The roots read on the walk's own thread before it begins (a long
    // "text/uri-list", say); what cannot be a root goes to the log lines.
    using RootSource = std::function<std::vector<std::u16string>(std::vector<LogLine> &refused)>;
    void ReadRootsFrom(RootSource source) { rootSource_ = std::move(source); }

    // Raises std::system_error when no thread can be started.
    void Start();
    // The walk ends at the next name; the completion gets `stopped` set.
    void RequestStop() noexcept { thread_.RequestStop(); }

    // Called with each folder's path, and the folder as the walk opened it,
    // just before the walk reads what it holds (a watch placed then on that
    // very folder misses nothing the walk does not see).
    using Entering = std::function<void(const std::u16string &folder, const platform::OpenFolder &opened)>;

    // The walk itself, on the calling thread; `progress` is called now and
    // then with the counts so far. A name `excluded` leaves out is neither
    // listed nor, for a folder, walked; nor is a root of such a name.
    static ScanResult Walk(const std::vector<std::u16string> &roots, const std::atomic<bool> &stop,
                           const std::function<void(std::int64_t, std::int64_t)> &progress,
                           const NameDecoding &decoding = {}, const NameExclusions &excluded = NameExclusions(),
                           Depth depth = Depth::Whole, const Entering &entering = {});

    // What the open folder `folder`, at `folderPath`, holds, walked as Walk
    // walks a root's tree; the folder itself is not listed. A watch walks
    // from a folder it reached by handle, never again by its path.
    static ScanResult WalkInside(const platform::OpenFolder &folder, const std::u16string &folderPath,
                                 const std::atomic<bool> &stop, const NameDecoding &decoding,
                                 const NameExclusions &excluded, const Entering &entering = {});

private:
    void Work() noexcept;

    std::vector<std::u16string> roots_;
    MainThreadCaller &mainThread_;
    Procedures procedures_;
    NameDecoding decoding_;
    Depth depth_;
    RootSource rootSource_;
    OwnedThread thread_;
};

} // namespace velmora
