#pragma once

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
};

// A value the worker changes often and the window shows now and then, such
// as how far a run has got: at most one showing is queued at a time, and it
// shows the latest value when it runs. A procedure posted after the last
// change runs after that showing.
template <typename Value>
class PostedLatest {
public:
    PostedLatest(MainThreadCaller &mainThread, std::function<void(const Value &)> show)
        : mainThread_(mainThread), state_(std::make_shared<State>())
    {
        state_->show = std::move(show);
    }

    void Update(const Value &value)
    {
        {
            const std::lock_guard lock(state_->mutex);
            state_->value = value;
            if (std::exchange(state_->queued, true))
                return;
        }
        mainThread_.Post([state = state_] {
            Value latest;
            {
                const std::lock_guard lock(state->mutex);
                latest = state->value;
                state->queued = false;
            }
            state->show(latest);
        });
    }

private:
    // Shared with the queued showing, which may outlive the worker's side.
    struct State {
        std::mutex mutex;
        Value value{};
        bool queued = false;
        std::function<void(const Value &)> show;
    };

    MainThreadCaller &mainThread_;
    std::shared_ptr<State> state_;
};

// What the worker gathers often and the window takes now and then, such as
// the entries a run has renamed: each change is made to the gathered value,
// at most one taking is queued at a time, and it takes everything gathered
// since the last one (the value then starts again from Value{}). A
// procedure posted after the last change runs after that taking.
template <typename Value>
class PostedGathered {
public:
    PostedGathered(MainThreadCaller &mainThread, std::function<void(Value &)> take)
        : mainThread_(mainThread), state_(std::make_shared<State>())
    {
        state_->take = std::move(take);
    }

    template <typename Change>
    void Gather(const Change &change)
    {
        {
            const std::lock_guard lock(state_->mutex);
            change(state_->value);
            if (std::exchange(state_->queued, true))
                return;
        }
        mainThread_.Post([state = state_] {
            Value gathered;
            {
                const std::lock_guard lock(state->mutex);
                gathered = std::exchange(state->value, Value{});
                state->queued = false;
            }
            state->take(gathered);
        });
    }

private:
    struct State {
        std::mutex mutex;
        Value value{};
        bool queued = false;
        std::function<void(Value &)> take;
    };

    MainThreadCaller &mainThread_;
    std::shared_ptr<State> state_;
};

} // namespace velmora
