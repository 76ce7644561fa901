/*
 * Answers questions about an entry without changing it: its kind, size and time, whether another
 * program blocks its deletion, and whether two files hold the same bytes. Each call opens or
 * queries by path anew and keeps nothing between calls. The comparison itself is done by
 * SameFileContents, which reads through ReadOnlyFile.
 */
#include "platform/EntryFacts.h"

#include "platform/Exceptions.h"
#include "platform/SameBytes.h"
#include "WindowsPaths.h"

#include <windows.h>

#include <cstddef>

namespace velmora::platform {

namespace {

// FILETIME counts 100-ns steps from 1601; the facts count seconds from 1970.
std::int64_t UnixSeconds(const FILETIME &time) noexcept
{
    const std::uint64_t ticks = (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    // Fractions of a second are dropped before the shift, so half a second before 1970 gives -1,
    // not 0.
    return static_cast<std::int64_t>(ticks / 10'000'000ULL) - 11'644'473'600LL;
}

class ReadOnlyFile {
public:
    explicit ReadOnlyFile(std::u16string_view path)
        : handle_(::CreateFileW(windows::Extended(windows::FullPath(path)).c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_SEQUENTIAL_SCAN, nullptr))
    {
    }
    ~ReadOnlyFile()
    {
        if (handle_ != INVALID_HANDLE_VALUE)
            ::CloseHandle(handle_);
    }
    ReadOnlyFile(const ReadOnlyFile &) = delete;
    ReadOnlyFile &operator=(const ReadOnlyFile &) = delete;
    // Also false when the open failed. Links were opened as themselves, so they show their reparse
    // attribute here and are turned away.
    bool IsRegular() const
    {
        BY_HANDLE_FILE_INFORMATION info{};
        return handle_ != INVALID_HANDLE_VALUE && ::GetFileInformationByHandle(handle_, &info)
               && (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
    }
    // Fills the whole buffer unless the file ends first; -1 on an error.
    long Read(char *buffer, std::size_t wanted)
    {
        const auto size = static_cast<DWORD>(wanted);
        DWORD filled = 0;
        while (filled < size) {
            DWORD got = 0;
            if (!::ReadFile(handle_, buffer + filled, size - filled, &got, nullptr))
                return -1;
            // A successful read of no bytes is the end of the file, so the count returned may be
            // less than wanted, or 0.
            if (got == 0)
                break;
            filled += got;
        }
        return static_cast<long>(filled);
    }

private:
    HANDLE handle_;
};

} // namespace

std::optional<EntryFacts> FactsOf(std::u16string_view path)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    try {
        if (!::GetFileAttributesExW(windows::Extended(windows::FullPath(path)).c_str(), GetFileExInfoStandard, &data))
            return std::nullopt;
    } catch (const Exception &) {
        return std::nullopt;
    }
    const bool folder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    const std::uint64_t size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    // A folder's size is reported as 0, whatever the system gives for it.
    return EntryFacts{folder, folder ? 0U : size, UnixSeconds(data.ftLastWriteTime)};
}

// Tries to open the entry for DELETE while sharing everything itself, so a sharing violation means
// that another open handle withholds deletion. Programs that share deletion go unnoticed, and a
// missing entry or a refused access gives false.
bool HeldOpen(std::u16string_view path)
{
    try {
        const HANDLE handle =
            ::CreateFileW(windows::Extended(windows::FullPath(path)).c_str(), DELETE,
                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                          FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (handle == INVALID_HANDLE_VALUE)
            return ::GetLastError() == ERROR_SHARING_VIOLATION;
        ::CloseHandle(handle);
        return false;
    } catch (const Exception &) {
        return false;
    }
}

std::optional<bool> SameContents(std::u16string_view first, std::u16string_view second)
{
    return SameFileContents<ReadOnlyFile>(first, second);
}

} // namespace velmora::platform
