/*
 * Writes and reads append-only journals through Win32 handles, finds or makes the folder they live
 * in, and guards that folder with a lock file. A writer shares its file for reading only, so a
 * second writer is refused, and FileInUse recognises a live writer by that very refusal. Readers
 * go through OpenRegular, which has to allow for the writer's open handle. The objects handed out
 * own their handles and close them when destroyed. Failure is told by null, false or an empty
 * result, and JournalFolder leaves its reason in the last error.
 */
#include "platform/JournalFiles.h"

#include "WidePath.h"

#include <windows.h>

#include <algorithm>

namespace velmora::platform {

namespace {

// Its writer opens a journal sharing it for reading only: no other process
// can open it to write while the handle is open, and the system closes the
// handle when the process ends, however it ends.
class WindowsAppendFile final : public AppendOnlyFile {
public:
    explicit WindowsAppendFile(HANDLE handle) : handle_(handle) {}
    ~WindowsAppendFile() override { ::CloseHandle(handle_); }
    WindowsAppendFile(const WindowsAppendFile &) = delete;
    WindowsAppendFile &operator=(const WindowsAppendFile &) = delete;

    // Goes to the end of the file on each call. A failure can leave part of the bytes written;
    // CutTo with the earlier size takes them off again. Success does not yet mean the bytes are on
    // the disk: that takes Sync.
    bool Append(std::string_view bytes) override
    {
        LARGE_INTEGER none{};
        if (!::SetFilePointerEx(handle_, none, nullptr, FILE_END))
            return false;
        while (!bytes.empty()) {
            DWORD written = 0;
            // WriteFile counts in a DWORD, so long input goes in pieces of at most 1 MiB: 2.5 MiB
            // takes three writes if each is complete.
            const DWORD size = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1U << 20));
            // A write that succeeds with nothing written counts as failure, or the loop would
            // never end.
            if (!::WriteFile(handle_, bytes.data(), size, &written, nullptr) || written == 0)
                return false;
            bytes.remove_prefix(written);
        }
        return true;
    }
    bool Sync() override { return ::FlushFileBuffers(handle_) != 0; }
    bool CutTo(std::uint64_t size) override
    {
        // SetEndOfFile cuts at the file pointer, so the pointer moves first. A size beyond the
        // present end would lengthen the file instead.
        LARGE_INTEGER at{};
        at.QuadPart = static_cast<LONGLONG>(size);
        return ::SetFilePointerEx(handle_, at, nullptr, FILE_BEGIN) && ::SetEndOfFile(handle_)
               && ::FlushFileBuffers(handle_);
    }

private:
    HANDLE handle_;
};

