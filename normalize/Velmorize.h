#pragma once

#include <string>
#include <string_view>

namespace velmora {

// One file or folder name (the last component of a path) in NFC, or the name
// unchanged when it cannot be normalized. Only std::bad_alloc escapes.
std::u16string NormalizeFileName(std::u16string_view Name);

// The CJK compatibility ideographs (U+F900-U+FAFF, U+2F800-U+2FA1F). NFC
// turns most of them into their unified twins (神 U+FA19 into 神 U+795E),
// which can change how a person's or a place's name is drawn; no Mac
// writes them decomposed.
constexpr bool IsCjkCompatibilityIdeograph(char32_t c) noexcept
{
    return (c >= 0xF900 && c <= 0xFAFF) || (c >= 0x2F800 && c <= 0x2FA1F);
}

// The same, with `KeepCjkCompatibility`: every other part of the name in
// NFC, and the CJK compatibility ideographs as written.
std::u16string NormalizeFileName(std::u16string_view Name, bool KeepCjkCompatibility);

// Whether NFC changes one of the name's CJK compatibility ideographs.
bool NfcChangesCjkCompatibility(std::u16string_view Name);

} // namespace velmora
