#pragma once

#include "app/common/WindowPlan.h"

#include <windows.h>

#include <string>

namespace velmora {

// The main window's keys, made from the plan both windows share
// (plan::kShortcuts): its accelerators, and the texts that name them.
HACCEL MakeShortcuts();
// A text of the string table with its command's key: "…\tCtrl+I" for a
// menu item, "… (Ctrl+O)" for a button's tip.
std::wstring MenuTextWithKey(UINT text, plan::Command command);
std::wstring TipWithKey(UINT text, plan::Command command);

} // namespace velmora
