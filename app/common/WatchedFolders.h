#pragma once

#include "WindowSettings.h"
#include "platform/Message.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// The folders Velmora keeps right while the user is logged in, shared by
// the window (which chooses them) and the background instance (which
// watches them), in the window's own settings.
struct WatchSettings {
    std::vector<std::u16string> folders;  // in the order they were added
    bool paused = false;

    bool operator==(const WatchSettings &) const = default;
};

WatchSettings ReadWatchSettings(const SettingsStore &store);
void WriteWatchSettings(SettingsStore &store, const WatchSettings &settings);

// Adds the folders not watched yet, in their order, each as RootPath
// spells it (on Windows "C:/x" is "C:\x"); true when any was.
bool AddWatchedFolders(WatchSettings &settings, const std::vector<std::u16string> &folders);

// What the user is shown of a watched folder.
enum class WatchState {
    Watching,
    Paused,   // by the user
    Stopped,  // no background instance runs
    Failed,   // `reason` says why
};
struct WatchedFolderState {
    WatchState state = WatchState::Stopped;
    std::optional<platform::Message> reason;

    bool operator==(const WatchedFolderState &) const = default;
};

// A folder's state as things stand: watched only when the background
// instance runs, is not paused, and the folder is there and can be read.
WatchedFolderState StateOfWatchedFolder(std::u16string_view folder, bool running, bool paused);
// The folders a watch can take now; the others are told with the reason.
std::vector<std::u16string> WatchableFolders(const std::vector<std::u16string> &folders,
                                             std::vector<std::pair<std::u16string, platform::Message>> &refused);

// What a start with --watched-folders hands to the window already open:
// one empty path (no path is empty), which asks for the watched folders'
// dialog. A click on the background instance's notification comes so.
inline bool AsksForWatchedFolders(const std::vector<std::u16string> &handedOver)
{
    return handedOver.size() == 1 && handedOver.front().empty();
}

} // namespace velmora
