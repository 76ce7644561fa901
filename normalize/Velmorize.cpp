#include "Velmorize.h"

#include "TarvoUtils.h"

#include <utility>

namespace velmora {

// Names and wide strings share one type here, so the name is handed to the
// normalization as it is and the result is moved out, with no copy between.
std::u16string NormalizeFileName(std::u16string_view Name)
{
    WideString normalized;
    if (NormalizeUnicodeText(Name, normalized, 1))
        return normalized;
    return std::u16string(Name);
}

namespace {

// The code point at `at`, and how many code units it takes.
std::pair<char32_t, std::size_t> CodePointAt(std::u16string_view text, std::size_t at) noexcept
{
    const char16_t first = text[at];
    if (first >= 0xD800 && first <= 0xDBFF && at + 1 < text.size() && text[at + 1] >= 0xDC00 && text[at + 1] <= 0xDFFF)
        return {0x10000 + ((static_cast<char32_t>(first) - 0xD800) << 10) + (static_cast<char32_t>(text[at + 1]) - 0xDC00),
                2};
    return {first, 1};
}

} // namespace

// A compatibility ideograph is a starter that nothing composes with, on
// either side: the parts between them are normalized each on its own, and
// give what the whole would.
std::u16string NormalizeFileName(std::u16string_view Name, bool KeepCjkCompatibility)
{
    if (!KeepCjkCompatibility)
        return NormalizeFileName(Name);
    std::u16string kept;
    std::size_t partStart = 0;
    bool any = false;
    for (std::size_t at = 0; at < Name.size();) {
        const auto [c, length] = CodePointAt(Name, at);
        if (IsCjkCompatibilityIdeograph(c)) {
            any = true;
            kept += NormalizeFileName(Name.substr(partStart, at - partStart));
            kept += Name.substr(at, length);
            partStart = at + length;
        }
        at += length;
    }
    if (!any)
        return NormalizeFileName(Name);
    kept += NormalizeFileName(Name.substr(partStart));
    return kept;
}

bool NfcChangesCjkCompatibility(std::u16string_view Name)
{
    for (std::size_t at = 0; at < Name.size();) {
        const auto [c, length] = CodePointAt(Name, at);
        if (IsCjkCompatibilityIdeograph(c) && NormalizeFileName(Name.substr(at, length)) != Name.substr(at, length))
            return true;
        at += length;
    }
    return false;
}

} // namespace velmora
