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

// A window procedure's boundary: the message's result, or, when an error
// left the handler (the error then goes to the box over `owner`), what
// says it failed: the window's creation fails (WM_NCCREATE, WM_CREATE), and
// any other message is answered 0.
template <typename Handler>
LRESULT HandledAtBoundary(HWND owner, UINT message, Handler &&handler) noexcept
{
    LRESULT result = 0;
    bool done = false;
    CallHandler(owner, [&] {
        result = handler();
        done = true;
    });
    if (done)
        return result;
    return message == WM_CREATE ? -1 : message == WM_NCCREATE ? FALSE : 0;
}

// The object a window was made for (CreateWindowExW's last parameter): kept
// with the window from WM_NCCREATE on; none before that message, nor once
// the object has taken itself off the window.
template <typename Form>
Form *FormOfWindow(HWND window, UINT message, LPARAM lParam) noexcept
{
    if (message == WM_NCCREATE)
        ::SetWindowLongPtrW(window, GWLP_USERDATA,
                            reinterpret_cast<LONG_PTR>(reinterpret_cast<const CREATESTRUCTW *>(lParam)->lpCreateParams));
    return reinterpret_cast<Form *>(::GetWindowLongPtrW(window, GWLP_USERDATA));
}

// The window procedure of a form's window: each message to the form's
// Handle at the boundary, the window known to the form as its FHandle;
// the default answer before the form is known and once it has taken itself
// off. A form that uses it declares it its friend.
template <typename Form>
LRESULT CALLBACK FormProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept
{
    Form *self = FormOfWindow<Form>(window, message, lParam);
    if (!self)
        return ::DefWindowProcW(window, message, wParam, lParam);
    self->FHandle = window;
    return HandledAtBoundary(window, message, [&] { return self->Handle(message, wParam, lParam); });
}

} // namespace velmora
