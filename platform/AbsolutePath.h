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

} // namespace velmora::platform
