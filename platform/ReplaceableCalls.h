#pragma once

#include <atomic>
#include <memory>
#include <utility>

namespace velmora::platform {

// A table of the system calls a service makes, in one place, so that a test
// can put another in the way of any of them: to fail it, or to change the
// file system between a check and a move. Each use holds the table it got,
// so a test may swap tables while a rename runs on another thread.
template <typename Calls, Calls (*Real)()>
class ReplaceableCalls {
public:
    static std::shared_ptr<const Calls> Current()
    {
        return Slot().load(std::memory_order_acquire);
    }

    // While an instance lives, its calls are in force; the previous ones come back after.
    class Scoped {
    public:
        explicit Scoped(Calls replacement)
            : previous_(Slot().exchange(std::make_shared<const Calls>(std::move(replacement)),
                                        std::memory_order_acq_rel))
        {
        }
        ~Scoped() { Slot().store(std::move(previous_), std::memory_order_release); }
        Scoped(const Scoped &) = delete;
        Scoped &operator=(const Scoped &) = delete;

    private:
        std::shared_ptr<const Calls> previous_;
    };

private:
    static std::atomic<std::shared_ptr<const Calls>> &Slot()
    {
        static std::atomic<std::shared_ptr<const Calls>> calls{std::make_shared<const Calls>(Real())};
        return calls;
    }
};

} // namespace velmora::platform
