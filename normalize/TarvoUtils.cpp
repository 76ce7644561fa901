#include "TarvoUtils.h"

#include "platform/DynamicLibrary.h"
#include "platform/LastError.h"
#include "platform/NormalizationService.h"

#include <climits>

namespace velmora {

namespace {

using namespace platform;

// Releases the library however the primary path is left, errors included.
class LibraryGuard {
public:
    explicit LibraryGuard(HMODULE module) noexcept : module_(module) {}
    ~LibraryGuard()
    {
        if (module_)
            FreeLibrary(module_);
    }
    LibraryGuard(const LibraryGuard &) = delete;
    LibraryGuard &operator=(const LibraryGuard &) = delete;

private:
    HMODULE module_;
};

std::uint32_t FoldingFlagsFor(std::uint8_t form) noexcept
{
    switch (form) {
    case kNormalizationC: return kMapPrecomposed;
    case kNormalizationD: return kMapComposite;
    case kNormalizationKC: return kMapPrecomposed | kMapFoldCZone;
    case kNormalizationKD: return kMapComposite | kMapFoldCZone;
    default: return 0;
    }
}

// The buffer is zero-filled, so the first U+0000 marks the end of what the
// call wrote; a full buffer ends at the terminator the string carries.
void CutAtFirstNul(WideString &text)
{
    text.resize(std::char_traits<char16_t>::length(text.c_str()));
}

// The sizing call, the zero-filled buffer and the filling call, shared by the
// service and the folding. Each call is judged by the last error alone, so
// the code is cleared before it: Windows' FoldStringW leaves an earlier code
// in place when it succeeds.
template <typename Call>
bool SizeAndFill(const Call &call, WideString &Dest)
{
    SetLastError(0);
    const int n = call(nullptr, 0);
    if (GetLastError() != 0)
        return false;
    if (n == 0)
        return true;
    Dest.assign(n > 0 ? static_cast<std::size_t>(n) : 0U, u'\0');
    SetLastError(0);
    call(Dest.data(), static_cast<int>(Dest.size()));
    if (GetLastError() != 0)
        return false;
    CutAtFirstNul(Dest);
    return true;
}

} // namespace

bool NormalizeUnicodeText(std::u16string_view Src, WideString &Dest, std::uint8_t Form)
{
    Dest.clear();
    if (Src.empty())
        return true;
    // The services count in int, as the Windows ones do.
    if (Src.size() > static_cast<std::size_t>(INT_MAX))
        return false;
    const int srcLength = static_cast<int>(Src.size());

    bool result = false;
    ProcAddress entryPoint = nullptr;
    {
        const HMODULE library = LoadLibraryW(u"normaliz.dll");
        const LibraryGuard guard(library);
        entryPoint = GetProcAddress(library, "NormalizeString");
        if (entryPoint) {
            const auto normalize = reinterpret_cast<NormalizeStringFn>(entryPoint);
            result = SizeAndFill(
                [&](char16_t *buffer, int capacity) {
                    return normalize(Form, Src.data(), srcLength, buffer, capacity);
                },
                Dest);
        }
    }
    if (entryPoint)
        return result;

    const std::uint32_t flags = FoldingFlagsFor(Form);
    return SizeAndFill(
        [&](char16_t *buffer, int capacity) {
            return FoldStringW(flags, Src.data(), srcLength, buffer, capacity);
        },
        Dest);
}

} // namespace velmora
