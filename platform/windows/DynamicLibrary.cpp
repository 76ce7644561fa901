#include "platform/SystemLibrary.h"

#include "platform/LastError.h"

#include <windows.h>

#include <algorithm>
#include <new>

namespace velmora::platform {

namespace {

// A library the Windows loader loaded, seen through our module interface.
class SystemLibrary final : public LoadableModule {
public:
    explicit SystemLibrary(::HMODULE handle) noexcept : handle_(handle) {}
    ~SystemLibrary() override { ::FreeLibrary(handle_); }
    SystemLibrary(const SystemLibrary &) = delete;
    SystemLibrary &operator=(const SystemLibrary &) = delete;

    ProcAddress FindProc(std::string_view procName) const noexcept override
    {
        // GetProcAddress wants a terminated name; entry point names are short.
        char name[256];
        if (procName.size() >= sizeof name) {
            ::SetLastError(ERROR_PROC_NOT_FOUND);
            return nullptr;
        }
        *std::copy(procName.begin(), procName.end(), name) = '\0';
        return reinterpret_cast<ProcAddress>(::GetProcAddress(handle_, name));
    }

private:
    ::HMODULE handle_;
};

} // namespace

HMODULE LoadSystemLibrary(std::u16string_view fileName) noexcept
{
    // LoadLibraryW wants a terminated name; a longer one than a path can be is not loaded.
    wchar_t name[MAX_PATH];
    if (fileName.size() >= MAX_PATH) {
        ::SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    *std::copy(fileName.begin(), fileName.end(), name) = L'\0';
    const ::HMODULE handle = ::LoadLibraryW(name);
    if (!handle)
        return nullptr;
    const auto *library = new (std::nothrow) SystemLibrary(handle);
    if (!library) {
        ::FreeLibrary(handle);
        ::SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    }
    return library;
}

void ReleaseSystemLibrary(HMODULE module) noexcept
{
    delete module;
}

} // namespace velmora::platform
