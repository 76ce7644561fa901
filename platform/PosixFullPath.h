#pragma once

#include <string>
#include <string_view>

namespace velmora::platform::posix {

// The absolute form of `path`: relative paths are taken against
// `currentDirectory`, "." and ".." are resolved as text (links are not
// followed), repeated "/" collapse, and a trailing "/" is kept.
// An empty path stays empty.
std::u16string ExpandFullPath(std::u16string_view path, std::u16string_view currentDirectory);

// The folder a full path lies in: the text before its last "/", or "/".
std::u16string_view ContainingFolder(std::u16string_view fullPath) noexcept;

} // namespace velmora::platform::posix
