#pragma once

#include "model/MainThreadCaller.h"

#include <windows.h>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

namespace velmora {

// The synchronous hand-over from a worker thread to the window's thread:
// the worker queues a procedure and posts the window a message, the window
// runs what is queued when the message arrives, and the worker goes on only
// once its procedure has run. An error the procedure raises on the main
// thread is raised again on the worker.
//
// A mutex and a condition variable, not std::atomic::wait: where there is no
// futex, as on Windows, GCC 12's atomic waits can miss a wake-up.
class WindowHandOver final : public MainThreadCaller {
public:
    // The message the window passes to Drain.
    static constexpr UINT kMessage = WM_APP + 1;

    explicit WindowHandOver(HWND window) noexcept : window_(window) {}
    ~WindowHandOver() override;
    WindowHandOver(const WindowHandOver &) = delete;
    WindowHandOver &operator=(const WindowHandOver &) = delete;

    // Called on the worker. Raises HandOverClosed once Close has been called.
    void Synchronize(const std::function<void()> &procedure) override;
    // On the window's thread, when kMessage arrives: runs what is queued.
    void Drain();
    // On the window's thread, when the window goes: every waiting hand-over
    // and every later one raise HandOverClosed on the worker instead.
    void Close();

private:
    struct PendingCall {
        const std::function<void()> *procedure = nullptr;
        std::exception_ptr error;
        bool done = false;
    };

    HWND window_;
    std::mutex mutex_;
    std::condition_variable doneChanged_;
    std::deque<std::shared_ptr<PendingCall>> queue_;
    bool posted_ = false;
    bool closed_ = false;
};

} // namespace velmora
