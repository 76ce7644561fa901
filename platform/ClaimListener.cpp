/*
 * Each thread's listeners nest through outer_, and only the innermost is told of a claim.
 */
#include "FileOperations.h"

#include <utility>

namespace velmora::platform {

namespace {

thread_local ClaimListener *tListener = nullptr;

} // namespace

ClaimListener::ClaimListener(Told told)
    : told_(std::move(told)), outer_(tListener)
{
    tListener = this;
}

ClaimListener::~ClaimListener()
{
    // Listeners must end in reverse order, on their own thread, or tListener dangles.
    tListener = outer_;
}

bool ClaimListener::Claimed(std::u16string_view path, const ObjectIdentity &made, std::optional<std::int64_t> mark)
{
    if (tListener && tListener->told_)
        return tListener->told_(path, made, mark);
    // With nobody to tell, the claim counts as recorded.
    return true;
}

} // namespace velmora::platform
