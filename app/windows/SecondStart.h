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

// The paths of a hand-over, or nothing when the data is not one.
std::optional<std::vector<std::u16string>> HandedOverPaths(const COPYDATASTRUCT &data);

} // namespace velmora
