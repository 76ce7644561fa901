#include "platform/Normalization.h"

#include "NormalizationCalls.h"

#include <winnls.h>

#include <climits>

namespace velmora::platform {

namespace {

using NormalizeStringFn = int(WINAPI *)(NORM_FORM, LPCWSTR, int, LPWSTR, int);

DWORD FoldingFlagsFor(std::uint8_t form) noexcept
{
    switch (form) {
    case kNormalizationC: return MAP_PRECOMPOSED;
    case kNormalizationD: return MAP_COMPOSITE;
    case kNormalizationKC: return MAP_PRECOMPOSED | MAP_FOLDCZONE;
    case kNormalizationKD: return MAP_COMPOSITE | MAP_FOLDCZONE;
    default: return 0;
    }
}

// The sizing call, a zero-filled buffer of that capacity and the filling
// call. Each call is judged by the last error alone, so the code is cleared
// before it: FoldStringW leaves an earlier code in place when it succeeds.
// The zero fill makes the first U+0000 the end of what the call wrote; a
// full buffer ends at the terminator the string carries.
template <typename Call>
std::optional<std::u16string> SizeAndFill(const Call &call)
{
    ::SetLastError(0);
    const int capacity = call(nullptr, 0);
    if (::GetLastError() != 0)
        return std::nullopt;
    std::u16string out(capacity > 0 ? static_cast<std::size_t>(capacity) : 0U, u'\0');
    if (capacity == 0)
        return out;
    ::SetLastError(0);
    call(reinterpret_cast<wchar_t *>(out.data()), static_cast<int>(out.size()));
    if (::GetLastError() != 0)
        return std::nullopt;
    out.resize(std::char_traits<char16_t>::length(out.c_str()));
    return out;
}

} // namespace

NormalizationCalls RealNormalizationCalls()
{
    NormalizationCalls calls;
    // Looked up once and kept for the life of the process: a name costs the
    // service's two calls, not a load and a search by name.
    if (const HMODULE library = ::LoadLibraryW(L"normaliz.dll")) {
        if (const auto entry = reinterpret_cast<NormalizeStringFn>(
                reinterpret_cast<void (*)()>(::GetProcAddress(library, "NormalizeString")))) {
            calls.normalizeString = [entry](int form, const wchar_t *src, int srcLength, wchar_t *dst,
                                            int dstLength) {
                return entry(static_cast<NORM_FORM>(form), src, srcLength, dst, dstLength);
            };
        }
    }
    calls.foldString = [](DWORD flags, const wchar_t *src, int srcLength, wchar_t *dst, int dstLength) {
        return ::FoldStringW(flags, src, srcLength, dst, dstLength);
    };
    return calls;
}

std::optional<std::u16string> Normalized(std::u16string_view text, std::uint8_t form)
{
    // The services count in int.
    if (text.size() > static_cast<std::size_t>(INT_MAX))
        return std::nullopt;
    const auto *src = reinterpret_cast<const wchar_t *>(text.data());
    const int srcLength = static_cast<int>(text.size());
    const auto calls = NormalizationCallTable::Current();
    // With the service present it decides alone; the folding is only for a
    // system without it.
    if (calls->normalizeString) {
        return SizeAndFill([&](wchar_t *buffer, int capacity) {
            return calls->normalizeString(form, src, srcLength, buffer, capacity);
        });
    }
    const DWORD flags = FoldingFlagsFor(form);
    return SizeAndFill([&](wchar_t *buffer, int capacity) {
        return calls->foldString(flags, src, srcLength, buffer, capacity);
    });
}

} // namespace velmora::platform
