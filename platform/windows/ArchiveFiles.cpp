/*
 * Reads a file at chosen offsets, writes a new file under a temporary name, and swaps such a file
 * in for an older one. A FileWriter takes bytes through Write and closes its file in Finish;
 * ReplaceListed can then move that file onto the original's name, after which the writer's Discard
 * finds nothing left to delete. Before a file is deleted or stepped aside, its volume and file
 * index are compared with those recorded earlier, because a name may have come to mean another
 * file. The functions that return a Message give a default one for success.
 */
#include "platform/ArchiveFiles.h"

#include "platform/Exceptions.h"
#include "platform/SystemErrorText.h"
#include "WindowsPaths.h"

#include <windows.h>

#include <atomic>
#include <cstring>
#include <string>

namespace velmora::platform {

using windows::Extended;
using windows::FullPath;

namespace {

// Write gathers up to 1,048,576 bytes before they go to the system; a single piece of that size or
// more is flushed at once.
constexpr std::size_t kBuffer = 1 << 20;

// Handles are kept as integers, with -1 for none, which is also the value of INVALID_HANDLE_VALUE.
HANDLE H(std::intptr_t handle) noexcept
{
    return reinterpret_cast<HANDLE>(handle);
}

// Call this straight after the call that failed: a later system call, even CloseHandle, may
// overwrite the thread's error code.
Message LastError()
{
    return SystemErrorText(static_cast<int>(::GetLastError()));
}

// Turns the exception for a path that cannot be converted into an empty result, so that callers
// can report it as a Message.
std::optional<std::wstring> ExtendedPath(std::u16string_view path)
{
    try {
        return Extended(FullPath(path));
    } catch (const Exception &) {
        return std::nullopt;
    }
}

// The file index comes in two 32-bit halves: high 1 and low 2 give 4294967298. With the volume's
// serial number it stays with the file through a rename, which a path does not. A failed query
// gives a default identity.
ObjectIdentity IdentityOfHandle(HANDLE handle)
{
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(handle, &info))
        return {};
    return ObjectIdentity{info.dwVolumeSerialNumber,
                          (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

} // namespace

FileReader::FileReader(std::u16string_view path)
{
    const std::optional<std::wstring> wide = ExtendedPath(path);
    if (!wide) {
        failure_ = Said(MessageId::InvalidPathChars);
        return;
    }
    // Others may read, rename or delete the file while it is open here, but may not write to it.
    // Sharing deletion matters to ReplaceListed, whose own open asks for DELETE and would fail
    // against a reader that withheld it. A link is opened as the link, not as its target.
    const HANDLE handle = ::CreateFileW(wide->c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                        OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        failure_ = LastError();
        return;
    }
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(handle, &size)) {
        failure_ = LastError();
        ::CloseHandle(handle);
        return;
    }
    // Set only once the size is known, so Opened also means that size_ is filled in.
    handle_ = reinterpret_cast<std::intptr_t>(handle);
    size_ = static_cast<std::uint64_t>(size.QuadPart);
    identity_ = IdentityOfHandle(handle);
}

FileReader::~FileReader()
{
    if (handle_ != -1)
        ::CloseHandle(H(handle_));
}

bool FileReader::Opened() const noexcept
{
    return handle_ != -1;
}

// All or nothing: it returns true only when the whole span is filled, and an end of file before
// that counts as a failure. An empty span succeeds without a read.
bool FileReader::ReadAt(std::uint64_t offset, std::span<char> into)
{
    std::size_t done = 0;
    while (done < into.size()) {
        // The offset travels with the request, so no seek is needed between reads. It is split
        // into halves: 5000000000 gives OffsetHigh 1 and Offset 705032704.
        OVERLAPPED at{};
        const std::uint64_t from = offset + done;
        at.Offset = static_cast<DWORD>(from & 0xFFFFFFFFU);
        at.OffsetHigh = static_cast<DWORD>(from >> 32);
        DWORD got = 0;
        // ReadFile counts in 32 bits, so a larger span is read in pieces of at most 1 GiB.
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(into.size() - done, 1U << 30));
        if (!::ReadFile(H(handle_), into.data() + done, want, &got, &at) || got == 0) {
            failure_ = got == 0 && ::GetLastError() == ERROR_SUCCESS ? SystemErrorText(ERROR_HANDLE_EOF) : LastError();
            return false;
        }
        done += got;
    }
    return true;
}

FileWriter::FileWriter(std::u16string_view folder, std::u16string_view stem)
{
    // Shared by the writers of this process and atomic, so two threads draw different numbers; the
    // process id in the name keeps other processes apart.
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::u16string path(folder);
        if (!path.empty() && path.back() != u'\\' && path.back() != u'/')
            path += u'\\';
        const std::string suffix =
            ".velmora-" + std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(counter++) + ".tmp";
        // With folder C:\in, stem a.zip, process 42 and counter 0 the path becomes
        // C:\in\.a.zip.velmora-42-0.tmp.
        path += u'.';
        path += stem;
        path += std::u16string(suffix.begin(), suffix.end());
        const std::optional<std::wstring> wide = ExtendedPath(path);
        if (!wide) {
            failure_ = Said(MessageId::InvalidPathChars);
            return;
        }
        // CREATE_NEW makes the check for a free name and the creation one step, so an existing
        // file is not opened by mistake. Sharing is 0: nobody else can open the file for reading
        // or writing until Finish or Discard closes it.
        const HANDLE handle = ::CreateFileW(wide->c_str(), GENERIC_WRITE | FILE_WRITE_ATTRIBUTES, 0, nullptr,
                                            CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        // Only a taken name is worth another try, with the next counter value; other errors would
        // likely come back and end the loop at once.
        if (handle == INVALID_HANDLE_VALUE && ::GetLastError() == ERROR_FILE_EXISTS)
            continue;
        if (handle == INVALID_HANDLE_VALUE) {
            failure_ = LastError();
            return;
        }
        handle_ = reinterpret_cast<std::intptr_t>(handle);
        path_ = std::move(path);
        identity_ = IdentityOfHandle(handle);
        buffer_.reserve(kBuffer);
        return;
    }
    failure_ = Said(MessageId::NoFreeName);
}

FileWriter::~FileWriter()
{
    Discard();
}

// Finish closes the handle but keeps path_, so a finished file still counts as created until
// Discard clears the path.
bool FileWriter::Created() const noexcept
{
    return handle_ != -1 || !path_.empty();
}

// WriteFile may take fewer bytes than asked, so the loop goes on from where it stopped. The buffer
// is emptied only after the last byte is written.
bool FileWriter::Flush()
{
    std::size_t done = 0;
    while (done < buffer_.size()) {
        DWORD put = 0;
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(buffer_.size() - done, 1U << 30));
        if (!::WriteFile(H(handle_), buffer_.data() + done, want, &put, nullptr) || put == 0) {
            failure_ = LastError();
            return false;
        }
        done += put;
    }
    buffer_.clear();
    return true;
}

