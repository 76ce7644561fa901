#pragma once

#include "Message.h"

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::platform {

class OpenFolder;

// What the system tells of a watched tree.
struct WatchEvent {
    enum class Kind {
        Arrived,        // a name was made, a file written to or closed: it may be written to again
        Ready,          // a file was moved in whole
        FolderArrived,  // a folder was made or moved in: watched already, what it holds is to be looked at
        Overflow,       // the system lost some of what it had to tell: the trees are to be looked at again
        LimitReached,   // `path` and what is below it could not be watched: the system's limit
        Unwatched,      // `path` could not be watched for another reason, `why` (no permission, say)
        RootGone,       // a watched root was removed, moved away or unmounted
        FolderMoved,    // a watched folder moved inside the trees, from `from` to `path`
    };
    Kind kind = Kind::Arrived;
    std::u16string path;
    Message why;
    std::u16string from;

    bool operator==(const WatchEvent &) const = default;
};

// Names that appear in folder trees, told as they appear: made, moved in,
// written and closed. A folder that appears is watched before what it holds
// is read, so that nothing made in it in between goes untold. A folder
// renamed inside a tree keeps being watched under its new name. Links are
// never followed: every folder below a root is reached from the root's own
// folder, each step opened as itself, so that a folder swapped for a link
// leads the watch nowhere outside its roots.
class FolderWatch {
public:
    virtual ~FolderWatch() = default;

    // Waits with no end: until the system tells something, or a wake.
    static constexpr std::chrono::milliseconds kForever = std::chrono::milliseconds::max();

    // Watches `root`; its going is told. What is below it is watched as a
    // walk reaches it (WatchFolder), so that the first look at a tree reads
    // it once, not twice; a folder that appears later is watched by the
    // watch itself. Raises an Exception with the user's message when `root`
    // cannot be watched (not there, not a folder, not readable; the limit
    // reached: MessageId::WatchLimit).
    virtual void WatchRoot(std::u16string_view root) = 0;
    // Watches a folder below a root that a walk has opened, `folder` its
    // path: the watch is placed on that open folder itself, never through
    // its path. To be called before the folder is read. A host whose watch
    // of a root covers its whole tree does nothing here. A folder left
    // unwatched is told by the next Wait (LimitReached, Unwatched).
    virtual void WatchFolder(std::u16string_view folder, const OpenFolder &opened) noexcept = 0;
    // Waits up to `timeout` (kForever: no limit) for what the system tells;
    // an empty list when it told nothing meanwhile, or was woken.
    virtual std::vector<WatchEvent> Wait(std::chrono::milliseconds timeout) = 0;
    // Ends the Wait under way, or the next one, at once (WakeWatches).
    virtual void Wake() noexcept = 0;
    // How many folders are watched now.
    virtual std::size_t Watched() const noexcept = 0;
};

// The host's watch. Raises an Exception when the system offers none.
std::unique_ptr<FolderWatch> NewFolderWatch();

// Ends the Wait under way of the process's watch, or its next one, at once.
// Safe from a signal handler and from any thread, at any time: what it
// wakes lives as long as the process, not as long as one watch.
void WakeWatches() noexcept;

// The system's limit on watched folders, as its administrator set it (the
// number LimitReached meets); empty where the system has none to tell.
std::u16string WatchLimit();

} // namespace velmora::platform
