#pragma once

#include <atomic>
#include <cstdint>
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

    // The same, as this thread last took it: for calls made often from
    // several threads at once, which would otherwise all count their uses
    // of the one shared object. It is taken again once a replacement comes
    // or goes; the one taken before stays alive until the next such change,
    // so that a call under way through it may finish.
    static const std::shared_ptr<const Calls> &InThisThread()
    {
        struct Taken {
            std::uint64_t generation = 0;
            std::shared_ptr<const Calls> calls;
            std::shared_ptr<const Calls> before;
        };
        thread_local Taken taken;
        const std::uint64_t now = Generation().load(std::memory_order_acquire);
        if (taken.generation != now || !taken.calls) {
            taken.before = std::exchange(taken.calls, Slot().load(std::memory_order_acquire));
            taken.generation = now;
        }
        return taken.calls;
    }

    // While an instance lives, its calls are in force; the previous ones come back after.
    class Scoped {
    public:
        explicit Scoped(Calls replacement)
            : previous_(Slot().exchange(std::make_shared<const Calls>(std::move(replacement)),
                                        std::memory_order_acq_rel))
        {
            Generation().fetch_add(1, std::memory_order_acq_rel);
        }
        ~Scoped()
        {
            Slot().store(std::move(previous_), std::memory_order_release);
            Generation().fetch_add(1, std::memory_order_acq_rel);
        }
        Scoped(const Scoped &) = delete;
        Scoped &operator=(const Scoped &) = delete;

    private:
        std::shared_ptr<const Calls> previous_;
    };

private:
    // Counts the replacements made and undone; starts at 1, so that a
    // thread's first use takes the calls.
    static std::atomic<std::uint64_t> &Generation()
    {
        static std::atomic<std::uint64_t> generation{1};
        return generation;
    }

    static std::atomic<std::shared_ptr<const Calls>> &Slot()
    {
        static std::atomic<std::shared_ptr<const Calls>> calls{std::make_shared<const Calls>(Real())};
        return calls;
    }
};

} // namespace velmora::platform
