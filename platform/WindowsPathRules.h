#pragma once

#include <string>
#include <string_view>

// Windows path rules: "\" and "/" separate, ":" ends a drive, blanks around
// a path are trimmed before it is split.
namespace velmora::platform::windows {

inline constexpr std::size_t kMaxPath = 260;

// U+0000 to U+001F, '"', '<', '>' and '|'.
bool IsForbiddenCharacter(char16_t c) noexcept;

// Checks (too long, empty or blank, forbidden character) and then the part
// before the last separator, as the system's run-time library splits it.
std::u16string_view DirectoryPart(std::u16string_view path);
// The text after the last "\", "/" or ":".
std::u16string_view NamePart(std::u16string_view path);
std::u16string Join(std::u16string_view directory, std::u16string_view name);

} // namespace velmora::platform::windows
