#include "ThreadStart.h"

#include <utility>

namespace velmora {

namespace {

ScopedThreadStarter::Starter &Current()
{
    static ScopedThreadStarter::Starter starter = [](std::function<void()> work) {
        return std::thread(std::move(work));
    };
    return starter;
}

} // namespace

std::thread StartThread(std::function<void()> work)
{
    return Current()(std::move(work));
}

ScopedThreadStarter::ScopedThreadStarter(Starter starter) : previous_(std::exchange(Current(), std::move(starter))) {}

ScopedThreadStarter::~ScopedThreadStarter()
{
    Current() = std::move(previous_);
}

} // namespace velmora
