// Arbitrary UTF-16 through the normalization routines, every form number,
// against ICU's own answer.
// Input: the bytes as little-endian UTF-16 code units.

#include "normalize/TarvoUtils.h"
#include "normalize/Velmorize.h"
#include "platform/Utf16.h"

#include <unicode/unorm2.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using velmora::NormalizeFileName;
using velmora::NormalizeUnicodeText;

// Aborts rather than asserts, so a failed check still stops the fuzzer in a build with NDEBUG.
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

// ICU's own answer.
std::u16string IcuReference(const std::u16string &text, int form)
{
    UErrorCode status = U_ZERO_ERROR;
    const auto length = static_cast<int32_t>(text.size());
    // The first call only measures: with no buffer ICU returns the length needed and sets an
    // overflow error. That error must be cleared, since ICU calls do nothing when handed a failing
    // status.
    const int32_t needed = unorm2_normalize(IcuFor(form), text.data(), length, nullptr, 0, &status);
    std::u16string out(static_cast<std::size_t>(needed), u'\0');
    status = U_ZERO_ERROR;
    unorm2_normalize(IcuFor(form), text.data(), length, out.data(), needed, &status);
    // The buffer fits exactly, so ICU has no room for a terminator and warns of it.
    Check(U_SUCCESS(status) || status == U_STRING_NOT_TERMINATED_WARNING);
    return out;
}

bool IsStandardForm(int form)
{
    return form == 1 || form == 2 || form == 5 || form == 6;
}

void CheckService(const std::u16string &text)
{
    // The routine reads up to the first U+0000, which no name holds.
    const std::u16string read = text.substr(0, text.find(u'\0'));
    const bool wellFormed = velmora::platform::IsWellFormedUtf16(read);
    // The counter is an int because a uint8_t would wrap from 255 to 0 and never end the loop.
    for (int form = 0; form <= 255; ++form) {
        std::u16string out;
        const bool ok = NormalizeUnicodeText(text, out, static_cast<std::uint8_t>(form));
        if (read.empty()) {
            // Empty text succeeds under each form number, even those refused below.
            Check(ok && out.empty());
            continue;
        }
        if (!IsStandardForm(form) || !wellFormed) {
            Check(!ok);
            continue;
        }
        Check(ok);
        Check(out == IcuReference(read, form));
        // Normalizing a second time must change nothing.
        std::u16string again;
        Check(NormalizeUnicodeText(out, again, static_cast<std::uint8_t>(form)));
        Check(again == out);
    }
    std::u16string nfc;
    const bool ok = NormalizeUnicodeText(text, nfc, 1);
    // A text that cannot be normalized comes back as it was.
    Check(NormalizeFileName(text) == (ok ? nfc : text));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // An odd last byte is dropped: 5 bytes give 2 units.
    std::u16string text(size / 2, u'\0');
    std::memcpy(text.data(), data, text.size() * 2);
    CheckService(text);
    return 0;
}
