#include "NameReading.h"

#include "platform/FileSystemEncoding.h"

#include <algorithm>

namespace velmora {

using platform::LegacyEncoding;

namespace {

bool InRange(char16_t c, char16_t first, char16_t last) noexcept
{
    return c >= first && c <= last;
}

bool IsHan(char16_t c) noexcept
{
    return InRange(c, 0x4E00, 0x9FFF) || InRange(c, 0x3400, 0x4DBF);
}

// CJK punctuation and the full-width forms every East Asian encoding has.
bool IsCjkPunctuation(char16_t c) noexcept
{
    return InRange(c, 0x3000, 0x303F) || InRange(c, 0xFF01, 0xFF5E);
}

// Whether a character is one a name in the encoding plausibly holds.
bool IsOfScript(char16_t c, LegacyEncoding encoding) noexcept
{
    switch (encoding) {
    case LegacyEncoding::Cp932:
    case LegacyEncoding::EucJp: return InRange(c, 0x3040, 0x30FF) || IsHan(c) || IsCjkPunctuation(c);
    case LegacyEncoding::Cp949: return InRange(c, 0xAC00, 0xD7A3) || InRange(c, 0x3131, 0x318E) || IsHan(c) || IsCjkPunctuation(c);
    case LegacyEncoding::Gb18030:
    case LegacyEncoding::Big5: return IsHan(c) || IsCjkPunctuation(c);
    case LegacyEncoding::Cp1252:
    case LegacyEncoding::Cp437:
        return (InRange(c, 0x00C0, 0x00FF) && c != 0x00D7 && c != 0x00F7) || c == 0x0152 || c == 0x0153
               || c == 0x0160 || c == 0x0161 || c == 0x0178 || c == 0x017D || c == 0x017E;
    }
    return false;
}

// Text of the encoding's script: every character beyond ASCII one the
// script has, and at least one of them a letter (not punctuation alone).
bool IsPlausibleText(std::u16string_view text, LegacyEncoding encoding) noexcept
{
    bool letter = false;
    for (const char16_t c : text) {
        if (c < 0x20 || c == 0x7F)
            return false;
        if (c < 0x80)
            continue;
        if (!IsOfScript(c, encoding))
            return false;
        letter = letter || !IsCjkPunctuation(c);
    }
    return letter;
}

bool HasKana(std::u16string_view text) noexcept
{
    return std::any_of(text.begin(), text.end(), [](char16_t c) { return InRange(c, 0x3040, 0x30FF); });
}

// The double-byte region where an encoding keeps the characters names are
// written in; the extensions some encodings share with others' common
// characters (CP949's and GBK's) make a reading there a guess.
bool IsInCommonRegion(std::string_view bytes, LegacyEncoding encoding) noexcept
{
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        if (encoding == LegacyEncoding::Cp932 || encoding == LegacyEncoding::EucJp || encoding == LegacyEncoding::Cp1252
            || encoding == LegacyEncoding::Cp437)
            return true;  // their whole range is in common use
        if (i + 1 >= bytes.size())
            return false;
        const auto trail = static_cast<unsigned char>(bytes[i + 1]);
        switch (encoding) {
        case LegacyEncoding::Cp949:
            if (lead < 0xA1 || lead > 0xFE || trail < 0xA1 || trail > 0xFE)
                return false;
            break;
        case LegacyEncoding::Gb18030:
            if (lead < 0xA1 || lead > 0xF7 || trail < 0xA1 || trail > 0xFE)
                return false;
            break;
        case LegacyEncoding::Big5:
            if (lead < 0xA4 || lead > 0xF9 || !((trail >= 0x40 && trail <= 0x7E) || (trail >= 0xA1 && trail <= 0xFE)))
                return false;
            break;
        default: break;
        }
        i += 2;
    }
    return true;
}

std::optional<std::string> BytesOf(std::u16string_view name)
{
    try {
        return platform::ToFileSystemPath(name);
    } catch (...) {
        return std::nullopt;
    }
}

// The text when the bytes are UTF-8 through and through and hold more than ASCII.
std::optional<std::u16string> AsUtf8(const std::string &bytes)
{
    const std::u16string text = platform::FromFileSystemPath(bytes);
    if (platform::HasEscapedBytes(text))
        return std::nullopt;
    if (std::all_of(text.begin(), text.end(), [](char16_t c) { return c < 0x80; }))
        return std::nullopt;
    return text;
}

} // namespace

