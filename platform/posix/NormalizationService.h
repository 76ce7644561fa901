#pragma once

#include "platform/NormalizationService.h"

// Linux has no normaliz.dll: NormalizeString and FoldStringW are answered by
// ICU, and the loader hands out NormalizationModule() for "normaliz.dll".
// Both calls always set the last error: 0 on success, 87 for an unknown form
// or bad arguments, 1113 for text that is not well-formed UTF-16, 122 when
// dstLength is too small, 1004 for folding flags that contradict each other.
// A srcLength of -1 means the source ends at its first U+0000.
