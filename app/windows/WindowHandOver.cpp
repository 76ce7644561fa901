#include "WindowHandOver.h"

#include <utility>

namespace velmora {

WindowHandOver::~WindowHandOver()
{
    Close();
}

void WindowHandOver::Synchronize(const std::function<void()> &procedure)
{
    auto call = std::make_shared<PendingCall>();
    call->procedure = &procedure;
    std::unique_lock lock(mutex_);
    if (closed_)
        throw HandOverClosed{};
    queue_.push_back(call);
    if (!std::exchange(posted_, true) && !::PostMessageW(window_, kMessage, 0, 0)) {
        // The window is gone or its queue is full: nobody will run this.
        queue_.pop_back();
        posted_ = false;
        throw HandOverClosed{};
    }
    doneChanged_.wait(lock, [&] { return call->done; });
    if (call->error)
        std::rethrow_exception(call->error);
}

void WindowHandOver::Drain()
{
    for (;;) {
        std::shared_ptr<PendingCall> call;
        {
            const std::lock_guard lock(mutex_);
            if (queue_.empty()) {
                posted_ = false;
                return;
            }
            call = std::move(queue_.front());
            queue_.pop_front();
        }
        try {
            (*call->procedure)();
        } catch (...) {
            call->error = std::current_exception();
        }
        {
            const std::lock_guard lock(mutex_);
            call->done = true;
        }
        doneChanged_.notify_all();
    }
}

void WindowHandOver::Close()
{
    {
        const std::lock_guard lock(mutex_);
        closed_ = true;
        for (const std::shared_ptr<PendingCall> &call : queue_) {
            call->error = std::make_exception_ptr(HandOverClosed{});
            call->done = true;
        }
        queue_.clear();
    }
    doneChanged_.notify_all();
}

} // namespace velmora
