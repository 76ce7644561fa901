/*
 * Counts UTF-8 bytes without converting anything: a surrogate pair is taken as one four-byte
 * character, and "a€" gives 1 + 3 = 4.
 */
#include "Utf16.h"

namespace velmora::platform {

std::size_t Utf8Length(std::u16string_view text) noexcept
{
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c < 0x80)
            bytes += 1;
        else if (c < 0x800)
            bytes += 2;
        else if ((c & 0xFC00U) == 0xD800U && i + 1 < text.size() && (text[i + 1] & 0xFC00U) == 0xDC00U) {
            bytes += 4;
            ++i;
        } else
            bytes += 3;
    }
    return bytes;
}

} // namespace velmora::platform
