#include "WindowsPaths.h"

#include "platform/Exceptions.h"
#include "platform/SystemErrorText.h"
#include "platform/WindowsPathRules.h"
#include "SystemCalls.h"
#include "WidePath.h"

namespace velmora::platform::windows {

namespace {

// The system's expansion of a path, a relative one against the current
// folder. Judged by the last error, which is cleared first: the call does
// not clear it when it succeeds. "Not found" is no failure of the
// expansion; the checks after it say what is missing.
std::u16string SystemExpansion(std::u16string_view path)
{
    const std::wstring wide = WidePath(path);
    const auto calls = CurrentSystemCalls();
    std::wstring full(MAX_PATH, L'\0');
    for (;;) {
        ::SetLastError(ERROR_SUCCESS);
        const DWORD length = calls->getFullPathName(wide.c_str(), static_cast<DWORD>(full.size()), full.data());
        const DWORD error = ::GetLastError();
        if (error != ERROR_SUCCESS && error != ERROR_FILE_NOT_FOUND)
            throw ENotSupportedException(SystemErrorText(static_cast<int>(error)));
        if (length < full.size()) {
            full.resize(length);
            return FromWide(full);
        }
        full.assign(length, L'\0');  // too small: length is the size it needs
    }
}

} // namespace

// The system's own expansion trims a trailing dot or blank and so could
// name a sibling ("name." would become "name"); it is still asked, for the
// errors it reports and for the current folder a relative path needs.
std::u16string FullPath(std::u16string_view path)
{
    SystemExpansion(path);
    return FullPathOf(path, SystemExpansion);
}

std::wstring Extended(std::u16string_view fullPath)
{
    return WidePath(ExtendedPath(fullPath));
}

std::optional<ObjectIdentity> IdentityAt(const std::wstring &extended, bool followLinks)
{
    const HANDLE handle = ::CreateFileW(extended.c_str(), FILE_READ_ATTRIBUTES,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_BACKUP_SEMANTICS | (followLinks ? 0 : FILE_FLAG_OPEN_REPARSE_POINT),
                                        nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info{};
    const BOOL known = ::GetFileInformationByHandle(handle, &info);
    ::CloseHandle(handle);
    if (!known)
        return std::nullopt;
    return ObjectIdentity{info.dwVolumeSerialNumber,
                          (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

} // namespace velmora::platform::windows
