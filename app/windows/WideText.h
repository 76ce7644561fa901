#pragma once

#include <string>
#include <string_view>

namespace velmora {

// Our UTF-16 text as the wide string the Windows calls take (the same
// code units: wchar_t is UTF-16 there).
inline std::wstring Wide(std::u16string_view text)
{
    return std::wstring(text.begin(), text.end());
}

} // namespace velmora
