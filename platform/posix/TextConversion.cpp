/*
 * Converts between UTF-16 and UTF-8 with ICU, putting U+FFFD in place of what is ill-formed. Text
 * too long for ICU's 32-bit lengths, or a failed conversion, gives an empty string.
 */
#include "platform/Utf16.h"

#include <unicode/ustring.h>

#include <climits>

namespace velmora::platform {

std::string Utf16ToUtf8Lossy(std::u16string_view text)
{
    // One UTF-16 unit becomes at most three bytes, so the byte count stays within int32_t.
    if (text.size() > INT_MAX / 3)
        return {};
    std::string out(Utf8Length(text), '\0');
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strToUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &length, text.data(),
                       static_cast<int32_t>(text.size()), 0xFFFD, nullptr, &status);
    out.resize(U_SUCCESS(status) ? static_cast<std::size_t>(length) : 0U);
    return out;
}

std::u16string Utf8ToUtf16Lossy(std::string_view bytes)
{
    if (bytes.size() > INT_MAX)
        return {};
    // UTF-8 never yields more units than it has bytes: "é" is two bytes and one unit.
    std::u16string out(bytes.size(), u'\0');
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &length, bytes.data(),
                         static_cast<int32_t>(bytes.size()), 0xFFFD, nullptr, &status);
    out.resize(U_SUCCESS(status) ? static_cast<std::size_t>(length) : 0U);
    return out;
}

} // namespace velmora::platform