// FILE_FLAG_OPEN_REPARSE_POINT opens a link itself instead of what it points to.
HANDLE OpenForWriting(std::u16string_view path, DWORD disposition)
{
    return ::CreateFileW(WidePath(path).c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, disposition,
                         FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

std::unique_ptr<AppendOnlyFile> OpenForAppend(std::u16string_view path, DWORD disposition)
{
    const HANDLE handle = OpenForWriting(path, disposition);
    if (handle == INVALID_HANDLE_VALUE)
        return nullptr;
    // CreateFileW also opens devices and pipes by name; only files on a disk go further.
    if (::GetFileType(handle) != FILE_TYPE_DISK) {
        ::CloseHandle(handle);
        return nullptr;
    }
    return std::make_unique<WindowsAppendFile>(handle);
}

// A regular file, opened for reading through no link.
HANDLE OpenRegular(std::u16string_view path, LARGE_INTEGER &size)
{
    // Writing must be shared here: a journal's writer holds write access, and without this the
    // open would fail for as long as it runs.
    const HANDLE handle =
        ::CreateFileW(WidePath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return handle;
    BY_HANDLE_FILE_INFORMATION info{};
    // Asked of the handle rather than the path, so that what is checked is the very file that is
    // read.
    if (::GetFileType(handle) != FILE_TYPE_DISK || !::GetFileInformationByHandle(handle, &info)
        || (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0
        || !::GetFileSizeEx(handle, &size)) {
        ::CloseHandle(handle);
        return INVALID_HANDLE_VALUE;
    }
    return handle;
}

std::optional<std::string> ReadAt(std::u16string_view path, std::size_t bytes, bool fromEnd)
{
    LARGE_INTEGER size{};
    const HANDLE handle = OpenRegular(path, size);
    if (handle == INVALID_HANDLE_VALUE)
        return std::nullopt;
    const auto whole = static_cast<std::uint64_t>(size.QuadPart);
    // With 300 bytes asked from the end, a file of 1000 is read from 700 on; a file of 200 is read
    // whole, from 0.
    const std::uint64_t length = std::min<std::uint64_t>(whole, bytes);
    LARGE_INTEGER at{};
    at.QuadPart = fromEnd ? static_cast<LONGLONG>(whole - length) : 0;
    std::string part(static_cast<std::size_t>(length), '\0');
    DWORD got = 0;
    if (!::SetFilePointerEx(handle, at, nullptr, FILE_BEGIN)
        || !::ReadFile(handle, part.data(), static_cast<DWORD>(length), &got, nullptr))
        got = 0;
    ::CloseHandle(handle);
    // The file may have become shorter since its size was taken, so only what was really read is
    // kept.
    part.resize(got);
    return part;
}

// The lock is a byte range of a file of its own, locked through the handle:
// each taker (another thread of this process too) waits for the one before,
// and the system lets go of it when the handle closes with the process.
class WindowsFolderLock final : public FolderLock {
public:
    explicit WindowsFolderLock(HANDLE handle) : handle_(handle) {}
    ~WindowsFolderLock() override { ::CloseHandle(handle_); }
    WindowsFolderLock(const WindowsFolderLock &) = delete;
    WindowsFolderLock &operator=(const WindowsFolderLock &) = delete;

private:
    HANDLE handle_;
};

} // namespace

// Null means that the lock file could not be opened or locked or, without wait, that another
// holder has it. The lock lasts as long as the returned object, whose closing of the handle
// releases it.
std::unique_ptr<FolderLock> FolderLock::Take(std::u16string_view folder, bool wait)
{
    const std::u16string path = std::u16string(folder) + u"\\runs.lock";
    // Unlike a journal, this file is shared for writing: each taker must be able to open it before
    // it can compete for the lock.
    const HANDLE handle = ::CreateFileW(WidePath(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return nullptr;
    if (::GetFileType(handle) != FILE_TYPE_DISK) {
        ::CloseHandle(handle);
        return nullptr;
    }
    // Asked for again until it is ours rather than waited for in the
    // system: under wine, two of forty runs begun at once were seen asleep
    // for minutes, and a lock asked for again never waits for a wake-up
    // that does not come. The pause stays short: the lock is held only
    // while a run takes its number.
    for (DWORD pause = 1;; pause = std::min<DWORD>(pause * 2, 20)) {
        // Only the first byte is locked. A range may lie past the end of a file, so the file can
        // stay empty.
        OVERLAPPED whole{};
        if (::LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &whole))
            return std::make_unique<WindowsFolderLock>(handle);
        // A lock violation means someone else holds it, which passes; other errors would not, so
        // they end the attempt even with wait. The pauses run 1, 2, 4, 8, 16 and then 20
        // milliseconds.
        if (!wait || ::GetLastError() != ERROR_LOCK_VIOLATION) {
            ::CloseHandle(handle);
            return nullptr;
        }
        ::Sleep(pause);
    }
}

std::optional<std::u16string> JournalFolderPlace()
{
    wchar_t base[MAX_PATH] = {};
    const DWORD length = ::GetEnvironmentVariableW(L"LOCALAPPDATA", base, MAX_PATH);
    // Zero means unset or empty. For a value that does not fit, the call returns the size it
    // needs, and base then holds nothing usable.
    if (length == 0 || length >= MAX_PATH)
        return std::nullopt;
    return FromWide(std::wstring(base) + L"\\Velmora");
}

std::optional<std::u16string> JournalFolder(bool make)
{
    const std::optional<std::u16string> place = JournalFolderPlace();
    // No file call has failed here, so the reason is set by hand for a caller that reads the last
    // error.
    if (!place) {
        ::SetLastError(ERROR_ENVVAR_NOT_FOUND);
        return std::nullopt;
    }
    const std::wstring folder = WidePath(*place);
    // The profile's folder is the user's alone already; ours inherits that.
    if (make && !::CreateDirectoryW(folder.c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS)
        return std::nullopt;
    // Looked at even after a refused creation, because ERROR_ALREADY_EXISTS is also the answer
    // when a plain file or a link has the name.
    const DWORD attributes = ::GetFileAttributesW(folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return std::nullopt;
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        ::SetLastError(ERROR_DIRECTORY);
        return std::nullopt;
    }
    return *place;
}

std::unique_ptr<AppendOnlyFile> AppendOnlyFile::Create(std::u16string_view path)
{
    // CREATE_NEW fails if the name is taken, so an existing journal is never overwritten.
    return OpenForAppend(path, CREATE_NEW);
}

std::unique_ptr<AppendOnlyFile> AppendOnlyFile::Reopen(std::u16string_view path)
{
    return OpenForAppend(path, OPEN_EXISTING);
}

// Tries to become the writer itself and closes at once. A missing file gives another error and so
// counts as not in use, and readers from OpenRegular do not count either, since they share
// writing.
bool FileInUse(std::u16string_view path)
{
    const HANDLE handle = OpenForWriting(path, OPEN_EXISTING);
    if (handle != INVALID_HANDLE_VALUE) {
        ::CloseHandle(handle);
        return false;
    }
    return ::GetLastError() == ERROR_SHARING_VIOLATION;
}

// Gives paths with the folder in front. The suffix is compared case by case, so ".log" does not
// find "a.LOG". A folder that cannot be listed looks the same as one with no match.
std::vector<std::u16string> FilesIn(std::u16string_view folder, std::u16string_view suffix)
{
    std::vector<std::u16string> names;
    WIN32_FIND_DATAW found{};
    const HANDLE search = ::FindFirstFileW(WidePath(std::u16string(folder) + u"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        const std::u16string name = FromWide(found.cFileName);
        if (name.ends_with(suffix) && (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
            names.push_back(std::u16string(folder) + u'\\' + name);
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
    // The search promises no order. This one is by character code, so "10" comes before "9".
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<std::string> ReadWholeFile(std::u16string_view path, std::uint64_t limit)
{
    LARGE_INTEGER size{};
    const HANDLE handle = OpenRegular(path, size);
    if (handle == INVALID_HANDLE_VALUE)
        return std::nullopt;
    if (static_cast<std::uint64_t>(size.QuadPart) > limit) {
        ::CloseHandle(handle);
        return std::nullopt;
    }
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(size.QuadPart));
    char buffer[1 << 16];
    DWORD got = 0;
    bool ok = true;
    while ((ok = ::ReadFile(handle, buffer, sizeof buffer, &got, nullptr) != 0) && got > 0) {
        // A writer may add to the file during the read, so the limit is checked again: with a
        // limit of 100000, a first piece of 65536 and a second of 40000 give nothing rather than a
        // cut text.
        if (bytes.size() + got > limit) {
            ok = false;
            break;
        }
        bytes.append(buffer, got);
    }
    ::CloseHandle(handle);
    if (!ok)
        return std::nullopt;
    return bytes;
}

std::optional<std::string> ReadFileStart(std::u16string_view path, std::size_t bytes)
{
    return ReadAt(path, bytes, false);
}

std::optional<std::string> ReadFileEnd(std::u16string_view path, std::size_t bytes)
{
    return ReadAt(path, bytes, true);
}

std::optional<std::uint64_t> FileSize(std::u16string_view path)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExW(WidePath(path).c_str(), GetFileExInfoStandard, &data))
        return std::nullopt;
    return (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

// Fails while a handle from OpenForWriting or OpenRegular is open, as neither shares deletion.
bool RemoveFile(std::u16string_view path)
{
    return ::DeleteFileW(WidePath(path).c_str()) != 0;
}

// RemoveDirectoryW refuses a folder that still has anything in it.
bool RemoveEmptyFolder(std::u16string_view path)
{
    return ::RemoveDirectoryW(WidePath(path).c_str()) != 0;
}

} // namespace velmora::platform
