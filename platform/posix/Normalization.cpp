#include "platform/Normalization.h"

#include "platform/Utf16.h"

#include <unicode/unorm2.h>

#include <cstdint>
#include <new>

namespace velmora::platform {

namespace {

// ICU keeps its instances for the life of the process; looking them up once
// keeps the cost of a call down to the normalization itself.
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

const UNormalizer2 *InstanceFor(std::uint8_t form) noexcept
{
    static const Instances instances = LoadInstances();
    switch (form) {
    case kNormalizationC: return instances.nfc;
    case kNormalizationD: return instances.nfd;
    case kNormalizationKC: return instances.nfkc;
    case kNormalizationKD: return instances.nfkd;
    default: return nullptr;
    }
}

} // namespace

std::optional<std::u16string> Normalized(std::u16string_view text, std::uint8_t form)
{
    const UNormalizer2 *normalizer = InstanceFor(form);
    // ICU would pass an unpaired surrogate through; the Windows service
    // refuses it, and both hosts must agree on which names can change.
    if (!normalizer || text.size() > INT32_MAX || !IsWellFormedUtf16(text))
        return std::nullopt;
    const auto length = static_cast<int32_t>(text.size());

    // Most names are already in the form: a quick check spares the copy through ICU.
    UErrorCode status = U_ZERO_ERROR;
    if (unorm2_spanQuickCheckYes(normalizer, text.data(), length, &status) == length && U_SUCCESS(status))
        return std::u16string(text);

    // Composing never lengthens a name by much; the rare longer result is measured and made again.
    std::u16string out(text.size() + 16, u'\0');
    status = U_ZERO_ERROR;
    int32_t written = unorm2_normalize(normalizer, text.data(), length, out.data(),
                                       static_cast<int32_t>(out.size()), &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        out.assign(static_cast<std::size_t>(written), u'\0');
        status = U_ZERO_ERROR;
        written = unorm2_normalize(normalizer, text.data(), length, out.data(), written, &status);
    }
    if (status == U_MEMORY_ALLOCATION_ERROR)
        throw std::bad_alloc();
    if (U_FAILURE(status))
        return std::nullopt;
    out.resize(static_cast<std::size_t>(written));
    return out;
}

} // namespace velmora::platform
