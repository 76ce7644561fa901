#pragma once

#include <string>
#include <string_view>

namespace velmora::platform {

// The one pair of conversions between our UTF-16 paths and the bytes the
// file system takes (UTF-8). A path with U+0000 or an unpaired surrogate has
// no exact encoding and is refused with EArgumentException, so that no path
// is ever turned into another one on its way to the system.
std::string ToFileSystemPath(std::u16string_view path);
// Bytes that are not UTF-8 become U+FFFD.
std::u16string FromFileSystemPath(std::string_view bytes);

} // namespace velmora::platform
