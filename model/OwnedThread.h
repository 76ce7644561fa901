#pragma once

#include "platform/Replaceable.h"

#include <atomic>
#include <functional>
#include <thread>

namespace velmora {

// The thread of a run or a walk, owned by it: started once, asked to stop
// between two steps of its work, and joined when it goes, never detached.
// Its work reads its owner's members, so it must be joined before they go:
// declared after them (the runs and the walk declare it last), or ended by
// the owner's destructor first (the session resets its threads itself).
class OwnedThread {
public:
    OwnedThread() = default;
    ~OwnedThread();
    OwnedThread(const OwnedThread &) = delete;
    OwnedThread &operator=(const OwnedThread &) = delete;

    // Raises std::system_error when no thread can be started.
    void Start(std::function<void()> work);
    void RequestStop() noexcept;
    bool StopRequested() const noexcept { return stop_.load(std::memory_order_relaxed); }
    const std::atomic<bool> &StopFlag() const noexcept { return stop_; }

private:
    std::atomic<bool> stop_{false};
    std::atomic<bool> working_{false};
    std::thread thread_;
};

// For tests: told each time a thread whose work is still under way is asked
// to stop, on the thread that asks, once the stop flag is set. A test that
// must act only after a stop (let a held rename go, say) waits for it here
// instead of guessing a time. Nothing is told unless a test listens.
using StopListener = std::function<void()>;
StopListener NoStopListener();
using StopListeners = platform::Replaceable<StopListener, &NoStopListener>;
using ScopedStopListener = StopListeners::Scoped;

} // namespace velmora
