#pragma once

#include <functional>

namespace velmora {

// What a window lends a rename run: the synchronous hand-over of a
// procedure to the window's main thread. `Synchronize` returns once the
// procedure has run there and raises again what it raised. When the window
// is going away, it raises `HandOverClosed` instead of waiting.
class MainThreadCaller {
public:
    virtual ~MainThreadCaller() = default;
    virtual void Synchronize(const std::function<void()> &procedure) = 0;
};

// Deliberately not a std::exception: it is no entry's failure, and it ends
// the run instead of being logged.
struct HandOverClosed {};

} // namespace velmora
