#pragma once

#include <functional>
#include <utility>

namespace velmora {

// Where the errors that leave a window handler go: the window's error box,
// unless a test has put another handler in its place for the life of a
// scope. One route a window, for its own kind of owner and message.
template <typename Owner, typename Message, void (*ShowBox)(Owner, const Message &)>
class ErrorBoxRoute {
public:
    using Handler = std::function<void(Owner owner, const Message &message)>;

    static void Report(Owner owner, const Message &message) { Current()(owner, message); }

    // While an instance lives, errors go to its handler; the previous one comes back after.
    class Scoped {
    public:
        explicit Scoped(Handler handler) : previous_(std::exchange(Current(), std::move(handler))) {}
        ~Scoped() { Current() = std::move(previous_); }
        Scoped(const Scoped &) = delete;
        Scoped &operator=(const Scoped &) = delete;

    private:
        Handler previous_;
    };

private:
    static Handler &Current()
    {
        static Handler handler = ShowBox;
        return handler;
    }
};

} // namespace velmora
