#include "JsonText.h"

#include <cstdint>

namespace velmora::cli {

namespace {

void AppendEscape(std::string &out, char16_t unit)
{
    static constexpr char kHex[] = "0123456789abcdef";
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4)
        out += kHex[(unit >> shift) & 0xF];
}

void AppendUtf8(std::string &out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool IsLead(char16_t unit) noexcept
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsTrail(char16_t unit) noexcept
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

} // namespace

std::string JsonString(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (IsLead(unit) && i + 1 < text.size() && IsTrail(text[i + 1])) {
            // For D83D DE00 this is 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, which AppendUtf8
            // writes as four bytes.
            AppendUtf8(out, 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10)
                                + (static_cast<char32_t>(text[i + 1]) - 0xDC00));
            ++i;
        } else if (IsLead(unit) || IsTrail(unit)) {
            // UTF-8 has no valid form for half a pair, so AppendUtf8 must not see one.
            AppendEscape(out, unit);
        } else if (unit == u'"') {
            out += "\\\"";
        } else if (unit == u'\\') {
            out += "\\\\";
        } else if (unit == u'\n') {
            out += "\\n";
        } else if (unit == u'\r') {
            out += "\\r";
        } else if (unit == u'\t') {
            out += "\\t";
        } else if (unit < 0x20 || unit == 0x7F || unit == 0x2028 || unit == 0x2029) {
            // JSON demands escapes only below 0x20; a parser reads the other three the same either
            // way.
            AppendEscape(out, unit);
        } else {
            AppendUtf8(out, unit);
        }
    }
    out += '"';
    return out;
}

} // namespace velmora::cli
