#include "WindowHandOver.h"

#include "ErrorBox.h"

#include <utility>

namespace velmora {

void WindowHandOver::Post(std::function<void()> procedure)
{
    const std::lock_guard lock(mutex_);
    queue_.push_back(std::move(procedure));
    // One message wakes the window for everything queued until it runs. A
    // window already gone takes no message: what is queued is dropped with it.
    if (!std::exchange(posted_, true) && !::PostMessageW(window_, kMessage, 0, 0))
        posted_ = false;
}

void WindowHandOver::Drain()
{
    std::deque<std::function<void()>> ready;
    {
        const std::lock_guard lock(mutex_);
        ready.swap(queue_);
        posted_ = false;
    }
    // A box shown here runs a modal loop that may drain again: later
    // procedures would run before the rest of these, so it is shown after.
    std::exception_ptr firstError;
    for (const std::function<void()> &procedure : ready) {
        try {
            procedure();
        } catch (...) {
            if (!firstError)
                firstError = std::current_exception();
        }
    }
    if (firstError)
        ReportError(window_, firstError);
}

} // namespace velmora
