#pragma once

#include "WatchedFolders.h"
#include "platform/Message.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velmora {

// Each watched folder with its state, in the settings' order.
using FolderStates = std::vector<std::pair<std::u16string, WatchedFolderState>>;

// What a folder's state is called (監視中, 一時停止中, 停止中, 失敗: …), in
// both dialogs and both icons' menus.
std::u16string WatchStateText(const WatchedFolderState &state, const platform::Catalogue &texts);
// A menu's line for a folder: the folder as a log shows paths, its state beside.
std::u16string FolderWithStateText(std::u16string_view folder, const WatchedFolderState &state,
                                   const platform::Catalogue &texts);

// The background instance's answer to the dialog's question "how is each
// folder?", the same on both hosts (a local socket on Linux, WM_COPYDATA on
// Windows): every folder exactly as the settings keep it (any unit, a name
// that is not UTF-8 included) and its state, the reason a message the
// dialog renders in its own words. Read back, nothing when the answer is
// not one this program writes.
std::u16string StatesAnswer(const FolderStates &states);
std::optional<FolderStates> ReadStatesAnswer(std::u16string_view answer);

// The state each folder of the settings is shown in: the running
// instance's word for it (`answered`); with no instance, or for a folder it
// has not taken up yet, stopped — or failed, with the reason, when the
// folder cannot be watched as it is now.
FolderStates ShownFolderStates(const WatchSettings &settings, const std::optional<FolderStates> &answered);

} // namespace velmora
