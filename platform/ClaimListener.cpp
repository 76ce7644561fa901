#include "FileOperations.h"

#include <utility>

namespace velmora::platform {

namespace {

thread_local ClaimListener *tListener = nullptr;

} // namespace

ClaimListener::ClaimListener(std::function<void(std::u16string_view path)> told)
    : told_(std::move(told)), outer_(tListener)
{
    tListener = this;
}

ClaimListener::~ClaimListener()
{
    tListener = outer_;
}

void ClaimListener::Claiming(std::u16string_view path)
{
    if (tListener && tListener->told_)
        tListener->told_(path);
}

} // namespace velmora::platform
