/*
 * Offers a NormalizeString that passes each call to the real service and then changes the result
 * or the last error as the script says. The entry point has no context argument, so it reaches its
 * object through gActive, which the constructor sets and the destructor clears. Hence only one
 * instance may exist at a time, and a pointer from FindProc must not be called after its object is
 * gone.
 */
#include "support/ScriptedNormalizationLibrary.h"

#include "platform/LastError.h"
#include "platform/NormalizationService.h"

#include <stdexcept>

namespace velmora::test {

namespace {
// The entry point is a plain function, so it finds its script here.
ScriptedNormalizationLibrary *gActive = nullptr;
}

ScriptedNormalizationLibrary::ScriptedNormalizationLibrary(Script script) : script_(script)
{
    if (gActive)
        throw std::logic_error("one scripted normaliz.dll at a time");
    gActive = this;
}

ScriptedNormalizationLibrary::~ScriptedNormalizationLibrary()
{
    gActive = nullptr;
}

platform::ProcAddress ScriptedNormalizationLibrary::FindProc(std::string_view procName) const noexcept
{
    if (!script_.hasEntryPoint || procName != "NormalizeString")
        return nullptr;
    return reinterpret_cast<platform::ProcAddress>(&ScriptedNormalizationLibrary::Entry);
}

int ScriptedNormalizationLibrary::Entry(int form, const char16_t *src, int srcLength, char16_t *dst,
                            int dstLength) noexcept
{
    ScriptedNormalizationLibrary &self = *gActive;
    self.lastForm_ = form;
    const bool sizing = dstLength == 0;
    (sizing ? self.sizingCalls_ : self.fillingCalls_)++;
    // Read before the real call, which may replace it.
    const std::uint32_t earlierCode = platform::GetLastError();
    int result = platform::NormalizeString(form, src, srcLength, dst, dstLength);
    if (self.script_.keepsEarlierCode && platform::GetLastError() == 0)
        platform::SetLastError(earlierCode);
    if (sizing && self.script_.capacityOverride >= 0)
        result = self.script_.capacityOverride;
    const unsigned error = sizing ? self.script_.sizingError : self.script_.fillingError;
    // Set last, so that a scripted error overrides both the service's code and a restored one.
    if (error != 0)
        platform::SetLastError(error);
    return result;
}

} // namespace velmora::test
