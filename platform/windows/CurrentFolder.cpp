/*
 * Finds the folder that a relative path starts from and makes given paths absolute, including the
 * Windows forms that depend on a drive. RootPath sorts a path by its first characters and takes
 * the current folder of the process or of the named drive, as the form requires.
 */
#include "platform/AbsolutePath.h"

#include "WidePath.h"

#include <windows.h>

#include <algorithm>

namespace velmora::platform {

std::u16string CurrentFolder()
{
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetCurrentDirectoryW(static_cast<DWORD>(buffer.size()), buffer.data());
        if (length == 0)
            return {};
        // On success the length leaves out the terminator; if the buffer is too small it is the
        // size needed with it. A folder of 300 characters first gives 301, then 300 in the
        // enlarged buffer.
        if (length < buffer.size()) {
            buffer.resize(length);
            return FromWide(buffer);
        }
        buffer.resize(length);
    }
}

namespace {

bool IsDriveLetter(char16_t c) noexcept
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// The current folder of one drive, as the system keeps it for each drive.
std::u16string CurrentFolderOfDrive(char16_t drive)
{
    const wchar_t name[] = {static_cast<wchar_t>(drive), L':', L'\0'};
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetFullPathNameW(name, static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
        if (length == 0)
            return {};
        if (length < buffer.size()) {
            buffer.resize(length);
            // A separator at its end only for the drive's own root ("C:\").
            if (buffer.size() > 3 && buffer.back() == L'\\')
                buffer.pop_back();
            return FromWide(buffer);
        }
        buffer.resize(length);
    }
}

} // namespace

std::u16string RootPath(std::u16string_view given)
{
    std::u16string path(given);
    if (path.starts_with(u"\\\\?\\"))
        return path;
    std::replace(path.begin(), path.end(), u'/', u'\\');
    const bool drive = path.size() >= 2 && path[1] == u':' && IsDriveLetter(path[0]);
    // "C:" alone means the current folder on C, and "C:sub" means sub below it; "C:\sub" does not
    // depend on it.
    if (drive && (path.size() == 2 || path[2] != u'\\')) {
        const std::u16string current = CurrentFolderOfDrive(path[0]);
        if (current.empty())
            return path;
        return path.size() == 2 ? current : MadeAbsolute(std::u16string_view(path).substr(2), current);
    }
    // "\sub" takes just the drive of the current folder: from D:\work it becomes D:\sub.
    if (!drive && path.size() >= 1 && path[0] == u'\\' && (path.size() == 1 || path[1] != u'\\')) {
        const std::u16string current = CurrentFolder();
        if (current.size() >= 2 && current[1] == u':' && IsDriveLetter(current[0]))
            return current.substr(0, 2) + path;
        return path;
    }
    return MadeAbsolute(path);
}

} // namespace velmora::platform
