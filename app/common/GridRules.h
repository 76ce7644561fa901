#pragma once

#include <algorithm>

namespace velmora {

// The two name columns keep their planned width until the grid is wider
// than the three planned columns and the room kept free for a vertical
// scroll bar; then they share what the window gains.
constexpr int NameColumnWidth(int gridWidth, int markColumnWidth, int plannedWidth, int keptFree) noexcept
{
    return std::max(plannedWidth, (gridWidth - markColumnWidth - keptFree) / 2);
}

} // namespace velmora
