#pragma once

#include <functional>
#include <string>
#include <string_view>

// Windows path rules: "\" and "/" separate, ":" ends a drive, blanks around
// a path are trimmed before it is split.
namespace velmora::platform::windows {

inline constexpr std::size_t kMaxPath = 260;
// The longest folder a folder move takes is shorter: room for a file name.
inline constexpr std::size_t kMaxFolderPath = 248;

// U+0000 to U+001F, '"', '<', '>' and '|'.
bool IsForbiddenCharacter(char16_t c) noexcept;

// Checks (too long, empty or blank, forbidden character) and then the part
// before the last separator, as the system's run-time library splits it.
std::u16string_view DirectoryPart(std::u16string_view path);
// The text after the last "\", "/" or ":".
std::u16string_view NamePart(std::u16string_view path);
std::u16string Join(std::u16string_view directory, std::u16string_view name);

// The checks a move makes on a full path, in the system's order: `limit` or
// more code units, a ":" other than the one after a drive letter, empty or
// blank, a forbidden character. A path with the "\\?\" prefix is checked
// after it and has no length limit.
void CheckMovePath(std::u16string_view fullPath, std::size_t limit);
// The root of a full path: its drive with the separator ("C:\"), or the
// server and share of a network path ("\\server\share"); empty when it has none.
std::u16string_view RootOf(std::u16string_view fullPath) noexcept;
// The folder that holds what a full path names, with its separator kept
// ("C:\Data\"), or the path itself when it names a root.
std::u16string_view ContainingFolder(std::u16string_view fullPath) noexcept;

// The full path of `path` as the system expands it, but with every name
// kept exactly: "/" becomes "\", repeated separators collapse, "." and ".."
// are resolved, and a trailing dot or blank stays, where the system's own
// expansion would trim it and so name another file. What a relative path
// leaves open (the current folder, or that of a drive) comes from `expand`,
// the system's expansion of "." or of "C:". A path already in the extended
// form, or a device path ("\\.\"), is kept as it is.
std::u16string FullPathOf(std::u16string_view path,
                          const std::function<std::u16string(std::u16string_view)> &expand);

// The extended form of a full path ("\\?\C:\dir\name",
// "\\?\UNC\server\share\name"): the system takes the name exactly as
// written, trims nothing, and takes no "NUL" or "AUX" for a device.
std::u16string ExtendedPath(std::u16string_view fullPath);

} // namespace velmora::platform::windows
