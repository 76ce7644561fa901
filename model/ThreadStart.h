#pragma once

#include <functional>
#include <thread>

namespace velmora {

// Starts `work` on a new thread. Raises std::system_error when the system
// cannot create one.
std::thread StartThread(std::function<void()> work);

// For tests: while an instance lives, threads are started its way (one
// that fails, say); the system's way comes back after.
class ScopedThreadStarter {
public:
    using Starter = std::function<std::thread(std::function<void()>)>;
    explicit ScopedThreadStarter(Starter starter);
    ~ScopedThreadStarter();
    ScopedThreadStarter(const ScopedThreadStarter &) = delete;
    ScopedThreadStarter &operator=(const ScopedThreadStarter &) = delete;

private:
    Starter previous_;
};

} // namespace velmora
