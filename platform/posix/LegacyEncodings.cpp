/*
 * Converts between UTF-16 and legacy encodings through ICU, accepting only exact results, and asks
 * ICU which encodings some bytes might be in. Both directions open a fresh strict converter per
 * call, so no converter state is shared. Decoding ends by encoding its own result again and
 * comparing. Detection only offers candidates; it does not try to decode them.
 */
#include "platform/LegacyEncodings.h"

#include <unicode/ucnv.h>
#include <unicode/ucsdet.h>

#include <memory>

namespace velmora::platform {

namespace {

// ICU's converter for each: the code pages as Windows defines them.
const char *ConverterName(LegacyEncoding encoding) noexcept
{
    switch (encoding) {
    case LegacyEncoding::Cp932: return "windows-31j";
    case LegacyEncoding::EucJp: return "euc-jp";
    case LegacyEncoding::Cp949: return "cp949";
    case LegacyEncoding::Gb18030: return "gb18030";
    case LegacyEncoding::Big5: return "big5";
    case LegacyEncoding::Cp1252: return "cp1252";
    case LegacyEncoding::Cp437: return "cp437";
    }
    return "";
}

struct ConverterClose {
    void operator()(UConverter *converter) const noexcept { ucnv_close(converter); }
};
using Converter = std::unique_ptr<UConverter, ConverterClose>;

// A converter that stops at the first byte or character it has no exact
// counterpart for, instead of substituting one.
Converter StrictConverter(LegacyEncoding encoding)
{
    UErrorCode status = U_ZERO_ERROR;
    Converter converter(ucnv_open(ConverterName(encoding), &status));
    if (U_FAILURE(status))
        return nullptr;
    // ICU calls do nothing once status holds a failure, so one test after both is enough.
    ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    ucnv_setFromUCallBack(converter.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    if (U_FAILURE(status))
        return nullptr;
    return converter;
}

std::optional<std::string> Encode(UConverter *converter, std::u16string_view text)
{
    UErrorCode status = U_ZERO_ERROR;
    // Room for four bytes per code unit plus four spare: 10 units get 44 bytes. The spare leaves
    // space for the terminator, because a result that fills the buffer exactly is refused below.
    std::string bytes(text.size() * 4 + 4, '\0');
    const int32_t length = ucnv_fromUChars(converter, bytes.data(), static_cast<int32_t>(bytes.size()), text.data(),
                                           static_cast<int32_t>(text.size()), &status);
    if (U_FAILURE(status) || status == U_STRING_NOT_TERMINATED_WARNING)
        return std::nullopt;
    bytes.resize(static_cast<std::size_t>(length));
    return bytes;
}

} // namespace

std::optional<std::u16string> DecodedStrictly(std::string_view bytes, LegacyEncoding encoding)
{
    const Converter converter = StrictConverter(encoding);
    if (!converter)
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    // Two code units per byte plus two spare, so 3 bytes get 8 units.
    std::u16string text(bytes.size() * 2 + 2, u'\0');
    const int32_t length = ucnv_toUChars(converter.get(), text.data(), static_cast<int32_t>(text.size()),
                                         bytes.data(), static_cast<int32_t>(bytes.size()), &status);
    if (U_FAILURE(status) || status == U_STRING_NOT_TERMINATED_WARNING)
        return std::nullopt;
    text.resize(static_cast<std::size_t>(length));
    // Lossless only: the text must give back exactly these bytes.
    ucnv_reset(converter.get());
    // Several byte sequences can decode to one character, and only the one ICU writes back passes.
    // If encoding fails, the empty optional compares unequal and is refused too.
    if (Encode(converter.get(), text) != std::string(bytes))
        return std::nullopt;
    return text;
}

std::optional<std::string> EncodedStrictly(std::u16string_view text, LegacyEncoding encoding)
{
    const Converter converter = StrictConverter(encoding);
    if (!converter)
        return std::nullopt;
    return Encode(converter.get(), text);
}

std::vector<DetectedEncoding> DetectedEncodings(std::string_view bytes)
{
    std::vector<DetectedEncoding> found;
    UErrorCode status = U_ZERO_ERROR;
    UCharsetDetector *detector = ucsdet_open(&status);
    if (U_FAILURE(status))
        return found;
    // ICU keeps a pointer to the bytes instead of copying them, so they must outlive the detector.
    ucsdet_setText(detector, bytes.data(), static_cast<int32_t>(bytes.size()), &status);
    int32_t count = 0;
    const UCharsetMatch **matches = ucsdet_detectAll(detector, &count, &status);
    // A failure part way ends the loop but keeps the candidates found so far.
    for (int32_t i = 0; U_SUCCESS(status) && i < count; ++i) {
        const char *name = ucsdet_getName(matches[i], &status);
        const int confidence = ucsdet_getConfidence(matches[i], &status);
        if (U_FAILURE(status) || !name)
            break;
        // ICU's names for the encodings of our list.
        const std::string_view icu(name);
        std::optional<LegacyEncoding> encoding;
        if (icu == "Shift_JIS")
            encoding = LegacyEncoding::Cp932;
        else if (icu == "EUC-JP")
            encoding = LegacyEncoding::EucJp;
        else if (icu == "EUC-KR")
            encoding = LegacyEncoding::Cp949;
        else if (icu == "GB18030")
            encoding = LegacyEncoding::Gb18030;
        else if (icu == "Big5")
            encoding = LegacyEncoding::Big5;
        else if (icu == "ISO-8859-1" || icu == "windows-1252")
            encoding = LegacyEncoding::Cp1252;
        // Names outside the list, such as UTF-8, are skipped. Cp437 has no name above, so it is
        // never offered.
        if (encoding)
            found.push_back({*encoding, confidence});
    }
    // The matches and their names belong to the detector, so it is closed only after the loop.
    ucsdet_close(detector);
    return found;
}

} // namespace velmora::platform
