#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace velmora {

// The system's file dialog (the common item dialog) for one file, opened at
// `lastChosen` when there is one. Nothing when the user cancels.
std::optional<std::u16string> ChooseFile(HWND owner, const std::u16string &lastChosen);
// The same dialog choosing a folder, with the given title, opened at
// `lastChosen` when there is one.
std::optional<std::u16string> ChooseFolder(HWND owner, const std::u16string &title, const std::u16string &lastChosen);

} // namespace velmora
