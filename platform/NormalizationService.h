#pragma once

#include "DynamicLibrary.h"

#include <cstdint>

namespace velmora::platform {

// Signature of the "NormalizeString" entry point of "normaliz.dll".
using NormalizeStringFn = int (*)(int normForm, const char16_t *src, int srcLength,
                                  char16_t *dst, int dstLength);

// Form numbers as the Windows normalization-form enumeration numbers them.
inline constexpr int kNormalizationC = 1;
inline constexpr int kNormalizationD = 2;
inline constexpr int kNormalizationKC = 5;
inline constexpr int kNormalizationKD = 6;

// The host's normalization service, the one "normaliz.dll" exports. With
// dstLength 0 it returns a capacity that is enough for the result (it may be
// larger); otherwise it writes the result and returns its length. Failure
// shows in the last error; success need not clear it.
int NormalizeString(int normForm, const char16_t *src, int srcLength, char16_t *dst,
                    int dstLength) noexcept;

// Folding flags of FoldStringW.
inline constexpr std::uint32_t kMapFoldCZone = 0x10;
inline constexpr std::uint32_t kMapPrecomposed = 0x20;
inline constexpr std::uint32_t kMapComposite = 0x40;

// The host's string folding: MAP_PRECOMPOSED composes, MAP_COMPOSITE
// decomposes and MAP_FOLDCZONE folds compatibility characters. Sizing
// (dstLength 0) returns the length needed; failure shows in the last error.
int FoldStringW(std::uint32_t mapFlags, const char16_t *src, int srcLength, char16_t *dst,
                int dstLength) noexcept;

// "normaliz.dll" as a module whose NormalizeString is the one above: what
// the loader gives on Linux, and what tests use to count loads everywhere.
const LoadableModule &NormalizationModule();

} // namespace velmora::platform
