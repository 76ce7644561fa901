#pragma once

#include <windows.h>

#include <exception>
#include <functional>
#include <string>

namespace velmora {

// Shows the modal box titled "エラー" with the error icon and one OK button,
// owned by `owner`. The text follows the box's rule (a "." after a final
// letter).
void ShowErrorBox(HWND owner, const std::u16string &message);

// Where errors that leave a handler go: the box, unless a test has put
// something else in its place.
using ErrorBoxHandler = std::function<void(HWND owner, const std::u16string &message)>;
void ReportError(HWND owner, std::exception_ptr error) noexcept;

// For tests: while an instance lives, errors that leave a handler go to the
// handler it was given instead of the box; the previous one comes back after.
class ScopedErrorBoxHandler {
public:
    explicit ScopedErrorBoxHandler(ErrorBoxHandler handler);
    ~ScopedErrorBoxHandler();
    ScopedErrorBoxHandler(const ScopedErrorBoxHandler &) = delete;
    ScopedErrorBoxHandler &operator=(const ScopedErrorBoxHandler &) = delete;

private:
    ErrorBoxHandler previous_;
};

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
