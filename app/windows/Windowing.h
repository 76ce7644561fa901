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

// Registers the class `name` of a dialog's window: `procedure`, the arrow
// cursor, the dialog's face behind its controls.
void RegisterDialogClass(HINSTANCE instance, const wchar_t *name, WNDPROC procedure);

// The system's message font, made and set on every control of `window`,
// for the dialog to delete once its window is gone; nothing when the system
// does not tell it.
HFONT SetMessageFont(HWND window);

// A dialog's window destroyed (when there is one) once its form has taken
// itself off it, so that no message reaches the form being destroyed; then
// the dialog's font deleted (when there is one).
void DestroyDialogWindow(HWND window, HFONT font);

} // namespace velmora
