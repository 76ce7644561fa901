#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace velmora {

// A second thread that a worker hands one task at a time and then waits
// for, so that both threads work on one step at once. Should the system
// refuse the thread, Started() is false and nothing may be handed over.
class SideThread {
public:
    SideThread();
    // Waits for the task in hand, then ends the thread and joins it.
    ~SideThread();
    SideThread(const SideThread &) = delete;
    SideThread &operator=(const SideThread &) = delete;

    bool Started() const noexcept { return thread_.joinable(); }
    // Runs `task` there; it must not raise. One task at a time: Wait()
    // before the next.
    void Run(std::function<void()> task);
    // Returns once the task handed over last has returned.
    void Wait();

private:
    void Work();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::function<void()> task_;  // guarded by mutex_; empty when none is in hand
    bool ending_ = false;         // guarded by mutex_
    std::thread thread_;
};

} // namespace velmora
