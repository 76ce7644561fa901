#pragma once

#include <algorithm>

namespace velmora {

// A tool-bar button keeps its planned width unless its label, in the font in
// use, needs more; then it widens to fit. Never narrower than planned, so
// the buttons' places stay as planned wherever the labels fit.
constexpr int FittedButtonWidth(int plannedWidth, int labelNeeds) noexcept
{
    return std::max(plannedWidth, labelNeeds);
}

} // namespace velmora
