#pragma once

#include <atomic>
#include <functional>
#include <thread>

namespace velmora {

// The thread of a run or a walk, owned by it: started once, asked to stop
// between two steps of its work, and joined when its owner goes, never
// detached. Declared last in its owner, so that it is joined before anything
// else of the owner's goes.
class OwnedThread {
public:
    OwnedThread() = default;
    ~OwnedThread();
    OwnedThread(const OwnedThread &) = delete;
    OwnedThread &operator=(const OwnedThread &) = delete;

    // Raises std::system_error when no thread can be started.
    void Start(std::function<void()> work);
    void RequestStop() noexcept { stop_.store(true, std::memory_order_relaxed); }
    bool StopRequested() const noexcept { return stop_.load(std::memory_order_relaxed); }
    const std::atomic<bool> &StopFlag() const noexcept { return stop_; }

private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

} // namespace velmora
