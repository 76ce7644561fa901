/*
 * Holds a folder open by handle, so that a walk can go down from it name by name. Open makes a
 * path full and extended, Child adds one name to the stored path, and both go through OpenItself,
 * which refuses links and plain files and reads the identity. List and IdentityOf work by path
 * again, and rely on the held handle to keep that path naming the same folder.
 */
#include "platform/OpenFolder.h"

#include "platform/Exceptions.h"
#include "platform/FileOperations.h"
#include "platform/SystemErrorText.h"
#include "platform/WindowsPathRules.h"
#include "WidePath.h"
#include "WindowsPaths.h"

#include <windows.h>

#include <memory>
#include <utility>

namespace velmora::platform {

namespace {

// Call it straight after the failed call: another system call in between may overwrite the last
// error.
[[noreturn]] void ThrowLastError()
{
    throw EInOutError(SystemErrorText(static_cast<int>(::GetLastError())));
}

// The folder at an extended path, itself and not through a link. Opened
// without FILE_SHARE_DELETE: while the walk holds it, nobody can rename it
// or swap something else in at its name.
HANDLE OpenItself(const std::u16string &extended, ObjectIdentity &identity)
{
    // Windows opens a folder this way only with FILE_FLAG_BACKUP_SEMANTICS;
    // FILE_FLAG_OPEN_REPARSE_POINT opens a link itself, so that its attribute shows below.
    const HANDLE handle = ::CreateFileW(WidePath(extended).c_str(), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        ThrowLastError();
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(handle, &info)) {
        // Taken before CloseHandle, which may set an error of its own.
        const DWORD error = ::GetLastError();
        ::CloseHandle(handle);
        throw EInOutError(SystemErrorText(static_cast<int>(error)));
    }
    // Asked before the folder test, since a link to a folder carries both attributes and would
    // pass that one.
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        ::CloseHandle(handle);
        throw EInOutError(MessageId::FolderBecameLink);
    }
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        ::CloseHandle(handle);
        throw EInOutError(SystemErrorText(ERROR_DIRECTORY));
    }
    // The two halves make one 64-bit index: high 1 and low 2 give 0x100000002.
    identity = ObjectIdentity{info.dwVolumeSerialNumber,
                              (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
    return handle;
}

std::u16string Inside(const std::u16string &folder, std::u16string_view name)
{
    std::u16string path = folder;
    if (path.empty() || path.back() != u'\\')
        path += u'\\';
    path += name;
    return path;
}

} // namespace

void OpenFolder::Close() noexcept
{
    if (handle_ != kNoHandle)
        ::CloseHandle(reinterpret_cast<HANDLE>(handle_));
    // Forgetting the handle makes a repeated Close do nothing.
    handle_ = kNoHandle;
}

OpenFolder OpenFolder::Open(std::u16string_view path)
{
    const std::u16string extended = windows::ExtendedPath(windows::FullPath(path));
    ObjectIdentity identity;
    const HANDLE handle = OpenItself(extended, identity);
    return OpenFolder(reinterpret_cast<std::intptr_t>(handle), extended, identity);
}

OpenFolder OpenFolder::Child(std::u16string_view name) const
{
    std::u16string extended = Inside(path_, name);
    ObjectIdentity identity;
    const HANDLE handle = OpenItself(extended, identity);
    return OpenFolder(reinterpret_cast<std::intptr_t>(handle), std::move(extended), identity);
}

void OpenFolder::List(const std::function<void(std::u16string_view name, bool isFolder)> &visit) const
{
    const std::wstring pattern = WidePath(Inside(path_, u"*"));
    WIN32_FIND_DATAW item{};
    const HANDLE found = ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &item, FindExSearchNameMatch, nullptr,
                                            FIND_FIRST_EX_LARGE_FETCH);
    if (found == INVALID_HANDLE_VALUE)
        ThrowLastError();
    // Ends the search on every way out, also when visit throws.
    const std::unique_ptr<void, BOOL (*)(HANDLE)> listing(found, &::FindClose);
    do {
        const std::wstring_view name = item.cFileName;
        // These name the folder itself and its parent; a walk entering them would not end.
        if (name == L"." || name == L"..")
            continue;
        // A link or junction to a folder is not the folder itself: a walk does not enter it.
        const bool isFolder = (item.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0
                              && (item.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
        // The name lives only during this call, so visit must copy what it keeps.
        visit(FromWide(name), isFolder);
    } while (::FindNextFileW(found, &item));
    // FindNextFileW returns false both at the end and on failure; only the last error tells them
    // apart.
    const DWORD error = ::GetLastError();
    if (error != ERROR_NO_MORE_FILES)
        throw EInOutError(SystemErrorText(static_cast<int>(error)));
}

std::optional<ObjectIdentity> OpenFolder::IdentityOf(std::u16string_view name) const
{
    return windows::IdentityAt(WidePath(Inside(path_, name)), false);
}

} // namespace velmora::platform
