#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velmora {

// The wide-string type of the normalization routines: UTF-16, counted, and
// always followed by one U+0000 past its last code unit.
using WideString = std::u16string;

// Brings Src into the Unicode normalization form that Form names (1 NFC,
// 2 NFD, 5 NFKC, 6 NFKD) through the system's normalization service, or its
// string folding when the service is missing. Dest is emptied first, so it
// must be another variable than Src. Returns false on failure; Dest is then
// not to be used. Only std::bad_alloc escapes.
bool NormalizeUnicodeText(std::u16string_view Src, WideString &Dest, std::uint8_t Form);

} // namespace velmora
