#pragma once

#include <string>
#include <string_view>

namespace velmora {

// One file or folder name (the last component of a path) in NFC, or the name
// unchanged when it cannot be normalized. Only std::bad_alloc escapes.
std::u16string NormalizeFileName(std::u16string_view Name);

} // namespace velmora
