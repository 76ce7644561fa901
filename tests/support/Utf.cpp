/*
 * Converts test text between UTF-8, UTF-16 and single code points, and spells it in ASCII for
 * failure messages.
 */
#include "support/Utf.h"

#include "platform/Utf16.h"

#include "platform/FileSystemEncoding.h"

#include <cstdio>
#include <stdexcept>

namespace velmora::test {

std::u16string U16(std::string_view utf8)
{
    // The strict decoder keeps each byte that is not UTF-8 as an escape.
    std::u16string out = platform::FromFileSystemPath(utf8);
    // An escape means the input held invalid bytes, so a mistyped literal throws instead of
    // becoming odd test data.
    if (platform::HasEscapedBytes(out))
        throw std::invalid_argument("test data is not UTF-8");
    return out;
}

std::string Escaped(std::u16string_view utf16)
{
    std::string out;
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        const char16_t c = utf16[i];
        // The backslash is escaped too, so a literal one cannot be mistaken for the start of an
        // escape. A surrogate pair comes out as two escapes.
        if (c < 0x20 || c > 0x7E || c == u'\\') {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\u%04X", static_cast<unsigned>(c));
            out += buffer;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

} // namespace velmora::test

namespace velmora::test {

std::u16string FromCodePoint(char32_t cp)
{
    if (cp < 0x10000)
        return std::u16string(1, static_cast<char16_t>(cp));
    // For U+1F600 the offset is 0xF600: its upper bits 0x3D give 0xD83D and its lower ten bits
    // 0x200 give 0xDE00.
    const char32_t offset = cp - 0x10000;
    return {static_cast<char16_t>(0xD800 + (offset >> 10)), static_cast<char16_t>(0xDC00 + (offset & 0x3FF))};
}

char32_t FirstCodePoint(std::u16string_view text)
{
    // Only the first unit is checked; the second is taken to be its low surrogate. Empty text
    // gives 0.
    if (text.size() >= 2 && text[0] >= 0xD800 && text[0] < 0xDC00)
        return 0x10000 + ((static_cast<char32_t>(text[0]) - 0xD800) << 10) + (static_cast<char32_t>(text[1]) - 0xDC00);
    return text.empty() ? 0 : text[0];
}

std::string ToUtf8(std::u16string_view utf16)
{
    return platform::Utf16ToUtf8Lossy(utf16);
}

} // namespace velmora::test
