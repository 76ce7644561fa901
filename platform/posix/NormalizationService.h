#pragma once

#include "platform/DynamicLibrary.h"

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

// The normalization service, backed by ICU. With dstLength 0 it returns a
// capacity that is enough for the result (it may be larger); otherwise it
// writes the result and returns its length. It always sets the last error:
// 0 on success, 87 for an unknown form or bad arguments, 1113 for text that
// is not well-formed UTF-16, 122 when dstLength is too small.
// A srcLength of -1 means the source ends at its first U+0000.
int NormalizeString(int normForm, const char16_t *src, int srcLength, char16_t *dst,
                    int dstLength) noexcept;

// Folding flags of FoldStringW.
inline constexpr std::uint32_t kMapFoldCZone = 0x10;
inline constexpr std::uint32_t kMapPrecomposed = 0x20;
inline constexpr std::uint32_t kMapComposite = 0x40;

// String folding: MAP_PRECOMPOSED composes, MAP_COMPOSITE decomposes and
// MAP_FOLDCZONE folds compatibility characters; no flag copies the text.
// Sizing (dstLength 0) returns the exact length. Sets the last error like
// NormalizeString; 1004 for flags that contradict each other or are unknown.
int FoldStringW(std::uint32_t mapFlags, const char16_t *src, int srcLength, char16_t *dst,
                int dstLength) noexcept;

// The built-in "normaliz.dll".
const LoadableModule &NormalizationModule();

} // namespace velmora::platform
