#pragma once

#include <atomic>
#include <memory>
#include <utility>

namespace velmora::platform {

// The one way a test puts something in the place of a service the program
// uses: the system calls of the file operations (to fail one, or to change
// the file system between a check and a move), the start of a thread, the
// error box. `Real` makes the program's own. Each use holds what it got, so
// a test may replace it while another thread uses it.
template <typename Calls, Calls (*Real)()>
class Replaceable {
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
