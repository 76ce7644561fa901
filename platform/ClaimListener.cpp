/*
 * Listeners nest per thread: each constructor saves the current one and takes its place, the
 * destructor puts it back, so lifetimes must nest, and Claimed reaches only the innermost.
 */
#include "FileOperations.h"

#include <utility>

namespace velmora::platform {

namespace {

thread_local ClaimListener *tListener = nullptr;

} // namespace

ClaimListener::ClaimListener(std::function<void(std::u16string_view path, const ObjectIdentity &made)> told)
    : told_(std::move(told)), outer_(tListener)
{
    tListener = this;
}

ClaimListener::~ClaimListener()
{
    tListener = outer_;
}

void ClaimListener::Claimed(std::u16string_view path, const ObjectIdentity &made)
{
    if (tListener && tListener->told_)
        tListener->told_(path, made);
}

} // namespace velmora::platform
