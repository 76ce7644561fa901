#pragma once

// What the files of the watch's engine share: how long it remembers, how
// soon it looks again, and what a batch hands back to the loop.

#include "TreeKeeper.h"

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace velmora {

namespace keeper {

// A name given again and again within the window is being renamed back.
constexpr auto kLoopWindow = std::chrono::minutes(10);
constexpr std::size_t kLoopRenames = 3;
// How soon a name kept back for an undo under way is looked at again.
constexpr auto kUndoPoll = std::chrono::milliseconds(100);
// What the watch remembers of names, folders and journals, at most: a
// watch runs for months.
constexpr std::size_t kRemembered = 100000;

} // namespace keeper

struct TreeKeeper::Deferred {
    std::vector<std::u16string> files;    // held open, or waiting for an undo
    std::vector<std::u16string> folders;  // waiting for an undo
    bool undoing = false;
};

} // namespace velmora
