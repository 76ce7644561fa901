#pragma once

#include <functional>

namespace velmora {

// Starts `work` on a new thread that belongs to itself and ends with it.
// Raises std::system_error when the system cannot create the thread.
void StartDetachedThread(std::function<void()> work);

// Tests put another way of starting threads in place (one that fails, say);
// returns the previous one.
using ThreadStarter = std::function<void(std::function<void()>)>;
ThreadStarter SetThreadStarter(ThreadStarter starter);

} // namespace velmora
