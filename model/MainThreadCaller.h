#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <utility>

namespace velmora {

// What a window lends a worker: the hand-over of procedures to the window's
// main thread. `Post` queues a procedure and returns at once, so the worker
// never waits for the window; the procedures run there one by one, in the
// order they were posted. What is still queued when the window goes is
// dropped, never run. A procedure that raises on the main thread goes to the
// window's error box.
class MainThreadCaller {
public:
    virtual ~MainThreadCaller() = default;
    virtual void Post(std::function<void()> procedure) = 0;
    // The least time between two showings of what a worker changes often
    // (see PostedGathered): a window shows no more than a frame's worth, and
    // a worker that wakes it for every change only slows both down. None
    // unless the window says so.
    virtual std::chrono::steady_clock::duration ShowingInterval() const noexcept { return {}; }
};

// Posts the procedure `make` makes, made and posted again while memory runs
// short (a queue that cannot grow, say): up to `tries` times, or until it is
// posted when `tries` is 0. What a worker must tell (an entry's outcome,
// its end) is never dropped for a moment without memory.
template <typename Make>
void PostRetrying(MainThreadCaller &mainThread, const Make &make, int tries = 0)
{
    for (int attempt = 1;; ++attempt) {
        try {
            mainThread.Post(make());
            return;
        } catch (const std::bad_alloc &) {
            if (tries > 0 && attempt >= tries)
                throw;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// What the worker gathers often and the window takes now and then, such as
// how far a run has got and what it renamed: each change is made to the
// gathered value; a taking is queued when none is and the window's showing
// interval has passed since the last, and it takes everything gathered
// until it runs (the value then starts again from Value{}). Flush() queues
// a taking of what is left: a worker calls it before it posts its end, so
// that the last change is always shown, before the end.
template <typename Value>
class PostedGathered {
public:
    PostedGathered(MainThreadCaller &mainThread, std::function<void(Value &)> take)
        : mainThread_(mainThread), interval_(mainThread.ShowingInterval()), state_(std::make_shared<State>())
    {
        state_->take = std::move(take);
    }

    template <typename Change>
    void Gather(const Change &change)
    {
        {
            const std::lock_guard lock(state_->mutex);
            change(state_->value);
            state_->changed = true;
            if (state_->queued)
                return;
            const auto now = std::chrono::steady_clock::now();
            if (queuedOnce_ && now - lastQueued_ < interval_)
                return;
            queuedOnce_ = true;
            lastQueued_ = now;
            state_->queued = true;
        }
        QueueTaking();
    }

    void Flush()
    {
        {
            const std::lock_guard lock(state_->mutex);
            if (!state_->changed || state_->queued)
                return;
            state_->queued = true;
        }
        QueueTaking();
    }

private:
    // Shared with the queued taking, which may outlive the worker's side.
    struct State {
        std::mutex mutex;
        Value value{};
        bool changed = false;
        bool queued = false;
        std::function<void(Value &)> take;
    };

    // What is gathered stays gathered until a taking is queued: one that
    // could not be is not counted as queued.
    void QueueTaking()
    {
        try {
            PostRetrying(
                mainThread_,
                [this] {
                    return [state = state_] {
                        Value gathered;
                        {
                            const std::lock_guard lock(state->mutex);
                            gathered = std::exchange(state->value, Value{});
                            state->changed = false;
                            state->queued = false;
                        }
                        state->take(gathered);
                    };
                },
                100);
        } catch (...) {
            const std::lock_guard lock(state_->mutex);
            state_->queued = false;
            throw;
        }
    }

    MainThreadCaller &mainThread_;
    const std::chrono::steady_clock::duration interval_;
    // When a taking was last queued: read and written under the state's
    // mutex, by whichever thread gathers (a run's two movers both may).
    bool queuedOnce_ = false;
    std::chrono::steady_clock::time_point lastQueued_{};
    std::shared_ptr<State> state_;
};

// A value the worker changes often and the window shows now and then, such
// as a walk's counts: the same hand-over, showing the latest value.
template <typename Value>
class PostedLatest {
public:
    PostedLatest(MainThreadCaller &mainThread, std::function<void(const Value &)> show)
        : latest_(mainThread, [show = std::move(show)](Latest &latest) { show(latest.value); })
    {
    }

    void Update(const Value &value)
    {
        latest_.Gather([&value](Latest &latest) { latest.value = value; });
    }
    void Flush() { latest_.Flush(); }

private:
    struct Latest {
        Value value{};
    };
    PostedGathered<Latest> latest_;
};

} // namespace velmora
