/*
 * Lists one folder through a Win32 search and hands each entry except "." and ".." to a callback,
 * without going deeper. A search that cannot start, or that ends for any reason but running out of
 * entries, throws; entries visited before that stay visited.
 */
#include "platform/Exceptions.h"
#include "platform/FileOperations.h"
#include "platform/SystemErrorText.h"
#include "WidePath.h"

#include <windows.h>

#include <memory>

namespace velmora::platform {

void ListFolder(std::u16string_view folder, const std::function<void(std::u16string_view name, bool isFolder)> &visit)
{
    std::wstring pattern = WidePath(folder);
    if (!pattern.empty() && pattern.back() != L'\\' && pattern.back() != L'/')
        pattern += L'\\';
    pattern += L'*';
    WIN32_FIND_DATAW item{};
    const HANDLE found = ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &item, FindExSearchNameMatch, nullptr,
                                            FIND_FIRST_EX_LARGE_FETCH);
    if (found == INVALID_HANDLE_VALUE)
        throw EInOutError(SystemErrorText(static_cast<int>(::GetLastError())));
    // Ends the search also when visit throws.
    const std::unique_ptr<void, BOOL (*)(HANDLE)> listing(found, &::FindClose);
    do {
        const std::wstring_view name = item.cFileName;
        if (name == L"." || name == L"..")
            continue;
        // A link or junction to a folder is not the folder itself: a walk does not enter it.
        const bool isFolder = (item.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0
                              && (item.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
        // The name holds only during this call, because the next FindNextFileW refills item: a
        // visitor that keeps it must copy it.
        visit(FromWide(name), isFolder);
    } while (::FindNextFileW(found, &item));
    const DWORD error = ::GetLastError();
    if (error != ERROR_NO_MORE_FILES)
        throw EInOutError(SystemErrorText(static_cast<int>(error)));
}

} // namespace velmora::platform
