/*
 * Converts between UTF-16 and legacy code pages, refusing whatever would not survive unchanged.
 * Both directions first ask Windows for the length, then fill a buffer of that size.
 * DecodedStrictly also encodes its result again through EncodedStrictly, so a stricter or looser
 * encoder changes which bytes can be decoded.
 */
#include "platform/LegacyEncodings.h"

#include <windows.h>

namespace velmora::platform {

namespace {

UINT CodePage(LegacyEncoding encoding) noexcept
{
    switch (encoding) {
    case LegacyEncoding::Cp932: return 932;
    case LegacyEncoding::EucJp: return 20932;
    case LegacyEncoding::Cp949: return 949;
    case LegacyEncoding::Gb18030: return 54936;
    case LegacyEncoding::Big5: return 950;
    case LegacyEncoding::Cp1252: return 1252;
    case LegacyEncoding::Cp437: return 437;
    }
    return 0;
}

} // namespace

std::optional<std::u16string> DecodedStrictly(std::string_view bytes, LegacyEncoding encoding)
{
    // The Windows call fails on a length of zero, so empty input is answered here; EncodedStrictly
    // does the same.
    if (bytes.empty())
        return std::u16string();
    const UINT page = CodePage(encoding);
    const int size = static_cast<int>(bytes.size());
    const int length = ::MultiByteToWideChar(page, MB_ERR_INVALID_CHARS, bytes.data(), size, nullptr, 0);
    if (length <= 0)
        return std::nullopt;
    std::wstring text(static_cast<std::size_t>(length), L'\0');
    if (::MultiByteToWideChar(page, MB_ERR_INVALID_CHARS, bytes.data(), size, text.data(), length) != length)
        return std::nullopt;
    std::u16string decoded(text.begin(), text.end());
    // Lossless only: the text must give back exactly these bytes.
    if (EncodedStrictly(decoded, encoding) != std::string(bytes))
        return std::nullopt;
    return decoded;
}

std::optional<std::string> EncodedStrictly(std::u16string_view text, LegacyEncoding encoding)
{
    if (text.empty())
        return std::string();
    const UINT page = CodePage(encoding);
    const std::wstring wide(text.begin(), text.end());
    const int size = static_cast<int>(wide.size());
    // The GB18030 code page takes neither flag nor a default character.
    const bool checked = page != 54936;
    // Stays FALSE for GB18030, where the returned length alone decides.
    BOOL usedDefault = FALSE;
    // Without WC_NO_BEST_FIT_CHARS a similar letter could stand in unnoticed, such as a plain "a"
    // for an "a" with a macron in 1252. With it such a letter becomes the default character, which
    // sets usedDefault and refuses the text.
    const int length = ::WideCharToMultiByte(page, checked ? WC_NO_BEST_FIT_CHARS : 0, wide.data(), size, nullptr, 0,
                                             nullptr, checked ? &usedDefault : nullptr);
    if (length <= 0 || usedDefault)
        return std::nullopt;
    std::string bytes(static_cast<std::size_t>(length), '\0');
    if (::WideCharToMultiByte(page, checked ? WC_NO_BEST_FIT_CHARS : 0, wide.data(), size, bytes.data(), length,
                              nullptr, checked ? &usedDefault : nullptr)
            != length
        || usedDefault)
        return std::nullopt;
    return bytes;
}

std::vector<DetectedEncoding> DetectedEncodings(std::string_view)
{
    // Windows offers no charset detection; the plausibility of each
    // encoding's reading decides alone.
    return {};
}

} // namespace velmora::platform
