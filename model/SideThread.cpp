/*
 * Hands work to a second thread through a single slot, task_, with one condition variable
 * signalling both ways: filling the slot wakes the thread, emptying it wakes whoever waits.
 */
#include "SideThread.h"

#include "ThreadStart.h"

#include <system_error>
#include <utility>

namespace velmora {

SideThread::SideThread()
{
    try {
        thread_ = StartThread([this] { Work(); });
    } catch (const std::system_error &) {
        // Started() tells: the worker does all of the work itself.
    }
}

SideThread::~SideThread()
{
    if (!thread_.joinable())
        return;
    Wait();
    {
        const std::lock_guard lock(mutex_);
        ending_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void SideThread::Run(std::function<void()> task)
{
    {
        const std::lock_guard lock(mutex_);
        task_ = std::move(task);
    }
    changed_.notify_all();
}

void SideThread::Wait()
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !task_; });
}

void SideThread::Work()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return task_ || ending_; });
        if (!task_)
            return;
        // Unlocked while the task runs, so that Wait() can take the mutex and sleep; task_ stays
        // set meanwhile, which holds Wait() back until the work is done.
        lock.unlock();
        task_();
        lock.lock();
        task_ = nullptr;
        changed_.notify_all();
    }
}

} // namespace velmora
