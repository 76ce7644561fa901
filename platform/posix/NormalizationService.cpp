#include "NormalizationService.h"

#include "platform/LastError.h"
#include "platform/Utf16.h"

#include <unicode/unorm2.h>

#include <algorithm>
#include <climits>

namespace velmora::platform {

namespace {

// ICU keeps its instances for the life of the process; looking them up once
// keeps the per-call cost of the service down to the normalization itself.
struct Instances {
    const UNormalizer2 *nfc = nullptr;
    const UNormalizer2 *nfd = nullptr;
    const UNormalizer2 *nfkc = nullptr;
    const UNormalizer2 *nfkd = nullptr;
};

Instances LoadInstances() noexcept
{
    UErrorCode status = U_ZERO_ERROR;
    Instances loaded;
    loaded.nfc = unorm2_getNFCInstance(&status);
    loaded.nfd = unorm2_getNFDInstance(&status);
    loaded.nfkc = unorm2_getNFKCInstance(&status);
    loaded.nfkd = unorm2_getNFKDInstance(&status);
    return U_SUCCESS(status) ? loaded : Instances{};
}

// Loaded at start-up, so that no call pays for a guard; ICU can be asked at any time.
const Instances instances = LoadInstances();

const UNormalizer2 *InstanceFor(int form) noexcept
{
    switch (form) {
    case kNormalizationC: return instances.nfc;
    case kNormalizationD: return instances.nfd;
    case kNormalizationKC: return instances.nfkc;
    case kNormalizationKD: return instances.nfkd;
    default: return nullptr;
    }
}

// The most code units one input code unit can become (UAX #15, "Stream-Safe
// Text Format", maximum expansion factors for UTF-16).
int ExpansionFactor(int form) noexcept
{
    switch (form) {
    case kNormalizationC: return 3;
    case kNormalizationD: return 4;
    default: return 18;
    }
}

int Fail(std::uint32_t code) noexcept
{
    SetLastError(code);
    return 0;
}

int Succeed(int result) noexcept
{
    SetLastError(kErrorSuccess);
    return result;
}

int LengthOf(const char16_t *src, int srcLength) noexcept
{
    if (srcLength != -1)
        return srcLength;
    const std::u16string_view view(src);
    return view.size() > INT_MAX ? -2 : static_cast<int>(view.size());
}

// Writes into dst, or measures when dst is null; the common tail of both services.
int RunNormalizer(const UNormalizer2 *normalizer, const char16_t *src, int length,
                  char16_t *dst, int dstLength) noexcept
{
    UErrorCode status = U_ZERO_ERROR;
    const int written = unorm2_normalize(normalizer, src, length, dst, dstLength, &status);
    if (status == U_BUFFER_OVERFLOW_ERROR)
        return dst ? Fail(kErrorInsufficientBuffer) : Succeed(written);
    if (U_FAILURE(status))
        return Fail(status == U_MEMORY_ALLOCATION_ERROR ? kErrorNotEnoughMemory
                                                        : kErrorInvalidParameter);
    return Succeed(written);
}

} // namespace

int NormalizeString(int normForm, const char16_t *src, int srcLength, char16_t *dst,
                    int dstLength) noexcept
{
    const UNormalizer2 *normalizer = InstanceFor(normForm);
    if (!normalizer || !src || srcLength < -1 || dstLength < 0 || (dstLength > 0 && !dst))
        return Fail(kErrorInvalidParameter);
    const int length = LengthOf(src, srcLength);
    if (length < 0)
        return Fail(kErrorInvalidParameter);
    if (!IsWellFormedUtf16(std::u16string_view(src, static_cast<std::size_t>(length))))
        return Fail(kErrorNoUnicodeTranslation);

    if (dstLength == 0) {
        // A capacity, not the exact length: the most the form can make of
        // this many code units. Measuring exactly would normalize twice.
        const long long capacity = static_cast<long long>(length) * ExpansionFactor(normForm);
        if (capacity <= INT_MAX)
            return Succeed(static_cast<int>(capacity));
        return RunNormalizer(normalizer, src, length, nullptr, 0);
    }
    return RunNormalizer(normalizer, src, length, dst, dstLength);
}

int FoldStringW(std::uint32_t mapFlags, const char16_t *src, int srcLength, char16_t *dst,
                int dstLength) noexcept
{
    constexpr std::uint32_t known = kMapFoldCZone | kMapPrecomposed | kMapComposite;
    if ((mapFlags & ~known) != 0
        || ((mapFlags & kMapPrecomposed) && (mapFlags & kMapComposite)))
        return Fail(kErrorInvalidFlags);
    if (!src || srcLength == 0 || srcLength < -1 || dstLength < 0 || (dstLength > 0 && !dst))
        return Fail(kErrorInvalidParameter);
    // As on Windows, a source counted by its terminator keeps the terminator.
    int length = LengthOf(src, srcLength);
    if (length < 0 || (srcLength == -1 && length == INT_MAX))
        return Fail(kErrorInvalidParameter);
    if (srcLength == -1)
        ++length;

    const bool compatibility = (mapFlags & kMapFoldCZone) != 0;
    const bool decompose = (mapFlags & kMapComposite) != 0;
    if (!compatibility && !(mapFlags & kMapPrecomposed) && !decompose) {
        if (dstLength == 0)
            return Succeed(length);
        if (dstLength < length)
            return Fail(kErrorInsufficientBuffer);
        std::copy_n(src, length, dst);
        return Succeed(length);
    }
    const int form = compatibility ? (decompose ? kNormalizationKD : kNormalizationKC)
                                   : (decompose ? kNormalizationD : kNormalizationC);
    return RunNormalizer(InstanceFor(form), src, length, dst, dstLength);
}

} // namespace velmora::platform
