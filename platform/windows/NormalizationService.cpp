/*
 * Hands UTF-16 text straight to two Windows functions, whose return values and last error reach
 * the caller unchanged.
 */
#include "platform/NormalizationService.h"

#include <windows.h>
#include <winnls.h>

namespace velmora::platform {

namespace {

// On Windows wchar_t is 16 bits wide like char16_t, so only the pointer's type changes and no text
// is copied.
const wchar_t *Wide(const char16_t *text) noexcept
{
    return reinterpret_cast<const wchar_t *>(text);
}

wchar_t *Wide(char16_t *text) noexcept
{
    return reinterpret_cast<wchar_t *>(text);
}

} // namespace

int NormalizeString(int normForm, const char16_t *src, int srcLength, char16_t *dst, int dstLength) noexcept
{
    return ::NormalizeString(static_cast<NORM_FORM>(normForm), Wide(src), srcLength, Wide(dst), dstLength);
}

int FoldStringW(std::uint32_t mapFlags, const char16_t *src, int srcLength, char16_t *dst, int dstLength) noexcept
{
    return ::FoldStringW(mapFlags, Wide(src), srcLength, Wide(dst), dstLength);
}

} // namespace velmora::platform
