#pragma once

#include "platform/Replaceable.h"

#include <functional>

namespace velmora {

// Where the errors that leave a window handler go: the window's error box,
// unless a test has put another handler in its place for the life of a
// scope. One route a window, for its own kind of owner and message.
template <typename Owner, typename Message, void (*ShowBox)(Owner, const Message &)>
class ErrorBoxRoute {
public:
    using Handler = std::function<void(Owner owner, const Message &message)>;

    static Handler TheBox() { return ShowBox; }
    using Handlers = platform::Replaceable<Handler, &ErrorBoxRoute::TheBox>;

    static void Report(Owner owner, const Message &message) { (*Handlers::Current())(owner, message); }

    // While an instance lives, errors go to its handler; the previous one comes back after.
    using Scoped = typename Handlers::Scoped;
};

} // namespace velmora
