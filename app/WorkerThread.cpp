/*
 * Sends work through one swappable starter, which by default runs it on a new thread.
 */
#include "WorkerThread.h"

#include <thread>
#include <utility>

namespace velmora {

namespace {

ThreadStarter &CurrentStarter()
{
    // Detached at once, because destroying a joinable std::thread calls std::terminate.
    static ThreadStarter starter = [](std::function<void()> work) { std::thread(std::move(work)).detach(); };
    return starter;
}

} // namespace

void StartDetachedThread(std::function<void()> work)
{
    CurrentStarter()(std::move(work));
}

ThreadStarter SetThreadStarter(ThreadStarter starter)
{
    return std::exchange(CurrentStarter(), std::move(starter));
}

} // namespace velmora
