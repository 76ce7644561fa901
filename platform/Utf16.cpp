#include "Utf16.h"

#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <climits>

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
        else if (U16_IS_LEAD(c) && i + 1 < text.size() && U16_IS_TRAIL(text[i + 1])) {
            bytes += 4;
            ++i;
        } else
            bytes += 3;
    }
    return bytes;
}

std::string Utf16ToUtf8Lossy(std::u16string_view text)
{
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
    std::u16string out(bytes.size(), u'\0');
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &length, bytes.data(),
                         static_cast<int32_t>(bytes.size()), 0xFFFD, nullptr, &status);
    out.resize(U_SUCCESS(status) ? static_cast<std::size_t>(length) : 0U);
    return out;
}

} // namespace velmora::platform
