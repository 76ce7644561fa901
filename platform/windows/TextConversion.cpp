/*
 * Converts between UTF-16 and UTF-8 in two passes: a call without a buffer gives the length, and a
 * second fills a string of that size. Empty, overlong or failing input gives an empty string.
 */
#include "platform/Utf16.h"

#include <windows.h>

#include <climits>

namespace velmora::platform {

// The system's converters put U+FFFD in place of what they cannot convert.

std::string Utf16ToUtf8Lossy(std::u16string_view text)
{
    // One UTF-16 unit needs at most three UTF-8 bytes, so up to 715827882 units the byte count
    // still fits an int.
    if (text.empty() || text.size() > INT_MAX / 3)
        return {};
    const auto *wide = reinterpret_cast<const wchar_t *>(text.data());
    const int wideLength = static_cast<int>(text.size());
    const int length = ::WideCharToMultiByte(CP_UTF8, 0, wide, wideLength, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
    const int written = ::WideCharToMultiByte(CP_UTF8, 0, wide, wideLength, out.data(), length, nullptr, nullptr);
    // Zero means failure and leaves the string empty.
    out.resize(static_cast<std::size_t>(written > 0 ? written : 0));
    return out;
}

std::u16string Utf8ToUtf16Lossy(std::string_view bytes)
{
    // UTF-8 never becomes more UTF-16 units than it has bytes, so no division is needed here.
    if (bytes.empty() || bytes.size() > INT_MAX)
        return {};
    const int byteLength = static_cast<int>(bytes.size());
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, bytes.data(), byteLength, nullptr, 0);
    std::u16string out(static_cast<std::size_t>(length > 0 ? length : 0), u'\0');
    const int written = ::MultiByteToWideChar(CP_UTF8, 0, bytes.data(), byteLength,
                                              reinterpret_cast<wchar_t *>(out.data()), length);
    out.resize(static_cast<std::size_t>(written > 0 ? written : 0));
    return out;
}

} // namespace velmora::platform