std::vector<LegacyEncoding> PlausibleEncodings(std::u16string_view name)
{
    std::vector<LegacyEncoding> plausible;
    const std::optional<std::string> bytes = BytesOf(name);
    if (!bytes)
        return plausible;
    for (const LegacyEncoding encoding : platform::kNameEncodings) {
        const std::optional<std::u16string> text = platform::DecodedStrictly(*bytes, encoding);
        if (text && IsPlausibleText(*text, encoding) && IsInCommonRegion(*bytes, encoding))
            plausible.push_back(encoding);
    }
    return plausible;
}

std::optional<NameReading> ReadUndecodedName(std::u16string_view name, const NameDecoding &decoding)
{
    if (decoding.mode == NameDecoding::Mode::Refuse)
        return std::nullopt;
    const std::optional<std::string> bytes = BytesOf(name);
    if (!bytes)
        return std::nullopt;
    std::optional<LegacyEncoding> chosen;
    if (decoding.mode == NameDecoding::Mode::One) {
        chosen = decoding.encoding;
    } else {
        const std::vector<LegacyEncoding> plausible = PlausibleEncodings(name);
        // The host's detection decides where it is confident of one that
        // reads plausibly; else only a single plausible reading does.
        for (const platform::DetectedEncoding &detected : platform::DetectedEncodings(*bytes)) {
            if (detected.confidence >= 50
                && std::find(plausible.begin(), plausible.end(), detected.encoding) != plausible.end()) {
                chosen = detected.encoding;
                break;
            }
        }
        if (!chosen && plausible.size() == 1)
            chosen = plausible.front();
    }
    if (!chosen)
        return std::nullopt;
    std::optional<std::u16string> text = platform::DecodedStrictly(*bytes, *chosen);
    if (!text)
        return std::nullopt;
    return NameReading{std::move(*text), chosen, std::nullopt};
}

std::optional<NameReading> RepairedMojibake(std::u16string_view name)
{
    if (platform::HasEscapedBytes(name) || std::all_of(name.begin(), name.end(), [](char16_t c) { return c < 0x80; }))
        return std::nullopt;
    // UTF-8 bytes shown in a code page: the bytes must be UTF-8 through and through.
    for (const LegacyEncoding shownAs : {LegacyEncoding::Cp932, LegacyEncoding::Cp1252, LegacyEncoding::Cp437}) {
        if (const std::optional<std::string> bytes = platform::EncodedStrictly(name, shownAs)) {
            if (std::optional<std::u16string> text = AsUtf8(*bytes); text && *text != name)
                return NameReading{std::move(*text), std::nullopt, shownAs};
        }
    }
    // CP932 bytes shown in a Western code page: Japanese text it must be.
    // Where both code pages give Japanese, the reading with kana is the
    // one; two such readings are a guess, and no repair.
    std::vector<NameReading> readings;
    for (const LegacyEncoding shownAs : {LegacyEncoding::Cp437, LegacyEncoding::Cp1252}) {
        const std::optional<std::string> bytes = platform::EncodedStrictly(name, shownAs);
        if (!bytes)
            continue;
        std::optional<std::u16string> text = platform::DecodedStrictly(*bytes, LegacyEncoding::Cp932);
        if (text && *text != name && IsPlausibleText(*text, LegacyEncoding::Cp932))
            readings.push_back(NameReading{std::move(*text), LegacyEncoding::Cp932, shownAs});
    }
    if (readings.size() > 1)
        std::erase_if(readings, [](const NameReading &reading) { return !HasKana(reading.text); });
    if (readings.size() != 1)
        return std::nullopt;
    return std::move(readings.front());
}

} // namespace velmora
