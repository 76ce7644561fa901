#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

namespace velmora::platform {

// True when every surrogate in the text is half of a pair. Inline, since
// every path and every name goes through it.
inline bool IsWellFormedUtf16(std::u16string_view text) noexcept
{
    // Most text holds no surrogate at all. This first scan has no early exit
    // and reduces to a minimum, so that the compiler can vectorize it: a
    // surrogate makes (c & 0xF800) ^ 0xD800 zero.
    unsigned smallest = 0xFFFF;
    for (const char16_t c : text)
        smallest = std::min(smallest, (static_cast<unsigned>(c) & 0xF800U) ^ 0xD800U);
    if (smallest != 0)
        return true;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if ((c & 0xF800U) != 0xD800U)
            continue;
        if ((c & 0xFC00U) == 0xD800U && i + 1 < text.size() && (text[i + 1] & 0xFC00U) == 0xDC00U) {
            ++i;
            continue;
        }
        return false;
    }
    return true;
}

// Bytes of the UTF-8 form; an unpaired surrogate counts as three.
std::size_t Utf8Length(std::u16string_view text) noexcept;

// For display and diagnostics: unpaired surrogates become U+FFFD, and
// malformed UTF-8 bytes become U+FFFD. Paths go through the file-system
// encoding instead, which refuses what it cannot encode exactly.
std::string Utf16ToUtf8Lossy(std::u16string_view text);
std::u16string Utf8ToUtf16Lossy(std::string_view bytes);

} // namespace velmora::platform
