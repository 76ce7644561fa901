/*
 * Keeps the last error code per thread, so threads never overwrite each other's.
 */
#include "platform/LastError.h"

namespace velmora::platform {

namespace {
thread_local std::uint32_t tLastError = kErrorSuccess;
}

std::uint32_t GetLastError() noexcept
{
    return tLastError;
}

void SetLastError(std::uint32_t code) noexcept
{
    tLastError = code;
}

} // namespace velmora::platform
