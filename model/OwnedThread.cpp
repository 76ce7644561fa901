/*
 * Runs work on a thread that its owner can ask to stop; the destructor asks and then joins, so it
 * waits until the work has returned.
 */
#include "OwnedThread.h"

#include "ThreadStart.h"

namespace velmora {

OwnedThread::~OwnedThread()
{
    RequestStop();
    if (thread_.joinable())
        thread_.join();
}

void OwnedThread::Start(std::function<void()> work)
{
    // Set before the thread starts, since short work could otherwise clear it first and leave it
    // true.
    working_.store(true, std::memory_order_release);
    try {
        thread_ = StartThread([this, work = std::move(work)] {
            work();
            working_.store(false, std::memory_order_release);
        });
    } catch (...) {
        working_.store(false, std::memory_order_release);
        throw;
    }
}

void OwnedThread::RequestStop() noexcept
{
    stop_.store(true, std::memory_order_relaxed);
    if (!working_.load(std::memory_order_acquire))
        return;
    if (const std::shared_ptr<const StopListener> listener = StopListeners::Current(); *listener)
        (*listener)();
}

StopListener NoStopListener()
{
    return {};
}

} // namespace velmora
