#include "platform/SystemLibrary.h"

#include "platform/LastError.h"
#include "NormalizationService.h"

namespace velmora::platform {

namespace {

struct BuiltInLibrary {
    std::u16string_view fileName;
    const LoadableModule &(*module)();
};

// Linux has no such libraries; these stand in for them, built in.
constexpr BuiltInLibrary kBuiltInLibraries[] = {
    {u"normaliz.dll", &NormalizationModule},
};

} // namespace

HMODULE LoadSystemLibrary(std::u16string_view fileName) noexcept
{
    for (const BuiltInLibrary &library : kBuiltInLibraries) {
        if (SameLibraryName(fileName, library.fileName))
            return &library.module();
    }
    SetLastError(kErrorModNotFound);
    return nullptr;
}

void ReleaseSystemLibrary(HMODULE) noexcept
{
    // Built in: nothing to release.
}

} // namespace velmora::platform
