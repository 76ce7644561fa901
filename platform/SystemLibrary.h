#pragma once

#include "DynamicLibrary.h"

// What each host does behind LoadLibraryW and FreeLibrary, once the test
// override has had its say.
namespace velmora::platform {

// The library the system loads for the bare file name, or null with the
// last error set.
HMODULE LoadSystemLibrary(std::u16string_view fileName) noexcept;
// Library names compare as the Windows loader compares them: ASCII case does not matter.
bool SameLibraryName(std::u16string_view a, std::u16string_view b) noexcept;
// Releases what LoadSystemLibrary gave.
void ReleaseSystemLibrary(HMODULE module) noexcept;

} // namespace velmora::platform
