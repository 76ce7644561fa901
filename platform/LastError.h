#pragma once

#include <cstdint>

namespace velmora::platform {

// The calling thread's last-error code, as the Windows services report it.
// Each thread has its own, so calls on different threads never disturb each other.
std::uint32_t GetLastError() noexcept;
void SetLastError(std::uint32_t code) noexcept;

// The Windows error codes that our stand-ins report.
inline constexpr std::uint32_t kErrorSuccess = 0;
inline constexpr std::uint32_t kErrorNotEnoughMemory = 8;
inline constexpr std::uint32_t kErrorInvalidParameter = 87;
inline constexpr std::uint32_t kErrorInsufficientBuffer = 122;
inline constexpr std::uint32_t kErrorModNotFound = 126;
inline constexpr std::uint32_t kErrorProcNotFound = 127;
inline constexpr std::uint32_t kErrorInvalidFlags = 1004;
inline constexpr std::uint32_t kErrorNoUnicodeTranslation = 1113;

} // namespace velmora::platform
