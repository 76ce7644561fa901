#pragma once

#include "platform/ObjectIdentity.h"

#include <optional>
#include <string>
#include <string_view>

// The paths every Windows file call is given, and what they name.
namespace velmora::platform::windows {

// The full path with every name exactly as chosen (see FullPathOf). Raises
// ENotSupportedException with the system's text when the system's own
// expansion reports an error.
std::u16string FullPath(std::u16string_view path);

// A full path in the extended form, as the wide string the calls take.
std::wstring Extended(std::u16string_view fullPath);

// What an extended path names, a link as the link unless `followLinks`.
std::optional<ObjectIdentity> IdentityAt(const std::wstring &extended, bool followLinks);

} // namespace velmora::platform::windows
