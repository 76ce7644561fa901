/*
 * Starts threads through whichever starter is current at the call, by default a plain std::thread.
 */
#include "ThreadStart.h"

#include <utility>

namespace velmora {

ThreadStarter SystemThreadStarter()
{
    return [](std::function<void()> work) { return std::thread(std::move(work)); };
}

std::thread StartThread(std::function<void()> work)
{
    return (*ThreadStarters::Current())(std::move(work));
}

} // namespace velmora
