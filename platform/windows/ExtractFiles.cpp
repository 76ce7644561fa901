/*
 * Unpacks entries below one target folder, writing a file under a temporary name and giving it its
 * real name last. ExtractTarget opens or makes the folder, and MakeFolder and NewFile check the
 * folders on the way before they create anything. A file from NewFile goes through Write, Close
 * and Place in that order; if it is dropped before Place succeeds, its destructor deletes the
 * temporary file. A name already in use is reported as Taken, apart from real failures, so that
 * the caller can decide what to do.
 */
#include "platform/ExtractFiles.h"

#include "platform/Exceptions.h"
#include "platform/SystemErrorText.h"
#include "WindowsPaths.h"

#include <windows.h>

#include <atomic>
#include <string>

namespace velmora::platform {

using windows::Extended;
using windows::FullPath;

namespace {

// The 100-ns steps between 1601, where FILETIME starts, and 1970: 11644473600 seconds times
// 10000000.
constexpr std::int64_t kTicksTo1970 = 116444736000000000;

MadeObject Failed(DWORD error)
{
    MadeObject made;
    made.failure = SystemErrorText(static_cast<int>(error));
    return made;
}

MadeObject Taken()
{
    MadeObject made;
    made.outcome = MadeObject::Outcome::Taken;
    return made;
}

// The system has two codes for a name in use: creating a folder gives the first, creating a file
// with CREATE_NEW the second.
bool IsTaken(DWORD error) noexcept
{
    return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS;
}

std::optional<std::wstring> Wide(std::u16string_view path)
{
    try {
        return Extended(FullPath(path));
    } catch (const Exception &) {
        return std::nullopt;
    }
}

// Relative paths come with '/' between names; "a/b" becomes "a\b". FoldersOnly needs the '/' form,
// so convert only when building the full path.
std::u16string Host(std::u16string_view relative)
{
    std::u16string path(relative);
    for (char16_t &c : path) {
        if (c == u'/')
            c = u'\\';
    }
    return path;
}

ObjectIdentity IdentityOfHandle(HANDLE handle)
{
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(handle, &info))
        return {};
    return ObjectIdentity{info.dwVolumeSerialNumber,
                          (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

// What a path names itself (a link as the link), or nothing.
std::optional<ObjectIdentity> IdentityAt(const std::wstring &path)
{
    // Asking for attributes alone disturbs other users of the file little, and the backup flag is
    // what lets a folder be opened.
    const HANDLE handle = ::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return std::nullopt;
    const ObjectIdentity identity = IdentityOfHandle(handle);
    ::CloseHandle(handle);
    return identity;
}

// A file being written under its temporary name, with sole access to it until Close. Until placed_
// is set the object owns the file on disk and removes it when destroyed.
class WindowsExtractedFile final : public ExtractedFile {
public:
    WindowsExtractedFile(std::u16string folderPath, std::u16string name, HANDLE file)
        : folderPath_(std::move(folderPath)), path_(folderPath_ + name), file_(file), identity_(IdentityOfHandle(file))
    {
    }

    ~WindowsExtractedFile() override
    {
        // Closed before the deletion, which the unshared handle would block.
        if (file_ != INVALID_HANDLE_VALUE)
            ::CloseHandle(file_);
        if (placed_)
            return;
        // The name is looked up again, and the file is deleted only if it is still the one this
        // object made.
        if (const std::optional<std::wstring> wide = Wide(path_); wide && IdentityAt(*wide) == identity_)
            ::DeleteFileW(wide->c_str());
    }

    const std::u16string &Path() const noexcept override { return path_; }
    ObjectIdentity Identity() const noexcept override { return identity_; }
    const Message &Failure() const noexcept override { return failure_; }

    bool Write(std::string_view bytes) override
    {
        while (!bytes.empty()) {
            DWORD put = 0;
            // WriteFile counts in 32 bits, so longer data goes out in pieces of at most 1 GiB.
            const DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1U << 30));
            if (!::WriteFile(file_, bytes.data(), want, &put, nullptr) || put == 0)
                return Fail(::GetLastError());
            bytes.remove_prefix(put);
        }
        return true;
    }

    // Sets the time, takes the fingerprint and closes the file. `modified` counts nanoseconds from
    // 1970, and parts below 100 ns are lost.
    bool Close(std::optional<std::uint32_t> mode, std::optional<std::int64_t> modified) override
    {
        if (modified) {
            // 1500000000 ns, one and a half seconds after 1970, gives 15000000 steps and a
            // FILETIME of 116444736015000000.
            const std::uint64_t ticks = static_cast<std::uint64_t>(*modified / 100 + kTicksTo1970);
            FILETIME time{static_cast<DWORD>(ticks & 0xFFFFFFFFU), static_cast<DWORD>(ticks >> 32)};
            if (!::SetFileTime(file_, nullptr, nullptr, &time))
                return Fail(::GetLastError());
        }
        // Read back after the time is set and while the handle is still open, so the fingerprint
        // holds the size and time that the system reports for the finished file, not the ones
        // asked for.
        BY_HANDLE_FILE_INFORMATION info{};
        if (!::GetFileInformationByHandle(file_, &info))
            return Fail(::GetLastError());
        const auto size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
        const auto ticks = (static_cast<std::uint64_t>(info.ftLastWriteTime.dwHighDateTime) << 32)
                           | info.ftLastWriteTime.dwLowDateTime;
        fingerprint_ = ObjectFingerprint{size, (static_cast<std::int64_t>(ticks) - kTicksTo1970) * 100};
        const HANDLE file = file_;
        // Cleared first, so that the destructor does not close the handle again if the close
        // fails.
        file_ = INVALID_HANDLE_VALUE;
        if (!::CloseHandle(file))
            return Fail(::GetLastError());
        // A mode without the owner's write bit is Windows' read-only file.
        readOnly_ = mode && (*mode & 0200U) == 0;
        return true;
    }

    // Gives the file its real name in the same folder. Close must come first, because the handle
    // shares nothing and would block the move.
    MadeObject Place(std::u16string_view name) override
    {
        const std::u16string target = folderPath_ + std::u16string(name);
        const std::optional<std::wstring> from = Wide(path_);
        const std::optional<std::wstring> to = Wide(target);
        if (!from || !to) {
            MadeObject made;
            made.failure = Said(MessageId::InvalidPathChars);
            return made;
        }
        // With no flags the move does not replace an existing entry. On Taken the object is
        // unchanged, so Place can be called again with another name.
        if (!::MoveFileExW(from->c_str(), to->c_str(), 0)) {
            const DWORD error = ::GetLastError();
            return IsTaken(error) ? Taken() : Failed(error);
        }
        // From here on the destructor leaves the file alone.
        placed_ = true;
        path_ = target;
        // The attribute waits until after the move, because DeleteFileW refuses read-only files
        // and the destructor could not remove an unplaced one.
        if (readOnly_)
            ::SetFileAttributesW(to->c_str(), FILE_ATTRIBUTE_READONLY);
        MadeObject made;
        made.outcome = MadeObject::Outcome::Made;
        made.identity = identity_;
        made.fingerprint = fingerprint_;
        return made;
    }

private:
    bool Fail(DWORD error)
    {
        failure_ = SystemErrorText(static_cast<int>(error));
        return false;
    }

    // Must stay declared before path_, which the constructor builds from it; likewise file_ before
    // identity_.
    std::u16string folderPath_;  // with its closing separator
    std::u16string path_;
    HANDLE file_;
    ObjectIdentity identity_;
    ObjectFingerprint fingerprint_;
    Message failure_;
    bool placed_ = false;
    bool readOnly_ = false;
};

} // namespace

// The last folder below the target found to be a folder itself, not a
// link or a junction, name by name.
struct ExtractTarget::Held {
    std::u16string lastFolder;
    bool lastChecked = false;
};

namespace {

// Whether each name of `relative` below `root` is a folder itself.
bool FoldersOnly(const std::u16string &root, std::u16string_view relative, DWORD &error)
{
    std::size_t start = 0;
    while (start <= relative.size()) {
        const std::size_t slash = relative.find(u'/', start);
        const std::size_t end = slash == std::u16string_view::npos ? relative.size() : slash;
        const std::optional<std::wstring> wide = Wide(root + Host(relative.substr(0, end)));
        if (!wide) {
            error = ERROR_INVALID_NAME;
            return false;
        }
        const DWORD attributes = ::GetFileAttributesW(wide->c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES) {
            error = ::GetLastError();
            return false;
        }
        // A junction has the folder attribute too, so the reparse attribute is tested as well:
        // going through one could put files outside the target.
        if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
            error = ERROR_DIRECTORY;
            return false;
        }
        if (slash == std::u16string_view::npos)
            break;
        start = slash + 1;
    }
    return true;
}

} // namespace

