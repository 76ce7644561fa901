/*
 * Reads and sets the calling thread's last error as plain std::uint32_t codes.
 */
#include "platform/LastError.h"

#include <windows.h>

namespace velmora::platform {

std::uint32_t GetLastError() noexcept
{
    return ::GetLastError();
}

void SetLastError(std::uint32_t code) noexcept
{
    ::SetLastError(code);
}

} // namespace velmora::platform
