#pragma once

#include "model/MainThreadCaller.h"

#include <windows.h>

#include <chrono>
#include <deque>
#include <functional>
#include <mutex>

namespace velmora {

// The hand-over from a worker thread to the window's thread: the worker
// queues a procedure, posts the window a message when none is on its way,
// and goes on; the window runs what is queued, in order, when the message
// arrives. An error a procedure raises goes to the window's error box. What
// is queued when the window goes is dropped: the window joins its workers
// before that, so none can post meanwhile.
class WindowHandOver final : public MainThreadCaller {
public:
    // The message the window passes to Drain.
    static constexpr UINT kMessage = WM_APP + 1;

    explicit WindowHandOver(HWND window) noexcept : window_(window) {}
    WindowHandOver(const WindowHandOver &) = delete;
    WindowHandOver &operator=(const WindowHandOver &) = delete;

    // Called on any thread.
    void Post(std::function<void()> procedure) override;
    // A frame: what a worker changes often is shown no more often than the screen shows it.
    std::chrono::steady_clock::duration ShowingInterval() const noexcept override
    {
        return std::chrono::milliseconds(16);
    }
    // On the window's thread, when kMessage arrives: runs what is queued.
    void Drain();

private:
    HWND window_;
    std::mutex mutex_;
    std::deque<std::function<void()>> queue_;
    bool posted_ = false;
};

} // namespace velmora