ExtractTarget::ExtractTarget(std::u16string_view folder, bool make) : root_(folder), held_(std::make_unique<Held>())
{
    // PathOf and FoldersOnly simply append to root_, so it must end with a separator.
    if (!root_.empty() && root_.back() != u'\\' && root_.back() != u'/')
        root_ += u'\\';
    const std::optional<std::wstring> wide = Wide(folder);
    if (!wide) {
        opened_.failure = Said(MessageId::InvalidPathChars);
        return;
    }
    // Makes just the last folder of the path, so its parent must exist. A name already in use ends
    // as Taken, even if it is a folder.
    if (make && !::CreateDirectoryW(wide->c_str(), nullptr)) {
        const DWORD error = ::GetLastError();
        opened_ = IsTaken(error) ? Taken() : Failed(error);
        return;
    }
    const std::optional<ObjectIdentity> identity = IdentityAt(*wide);
    const DWORD attributes = ::GetFileAttributesW(wide->c_str());
    // Unlike the folders below it, the target itself may be a link to a folder, since the reparse
    // attribute is not tested here.
    if (!identity || attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        opened_ = Failed(identity ? ERROR_DIRECTORY : ::GetLastError());
        return;
    }
    opened_.outcome = MadeObject::Outcome::Made;
    opened_.identity = *identity;
}