bool FileWriter::Write(std::string_view bytes)
{
    if (handle_ == -1)
        return false;
    // Bytes keep their order because older ones are flushed first: with 1,000,000 waiting, 100,000
    // more would pass the limit, so the million goes out and the new bytes start a fresh buffer.
    if (buffer_.size() + bytes.size() > kBuffer && !Flush())
        return false;
    // The buffer is empty here, since anything waiting plus this many bytes exceeded the limit
    // above; assign therefore loses nothing.
    if (bytes.size() >= kBuffer) {
        buffer_.assign(bytes);
        return Flush();
    }
    buffer_ += bytes;
    return true;
}

// Completes the file and gives it the three times of the file named by `like`. The file still
// belongs to this writer afterwards: unless it is moved away or given another name, Discard, which
// the destructor also calls, deletes it.
bool FileWriter::Finish(std::u16string_view like)
{
    if (handle_ == -1 || !Flush())
        return false;
    const std::optional<std::wstring> original = ExtendedPath(like);
    WIN32_FILE_ATTRIBUTE_DATA facts{};
    if (!original || !::GetFileAttributesExW(original->c_str(), GetFileExInfoStandard, &facts)) {
        failure_ = LastError();
        return false;
    }
    // The times are set after the last write, which would otherwise change them again. The flush
    // then brings data and times to the disk before the file can take the place of another.
    if (!::SetFileTime(H(handle_), &facts.ftCreationTime, &facts.ftLastAccessTime, &facts.ftLastWriteTime)
        || !::FlushFileBuffers(H(handle_))) {
        failure_ = LastError();
        return false;
    }
    const HANDLE handle = H(handle_);
    // Cleared before the close is checked, so that Discard does not close the same handle twice
    // after a failure.
    handle_ = -1;
    if (!::CloseHandle(handle)) {
        failure_ = LastError();
        return false;
    }
    return true;
}

