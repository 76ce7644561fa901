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

    // Watches `root` and every folder below it; `root` is a root: its going
    // is told. Raises an Exception with the user's message when `root`
    // itself cannot be watched (not there, not a folder, not readable).
    virtual void WatchRoot(std::u16string_view root) = 0;
    // Waits up to `timeout` for what the system tells; an empty list when
    // it told nothing meanwhile.
    virtual std::vector<WatchEvent> Wait(std::chrono::milliseconds timeout) = 0;
    // How many folders are watched now.
    virtual std::size_t Watched() const noexcept = 0;
};

// The host's watch. Raises an Exception when the system offers none.
std::unique_ptr<FolderWatch> NewFolderWatch();

} // namespace velmora::platform
