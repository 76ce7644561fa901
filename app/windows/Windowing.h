#pragma once

#include <windows.h>

namespace velmora {

// What a thread needs before it makes the window: OLE (drag-and-drop and
// the dialogs, in a single-threaded apartment) and the common controls.
// False when OLE cannot be started; then no window may be made.
bool StartWindowing() noexcept;
// Ends what StartWindowing started, once the window is gone.
void EndWindowing() noexcept;

// Shows `dialog` and runs its messages until `closed` is set, with `owner`
// (when there is one) disabled meanwhile, as a modal dialog does; a quit
// that arrives meanwhile is posted again for the loop outside.
void RunModal(HWND dialog, HWND owner, const bool &closed);

} // namespace velmora
