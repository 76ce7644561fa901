#include "platform/FileOperations.h"

#include "platform/Exceptions.h"
#include "platform/SystemErrorText.h"
#include "platform/WindowsPathRules.h"
#include "SystemCalls.h"
#include "WidePath.h"

#include <windows.h>

namespace velmora::platform {

namespace {

template <typename Kind>
[[noreturn]] void Throw(std::u16string_view message)
{
    throw Kind(std::u16string(message));
}

// The path as the system expands it, a relative one against the current
// folder. Judged by the last error, which is cleared first: the call does
// not clear it when it succeeds. "Not found" is no failure of the
// expansion; the checks after it say what is missing.
std::wstring FullPath(std::u16string_view path)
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
            return full;
        }
        full.assign(length, L'\0');  // too small: length is the size it needs
    }
}

DWORD Attributes(const std::wstring &path)
{
    return CurrentSystemCalls()->getFileAttributes(path.c_str());
}

bool IsFolder(DWORD attributes) noexcept
{
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool IsFile(DWORD attributes) noexcept
{
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::u16string Lowered(std::u16string_view text)
{
    std::wstring lowered(text.begin(), text.end());
    if (!lowered.empty())
        ::CharLowerBuffW(lowered.data(), static_cast<DWORD>(lowered.size()));
    return FromWide(lowered);
}

bool DriveIsPresent(std::u16string_view fullPath) noexcept
{
    const std::u16string_view root = windows::RootOf(fullPath);
    const std::size_t at = root.starts_with(u"\\\\?\\") ? 4 : 0;
    if (root.size() < at + 2 || root[at + 1] != u':')
        return true;  // a network path has no drive letter
    const char16_t letter = root[at] >= u'a' ? char16_t(root[at] - (u'a' - u'A')) : root[at];
    return (::GetLogicalDrives() >> (letter - u'A') & 1U) != 0;
}

[[noreturn]] void ThrowLastError()
{
    throw EInOutError(SystemErrorText(static_cast<int>(::GetLastError())));
}

void Move(const std::wstring &source, const std::wstring &target)
{
    // Without MOVEFILE_REPLACE_EXISTING: what appears at the target after
    // the checks makes the move fail instead of being replaced.
    if (!CurrentSystemCalls()->moveFile(source.c_str(), target.c_str()))
        ThrowLastError();
}

void MoveFileEntry(const std::wstring &source, const std::wstring &target)
{
    const std::u16string s = FromWide(source);
    const std::u16string t = FromWide(target);
    windows::CheckMovePath(s, windows::kMaxPath);
    if (!IsFolder(Attributes(WidePath(windows::ContainingFolder(s)))))
        Throw<EDirectoryNotFoundException>(messages::kPathNotFound);
    if (!IsFile(Attributes(source)))
        Throw<EFileNotFoundException>(messages::kFileNotFound);
    windows::CheckMovePath(t, windows::kMaxPath);
    if (!IsFolder(Attributes(WidePath(windows::ContainingFolder(t)))))
        Throw<EDirectoryNotFoundException>(messages::kPathNotFound);
    if (IsFile(Attributes(target)))
        Throw<EInOutError>(messages::kFileAlreadyExists);
    // An entry's new name lies in its own folder. A move to another root
    // would be a copy and a delete; that is not a rename, and is refused.
    if (windows::RootOf(s) != windows::RootOf(t))
        Throw<EInOutError>(messages::kDifferentRoots);
    Move(source, target);
}

void MoveFolderEntry(const std::wstring &source, const std::wstring &target)
{
    const std::u16string s = FromWide(source);
    const std::u16string t = FromWide(target);
    windows::CheckMovePath(s, windows::kMaxFolderPath);
    windows::CheckMovePath(t, windows::kMaxFolderPath);
    if (IsFolder(Attributes(target)))
        Throw<EInOutError>(messages::kDirectoryAlreadyExists);
    if (Lowered(windows::RootOf(s)) != Lowered(windows::RootOf(t)))
        Throw<EInOutError>(messages::kDifferentRoots);
    if (Lowered(s) == Lowered(t))
        Throw<EInOutError>(messages::kSameDirectory);
    if (!DriveIsPresent(t))
        Throw<EDirectoryNotFoundException>(messages::kDriveNotFound);
    Move(source, target);
}

} // namespace

void MoveEntry(std::u16string_view sourcePath, std::u16string_view targetPath)
{
    const std::wstring source = FullPath(sourcePath);
    const std::wstring target = FullPath(targetPath);
    // A link is taken as itself: its attributes are its own, and MoveFileW
    // renames the link, never what it points to.
    if (IsFolder(Attributes(source)))
        MoveFolderEntry(source, target);
    else
        MoveFileEntry(source, target);
}

std::u16string ExactPathOf(std::u16string_view shownPath)
{
    // Windows names are UTF-16 themselves: the dialogs hand back the name as it is.
    return std::u16string(shownPath);
}

bool IsFolderItself(std::u16string_view path)
{
    const DWORD attributes = Attributes(WidePath(path));
    return IsFolder(attributes) && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
}

} // namespace velmora::platform
