#pragma once

#include "model/MainThreadCaller.h"

#include <chrono>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace velmora::test {

// The "main thread" of a session's test is the test's own: it runs what
// was posted when it drains.
class QueuedCaller final : public MainThreadCaller {
public:
    void Post(std::function<void()> procedure) override
    {
        const std::lock_guard lock(mutex_);
        queue_.push_back(std::move(procedure));
    }
    // Runs what is queued until `done` holds, or a few seconds have passed.
    bool DrainUntil(const std::function<bool()> &done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            std::deque<std::function<void()>> ready;
            {
                const std::lock_guard lock(mutex_);
                ready.swap(queue_);
            }
            for (auto &procedure : ready)
                procedure();
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

private:
    std::mutex mutex_;
    std::deque<std::function<void()>> queue_;
};

} // namespace velmora::test
