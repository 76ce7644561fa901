#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::platform {

// What the system tells of a watched tree.
struct WatchEvent {
    enum class Kind {
        Arrived,        // a name was made, or a file written to: it may still be being written
        Ready,          // a file was closed after writing, or moved in whole
        FolderArrived,  // a folder was made or moved in: watched already, what it holds is to be looked at
        Overflow,       // the system lost some of what it had to tell: the trees are to be looked at again
        LimitReached,   // `path` and what is below it could not be watched: the system's limit
        RootGone,       // a watched root was removed, moved away or unmounted
    };
    Kind kind = Kind::Arrived;
    std::u16string path;

    bool operator==(const WatchEvent &) const = default;
};

// Names that appear in folder trees, told as they appear: made, moved in,
// written and closed. A folder that appears is watched before what it holds
// is read, so that nothing made in it in between goes untold. A folder
// renamed inside a tree keeps being watched under its new name. Links are
// never followed.
class FolderWatch {
public:
    virtual ~FolderWatch() = default;

    // Waits with no end: until the system tells something, or Wake.
    static constexpr std::chrono::milliseconds kForever = std::chrono::milliseconds::max();

    // Watches `root`; its going is told. What is below it is watched as a
    // walk reaches it (WatchFolder), so that the first look at a tree reads
    // it once, not twice; a folder that appears later is watched by the
    // watch itself. Raises an Exception with the user's message when `root`
    // cannot be watched (not there, not a folder, not readable).
    virtual void WatchRoot(std::u16string_view root) = 0;
    // Watches a folder below a root, to be called before the folder is
    // read. A host whose watch of a root covers its whole tree does
    // nothing here. A folder the system's limit leaves unwatched is told as
    // LimitReached by the next Wait.
    virtual void WatchFolder(std::u16string_view folder) noexcept = 0;
    // Waits up to `timeout` (kForever: no limit) for what the system tells;
    // an empty list when it told nothing meanwhile, or was woken.
    virtual std::vector<WatchEvent> Wait(std::chrono::milliseconds timeout) = 0;
    // Ends the Wait under way, or the next one, at once. Safe from a
    // signal handler and from any thread.
    virtual void Wake() noexcept = 0;
    // How many folders are watched now.
    virtual std::size_t Watched() const noexcept = 0;
};

// The host's watch. Raises an Exception when the system offers none.
std::unique_ptr<FolderWatch> NewFolderWatch();

// The system's limit on watched folders, as its administrator set it (the
// number LimitReached meets); empty where the system has none to tell.
std::u16string WatchLimit();

} // namespace velmora::platform
