#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace velmora {

// The system's file dialog (the common item dialog) for one file, opened at
// `lastChosen` when there is one. Nothing when the user cancels.
std::optional<std::u16string> ChooseFile(HWND owner, const std::u16string &lastChosen);
// The same dialog for zip files, one or more, showing those of `filter`
// ("ZIP ファイル (*.zip)": its label, the pattern in brackets).
std::optional<std::vector<std::u16string>> ChooseArchives(HWND owner, const std::u16string &filter,
                                                          const std::u16string &lastChosen);
// The same dialog choosing a folder, with the given title, opened at
// `lastChosen` when there is one.
std::optional<std::u16string> ChooseFolder(HWND owner, const std::u16string &title, const std::u16string &lastChosen);

} // namespace velmora
