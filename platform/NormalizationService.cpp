/*
 * Offers the host's NormalizeString through the module interface; the name must match exactly, and
 * others give nullptr.
 */
#include "NormalizationService.h"

namespace velmora::platform {

namespace {

class NormalizDll final : public LoadableModule {
public:
    ProcAddress FindProc(std::string_view procName) const noexcept override
    {
        if (procName == "NormalizeString")
            return reinterpret_cast<ProcAddress>(&NormalizeString);
        return nullptr;
    }
};

} // namespace

const LoadableModule &NormalizationModule()
{
    // Built on the first call, then shared by later ones.
    static const NormalizDll module;
    return module;
}

} // namespace velmora::platform
