#pragma once

#include "platform/Replaceable.h"

#include <functional>
#include <thread>

namespace velmora {

// How a thread is started: the system's way, unless a test has put another
// in its place (one that fails, say).
using ThreadStarter = std::function<std::thread(std::function<void()>)>;
ThreadStarter SystemThreadStarter();
using ThreadStarters = platform::Replaceable<ThreadStarter, &SystemThreadStarter>;

// Starts `work` on a new thread. Raises std::system_error when the system
// cannot create one.
std::thread StartThread(std::function<void()> work);

// For tests: while an instance lives, threads are started its way.
using ScopedThreadStarter = ThreadStarters::Scoped;

} // namespace velmora
