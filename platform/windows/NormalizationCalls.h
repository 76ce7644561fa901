#pragma once

#include "platform/Replaceable.h"

#include <windows.h>

#include <functional>

namespace velmora::platform {

// The two Windows operations behind the normalization (see Replaceable).
// Both report failure in the thread's last error only.
struct NormalizationCalls {
    // "NormalizeString" of normaliz.dll; empty when the library or its entry
    // point is missing, and the folding is used instead.
    std::function<int(int form, const wchar_t *src, int srcLength, wchar_t *dst, int dstLength)> normalizeString;
    std::function<int(DWORD flags, const wchar_t *src, int srcLength, wchar_t *dst, int dstLength)> foldString;
};

// The service as the system offers it, looked up once for the whole process.
NormalizationCalls RealNormalizationCalls();

using NormalizationCallTable = Replaceable<NormalizationCalls, &RealNormalizationCalls>;
using ScopedNormalizationCalls = NormalizationCallTable::Scoped;

} // namespace velmora::platform
