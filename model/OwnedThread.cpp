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
    thread_ = StartThread(std::move(work));
}

} // namespace velmora
