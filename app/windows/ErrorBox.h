#pragma once

#include "app/common/ErrorBoxRoute.h"

#include <windows.h>

#include <exception>
#include <functional>
#include <string>

namespace velmora {

// Shows the modal box titled as the string table says ("エラー") with the error icon and one OK button,
// owned by `owner`. The text follows the box's rule (a "." after a final
// letter).
void ShowErrorBox(HWND owner, const std::u16string &message);

using ErrorBoxRouteOfWindows = ErrorBoxRoute<HWND, std::u16string, &ShowErrorBox>;
using ErrorBoxHandler = ErrorBoxRouteOfWindows::Handler;
// Errors that leave a handler go to the box, or to what a test put in its place.
void ReportError(HWND owner, std::exception_ptr error) noexcept;

// For tests: while an instance lives, errors that leave a handler go to the
// handler it was given instead of the box; the previous one comes back after.
using ScopedErrorBoxHandler = ErrorBoxRouteOfWindows::Scoped;

// The one place where an error that leaves a window handler is caught: it
// goes to the error box, and the handler stays abandoned where it failed.
// No exception ever crosses a window procedure.
template <typename Handler>
void CallHandler(HWND owner, Handler &&handler) noexcept
{
    try {
        handler();
    } catch (...) {
        ReportError(owner, std::current_exception());
    }
}

} // namespace velmora
