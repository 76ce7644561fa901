#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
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

    void QueueTaking()
    {
        mainThread_.Post([state = state_] {
            Value gathered;
            {
                const std::lock_guard lock(state->mutex);
                gathered = std::exchange(state->value, Value{});
                state->changed = false;
                state->queued = false;
            }
            state->take(gathered);
        });
    }

    MainThreadCaller &mainThread_;
    const std::chrono::steady_clock::duration interval_;
    // The worker's own.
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
