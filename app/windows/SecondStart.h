#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace velmora {

// One window per user session: a second start finds the window already
// open (only windows of the caller's own session and desktop can be found,
// and of those only one whose process runs as the same user is taken) and
// hands it its paths with WM_COPYDATA. The window only copies them before
// it answers, so a list as long as a command line holds is taken at once.
//
// True when the open window took the paths; false when there is none, and
// then nothing was sent. Explorer starts the program once for each of
// several selected items: a start that finds another one still opening
// its window waits for that window, so that all of them end in one.
bool HandToOpenWindow(const std::vector<std::u16string> &paths);

// The same for the background instance (Velmora.exe --background), one a
// session too: it takes folders to watch, or, with none, reads the
// settings again. It has no window to bring to the front.
bool HandToBackground(const std::vector<std::u16string> &folders);
// Its window's class, and the name its first start holds.
inline constexpr const wchar_t *kBackgroundClass = L"VelmoraBackground";
inline constexpr const wchar_t *kBackgroundName = L"Local\\VelmoraBackground";

// The paths of a hand-over, or nothing when the data is not one.
std::optional<std::vector<std::u16string>> HandedOverPaths(const COPYDATASTRUCT &data);

// The watched-folders dialog asks the background instance of this session
// and user how each folder is: the instance's answer (StatesAnswer), or
// nothing when none runs or it does not answer. The question names a
// window of the asker's own, and the instance sends its answer there while
// the asker waits for the question to be taken.
std::optional<std::u16string> AskBackground();
// On the instance's side: whether a WM_COPYDATA is that question, and the
// answer sent from the instance's window `from` to the window it named
// (wParam); false when that window is not the same user's, or did not take it.
bool AsksForStates(const COPYDATASTRUCT &data);
bool AnswerStates(HWND from, HWND asker, const std::u16string &answer);

} // namespace velmora
