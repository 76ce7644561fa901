// Arbitrary UTF-16 through the normalization routines, every form number,
// with the service and with the folding fallback.
// Input: the bytes as little-endian UTF-16 code units.

#include "normalize/TarvoUtils.h"
#include "normalize/Velmorize.h"
#include "platform/DynamicLibrary.h"
#include "platform/Utf16.h"

#include <unicode/unorm2.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using velmora::NormalizeFileName;
using velmora::NormalizeUnicodeText;

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

const UNormalizer2 *IcuFor(int form)
{
    UErrorCode status = U_ZERO_ERROR;
    switch (form) {
    case 1: return unorm2_getNFCInstance(&status);
    case 2: return unorm2_getNFDInstance(&status);
    case 5: return unorm2_getNFKCInstance(&status);
    default: return unorm2_getNFKDInstance(&status);
    }
}

// ICU's own answer, ended at its first U+0000 as the routine ends its result.
std::u16string IcuReference(const std::u16string &text, int form)
{
    UErrorCode status = U_ZERO_ERROR;
    const auto length = static_cast<int32_t>(text.size());
    const int32_t needed = unorm2_normalize(IcuFor(form), text.data(), length, nullptr, 0, &status);
    std::u16string out(static_cast<std::size_t>(needed), u'\0');
    status = U_ZERO_ERROR;
    unorm2_normalize(IcuFor(form), text.data(), length, out.data(), needed, &status);
    Check(U_SUCCESS(status) || status == U_STRING_NOT_TERMINATED_WARNING);
    return out.substr(0, out.find(u'\0'));
}

bool IsStandardForm(int form)
{
    return form == 1 || form == 2 || form == 5 || form == 6;
}

void CheckService(const std::u16string &text)
{
    const bool wellFormed = velmora::platform::IsWellFormedUtf16(text);
    for (int form = 0; form <= 255; ++form) {
        std::u16string out;
        const bool ok = NormalizeUnicodeText(text, out, static_cast<std::uint8_t>(form));
        if (text.empty()) {
            Check(ok && out.empty());
            continue;
        }
        if (!IsStandardForm(form) || !wellFormed) {
            Check(!ok);
            continue;
        }
        Check(ok);
        Check(out == IcuReference(text, form));
        std::u16string again;
        Check(NormalizeUnicodeText(out, again, static_cast<std::uint8_t>(form)));
        Check(again == out);
    }
    std::u16string nfc;
    const bool ok = NormalizeUnicodeText(text, nfc, 1);
    Check(NormalizeFileName(text) == (ok ? nfc : text));
}

// Without the library, the folding gives the same forms, surrogates or not.
void CheckFallback(const std::u16string &text)
{
    velmora::platform::ScopedLibraryOverride missing(u"normaliz.dll", nullptr);
    for (const int form : {1, 2, 5, 6}) {
        std::u16string out;
        Check(NormalizeUnicodeText(text, out, static_cast<std::uint8_t>(form)));
        Check(out == IcuReference(text, form));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    std::u16string text(size / 2, u'\0');
    std::memcpy(text.data(), data, text.size() * 2);
    CheckService(text);
    CheckFallback(text);
    return 0;
}
