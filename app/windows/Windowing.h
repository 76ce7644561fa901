#pragma once

namespace velmora {

// What a thread needs before it makes the window: OLE (drag-and-drop and
// the dialogs, in a single-threaded apartment) and the common controls.
// False when OLE cannot be started; then no window may be made.
bool StartWindowing() noexcept;
// Ends what StartWindowing started, once the window is gone.
void EndWindowing() noexcept;

} // namespace velmora