void FileWriter::Discard() noexcept
{
    // The handle must go first: it was opened without sharing, so the open for DELETE below would
    // fail while it lives.
    if (handle_ != -1) {
        ::CloseHandle(H(handle_));
        handle_ = -1;
    }
    if (path_.empty())
        return;
    if (const std::optional<std::wstring> wide = ExtendedPath(path_)) {
        const HANDLE handle = ::CreateFileW(wide->c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                            nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (handle != INVALID_HANDLE_VALUE) {
            // Only our own file goes: the name must still name what we made.
            if (IdentityOfHandle(handle) == identity_) {
                FILE_DISPOSITION_INFO dispose{TRUE};
                ::SetFileInformationByHandle(handle, FileDispositionInfo, &dispose, sizeof dispose);
            }
            ::CloseHandle(handle);
        }
    }
    // With the path gone, a second call, such as the destructor's, does nothing.
    path_.clear();
}

namespace {

// Gives the file `held` is open on the name `to` in its folder, never
// replacing what is there. The rename acts on the object the handle holds,
// whatever its name says by then.
bool RenameHeld(HANDLE held, const std::wstring &to)
{
    // Lengths here are in bytes: a name of 10 characters counts 20. FILE_RENAME_INFO already has
    // room for one character, so the zero-filled buffer leaves a terminator after the name.
    const std::size_t bytes = to.size() * sizeof(wchar_t);
    std::string buffer(sizeof(FILE_RENAME_INFO) + bytes, '\0');
    auto *info = reinterpret_cast<FILE_RENAME_INFO *>(buffer.data());
    info->ReplaceIfExists = FALSE;
    info->RootDirectory = nullptr;
    info->FileNameLength = static_cast<DWORD>(bytes);
    std::memcpy(info->FileName, to.data(), bytes);
    return ::SetFileInformationByHandle(held, FileRenameInfo, info, static_cast<DWORD>(buffer.size()));
}

// The suffix goes on the full path, so the aside name lies in the same folder: C:\a.zip in process
// 42 first becomes C:\a.zip.velmora-42-1.tmp.
std::wstring AsideOf(const std::wstring &path)
{
    static std::atomic<unsigned> made{0};
    return path + L".velmora-" + std::to_wstring(::GetCurrentProcessId()) + L"-" + std::to_wstring(++made) + L".tmp";
}

} // namespace

// Puts the file at `replacement` in the place of the one at `original`, provided that one is still
// the object in `listed`. If the move fails, the original is renamed back, and if that fails too
// the message tells under which name it was kept.
Message ReplaceListed(std::u16string_view replacement, std::u16string_view original, const ObjectIdentity &listed)
{
    const std::optional<std::wstring> from = ExtendedPath(replacement);
    const std::optional<std::wstring> to = ExtendedPath(original);
    if (!from || !to)
        return Said(MessageId::InvalidPathChars);
    // The listed file is held open without leave to delete it, so that no
    // other program can rename it or put a file of its own at its name
    // (replacing needs that leave) between the look and our move: a move
    // onto the name with "replace" would write over whatever came there.
    const HANDLE held = ::CreateFileW(to->c_str(), DELETE | FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (held == INVALID_HANDLE_VALUE)
        return LastError();
    FILE_BASIC_INFO basic{};
    if (IdentityOfHandle(held) != listed || !::GetFileInformationByHandleEx(held, FileBasicInfo, &basic, sizeof basic)
        || (basic.FileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
        ::CloseHandle(held);
        return Said(MessageId::ReplacedSinceListed);
    }
    // A read-only original is refused here, before anything has been renamed.
    if ((basic.FileAttributes & FILE_ATTRIBUTE_READONLY) != 0) {
        ::CloseHandle(held);
        return SystemErrorText(ERROR_ACCESS_DENIED);
    }
    // It steps aside under a name of ours, the replacement takes the free
    // name without replacing anything, and only then does the aside name go
    // (as a replacing rename would have dropped it).
    const std::wstring aside = AsideOf(*to);
    if (!RenameHeld(held, aside)) {
        const Message failure = LastError();
        ::CloseHandle(held);
        return failure;
    }
    // Without the flag for replacing, the move fails if another file has taken the name meanwhile.
    // Without the flag for copying, both paths must be on one volume.
    if (!::MoveFileExW(from->c_str(), to->c_str(), MOVEFILE_WRITE_THROUGH)) {
        // Kept now, because the rename back below may change the error code.
        const DWORD error = ::GetLastError();
        Message failure = error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS
                              ? Said(MessageId::ReplacedSinceListed)
                              : SystemErrorText(static_cast<int>(error));
        if (!RenameHeld(held, *to)) {
            const std::u16string shown(reinterpret_cast<const char16_t *>(aside.c_str()) + (aside.starts_with(L"\\\\?\\") ? 4 : 0));
            failure = FollowedBy(failure, Said(MessageId::KeptUnder, {Verbatim(shown)}));
        }
        ::CloseHandle(held);
        return failure;
    }
    // The old file is deleted through the handle held since the check, and its aside name can go
    // once that handle closes.
    FILE_DISPOSITION_INFO dispose{TRUE};
    ::SetFileInformationByHandle(held, FileDispositionInfo, &dispose, sizeof dispose);
    ::CloseHandle(held);
    return {};
}

// Makes a second name for the same file without copying it. Both paths must be on one volume, and
// a taken `keptPath` is an error. The file lives on when the first name is deleted, for example by
// Discard.
Message KeepUnder(std::u16string_view path, std::u16string_view keptPath)
{
    const std::optional<std::wstring> from = ExtendedPath(path);
    const std::optional<std::wstring> to = ExtendedPath(keptPath);
    if (!from || !to)
        return Said(MessageId::InvalidPathChars);
    if (!::CreateHardLinkW(to->c_str(), from->c_str(), nullptr))
        return LastError();
    return {};
}

Message RemoveOwnFile(std::u16string_view path, const ObjectIdentity &made)
{
    const std::optional<std::wstring> wide = ExtendedPath(path);
    if (!wide)
        return Said(MessageId::InvalidPathChars);
    const HANDLE handle = ::CreateFileW(wide->c_str(), DELETE | FILE_READ_ATTRIBUTES,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return LastError();
    Message failure;
    // The comparison and the deletion use one handle, so the file deleted is the one compared,
    // even if the name changes hands in between.
    if (IdentityOfHandle(handle) != made) {
        failure = Said(MessageId::ReplacedSinceListed);
    } else {
        FILE_DISPOSITION_INFO dispose{TRUE};
        if (!::SetFileInformationByHandle(handle, FileDispositionInfo, &dispose, sizeof dispose))
            failure = LastError();
    }
    ::CloseHandle(handle);
    return failure;
}

} // namespace velmora::platform
