#pragma once

#include "platform/DynamicLibrary.h"

#include <string>

namespace velmora::test {

// A replacement "normaliz.dll" whose NormalizeString answers as the test
// sets it up: the real service, unless a call is told to fail or the sizing
// call is told to return another capacity. It records what it was asked.
class ScriptedNormalizationLibrary final : public platform::LoadableModule {
public:
    struct Script {
        bool hasEntryPoint = true;
        unsigned sizingError = 0;   // last error left by the sizing call
        unsigned fillingError = 0;  // last error left by the filling call
        int capacityOverride = -1;  // sizing result to report instead, if >= 0
        bool keepsEarlierCode = false;  // a successful call leaves the last error as it found it
    };

    explicit ScriptedNormalizationLibrary(Script script);
    ~ScriptedNormalizationLibrary() override;

    platform::ProcAddress FindProc(std::string_view procName) const noexcept override;

    int SizingCalls() const { return sizingCalls_; }
    int FillingCalls() const { return fillingCalls_; }
    int LastForm() const { return lastForm_; }

private:
    static int Entry(int form, const char16_t *src, int srcLength, char16_t *dst, int dstLength) noexcept;

    Script script_;
    int sizingCalls_ = 0;
    int fillingCalls_ = 0;
    int lastForm_ = 0;
};

} // namespace velmora::test