ExtractTarget::~ExtractTarget() = default;

std::u16string ExtractTarget::PathOf(std::u16string_view relative) const
{
    return root_ + Host(relative);
}

MadeObject ExtractTarget::MakeFolder(std::u16string_view relative)
{
    const std::size_t slash = relative.rfind(u'/');
    DWORD error = 0;
    // Checks the parents alone: for "a/b/c" that is "a/b", while a single name has none to check.
    if (slash != std::u16string_view::npos && !FoldersOnly(root_, relative.substr(0, slash), error))
        return Failed(error);
    const std::optional<std::wstring> wide = Wide(PathOf(relative));
    if (!wide)
        return Failed(ERROR_INVALID_NAME);
    if (!::CreateDirectoryW(wide->c_str(), nullptr)) {
        error = ::GetLastError();
        return IsTaken(error) ? Taken() : Failed(error);
    }
    const std::optional<ObjectIdentity> identity = IdentityAt(*wide);
    if (!identity)
        return Failed(::GetLastError());
    MadeObject made;
    made.outcome = MadeObject::Outcome::Made;
    made.identity = *identity;
    return made;
}

MadeObject ExtractTarget::MakeLink(std::u16string_view, std::string_view)
{
    // A symbolic link needs a privilege a user does not hold.
    return Failed(ERROR_PRIVILEGE_NOT_HELD);
}

// Creates an empty temporary file in `folder`, or directly in the target if that is empty. On
// failure it returns null and fills `failure`.
std::unique_ptr<ExtractedFile> ExtractTarget::NewFile(std::u16string_view folder, Message &failure)
{
    static std::atomic<unsigned> counter{0};
    DWORD error = 0;
    if (!folder.empty() && !FoldersOnly(root_, folder, error)) {
        failure = SystemErrorText(static_cast<int>(error));
        return nullptr;
    }
    std::u16string folderPath = root_;
    if (!folder.empty()) {
        folderPath += Host(folder);
        folderPath += u'\\';
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        // In process 42 the first name is .velmora-42-0.part. The counter is atomic and shared by
        // the targets of this process, so files made at the same time get different numbers.
        const std::string name =
            ".velmora-" + std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(counter++) + ".part";
        const std::u16string name16(name.begin(), name.end());
        const std::optional<std::wstring> wide = Wide(folderPath + name16);
        if (!wide) {
            failure = Said(MessageId::InvalidPathChars);
            return nullptr;
        }
        // FILE_READ_ATTRIBUTES is for the identity and the fingerprint, both queried through this
        // handle. CREATE_NEW fails on a taken name, and the loop then tries the next number, up to
        // 100 times.
        const HANDLE handle = ::CreateFileW(wide->c_str(), GENERIC_WRITE | FILE_WRITE_ATTRIBUTES | FILE_READ_ATTRIBUTES,
                                            0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE && IsTaken(::GetLastError()))
            continue;
        if (handle == INVALID_HANDLE_VALUE) {
            failure = SystemErrorText(static_cast<int>(::GetLastError()));
            return nullptr;
        }
        return std::make_unique<WindowsExtractedFile>(std::move(folderPath), name16, handle);
    }
    failure = Said(MessageId::NoFreeName);
    return nullptr;
}

} // namespace velmora::platform
