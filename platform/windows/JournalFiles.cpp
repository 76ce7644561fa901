#include "platform/JournalFiles.h"

#include "WidePath.h"

#include <windows.h>

#include <algorithm>

namespace velmora::platform {

namespace {

class WindowsAppendFile final : public AppendOnlyFile {
public:
    explicit WindowsAppendFile(HANDLE handle) : handle_(handle) {}
    ~WindowsAppendFile() override { ::CloseHandle(handle_); }
    WindowsAppendFile(const WindowsAppendFile &) = delete;
    WindowsAppendFile &operator=(const WindowsAppendFile &) = delete;

    bool Append(std::string_view bytes) override
    {
        while (!bytes.empty()) {
            DWORD written = 0;
            const DWORD size = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1U << 20));
            if (!::WriteFile(handle_, bytes.data(), size, &written, nullptr) || written == 0)
                return false;
            bytes.remove_prefix(written);
        }
        return true;
    }
    bool Sync() override { return ::FlushFileBuffers(handle_) != 0; }

private:
    HANDLE handle_;
};

std::unique_ptr<AppendOnlyFile> OpenForAppend(std::u16string_view path, DWORD disposition)
{
    const HANDLE handle = ::CreateFileW(WidePath(path).c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr,
                                        disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return nullptr;
    return std::make_unique<WindowsAppendFile>(handle);
}

} // namespace

std::optional<std::u16string> JournalFolder()
{
    wchar_t base[MAX_PATH] = {};
    const DWORD length = ::GetEnvironmentVariableW(L"LOCALAPPDATA", base, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return std::nullopt;
    const std::wstring folder = std::wstring(base) + L"\\Velmora";
    // The profile's folder is the user's alone already; ours inherits that.
    if (!::CreateDirectoryW(folder.c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS)
        return std::nullopt;
    return FromWide(folder);
}

std::unique_ptr<AppendOnlyFile> AppendOnlyFile::Create(std::u16string_view path)
{
    return OpenForAppend(path, CREATE_NEW);
}

std::unique_ptr<AppendOnlyFile> AppendOnlyFile::Reopen(std::u16string_view path)
{
    return OpenForAppend(path, OPEN_EXISTING);
}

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
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<std::string> ReadWholeFile(std::u16string_view path)
{
    const HANDLE handle = ::CreateFileW(WidePath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return std::nullopt;
    std::string bytes;
    char buffer[1 << 16];
    DWORD got = 0;
    bool ok = true;
    while ((ok = ::ReadFile(handle, buffer, sizeof buffer, &got, nullptr) != 0) && got > 0)
        bytes.append(buffer, got);
    ::CloseHandle(handle);
    if (!ok)
        return std::nullopt;
    return bytes;
}

std::optional<std::string> ReadFileEnd(std::u16string_view path, std::size_t bytes)
{
    const HANDLE handle = ::CreateFileW(WidePath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return std::nullopt;
    std::string tail;
    LARGE_INTEGER size{};
    if (::GetFileSizeEx(handle, &size)) {
        const auto whole = static_cast<std::uint64_t>(size.QuadPart);
        const std::uint64_t length = std::min<std::uint64_t>(whole, bytes);
        LARGE_INTEGER at{};
        at.QuadPart = static_cast<LONGLONG>(whole - length);
        tail.resize(static_cast<std::size_t>(length));
        DWORD got = 0;
        if (!::SetFilePointerEx(handle, at, nullptr, FILE_BEGIN)
            || !::ReadFile(handle, tail.data(), static_cast<DWORD>(length), &got, nullptr))
            got = 0;
        tail.resize(got);
    }
    ::CloseHandle(handle);
    return tail;
}

std::optional<std::uint64_t> FileSize(std::u16string_view path)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExW(WidePath(path).c_str(), GetFileExInfoStandard, &data))
        return std::nullopt;
    return (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

bool RemoveFile(std::u16string_view path)
{
    return ::DeleteFileW(WidePath(path).c_str()) != 0;
}

bool RemoveEmptyFolder(std::u16string_view path)
{
    return ::RemoveDirectoryW(WidePath(path).c_str()) != 0;
}

} // namespace velmora::platform
