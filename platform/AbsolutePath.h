#pragma once

#include <string>
#include <string_view>

namespace velmora::platform {

// The folder this process was started in (or has moved to since); empty
// when it cannot be told.
std::u16string CurrentFolder();

// Whether a path says where it is from the root: on Windows with a drive
// ("C:\\", and "C:" alone) or from a root ("\\\\server\\share", "\\\\?\\", "\\folder").
bool IsAbsolutePath(std::u16string_view path) noexcept;

// A relative path made absolute from `base` (the current folder when not
// given), its characters as they are: nothing is resolved or trimmed, so
// that it names exactly what it named here. An absolute path, or a path
// when there is no base, comes back as it is.
std::u16string MadeAbsolute(std::u16string_view path, std::u16string_view base);
std::u16string MadeAbsolute(std::u16string_view path);

// A folder given as a root (of a watch), so that every spelling of one
// folder is one path: on Windows made absolute with the host's own
// separators ("C:/x/bg" is "C:\x\bg"), a drive-relative "C:x" made full
// from that drive's current folder and a root-relative "\x" put on the
// current folder's drive; nothing else in it changes (no "." or ".."
// resolved, no trailing dot or blank trimmed, a "\\?\" path as it is).
// On Linux a path has one spelling of its separators: as it is.
std::u16string RootPath(std::u16string_view path);

} // namespace velmora::platform
