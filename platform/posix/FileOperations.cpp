#include "platform/FileOperations.h"

#include "platform/Exceptions.h"
#include "platform/FileSystemEncoding.h"
#include "platform/PosixPathRules.h"
#include "SystemCalls.h"
#include "platform/SystemErrorText.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <memory>
#include <random>
#include <string>
#include <utility>

namespace velmora::platform {

namespace {

[[noreturn]] void ThrowSystemError(int errorNumber)
{
    throw EInOutError(SystemErrorText(errorNumber));
}

template <typename Kind>
[[noreturn]] void Throw(std::u16string_view message)
{
    throw Kind(std::u16string(message));
}

class Descriptor {
public:
    explicit Descriptor(int fd) noexcept : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0)
            CurrentSystemCalls()->close(fd_);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const noexcept { return fd_; }

private:
    int fd_;
};

// One name in one folder, the folder opened as the kernel resolves it (its
// links and ".." included), so that every test and the move act on the same
// folder whatever happens to the path's text meanwhile.
struct Place {
    std::u16string path;
    std::shared_ptr<const Descriptor> folder;
    std::string name;  // empty: the folder itself ("dir/")
};

std::u16string_view FolderText(std::u16string_view path)
{
    const std::size_t s = path.rfind(u'/');
    if (s == std::u16string_view::npos)
        return u".";
    if (s == 0)
        return u"/";
    return path.substr(0, s);
}

// `sibling`, when given and in the same folder by text, lends its descriptor:
// an entry and its new name share their folder.
Place Open(std::u16string_view path, const Place *sibling = nullptr)
{
    const std::size_t s = path.rfind(u'/');
    const std::u16string_view name = s == std::u16string_view::npos ? path : path.substr(s + 1);
    if (sibling && FolderText(sibling->path) == FolderText(path))
        return Place{std::u16string(path), sibling->folder, ToFileSystemPath(name)};
    const int fd = CurrentSystemCalls()->open(ToFileSystemPath(FolderText(path)).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            Throw<EDirectoryNotFoundException>(messages::kPathNotFound);
        ThrowSystemError(errno);
    }
    return Place{std::u16string(path), std::make_shared<const Descriptor>(fd), ToFileSystemPath(name)};
}

// What stands at the place, links not followed. False when nothing does.
bool StatAt(const Place &place, struct stat &info)
{
    const int flags = AT_SYMLINK_NOFOLLOW | (place.name.empty() ? AT_EMPTY_PATH : 0);
    if (CurrentSystemCalls()->fstatat(place.folder->get(), place.name.c_str(), &info, flags) == 0)
        return true;
    if (errno == ENOENT)
        return false;
    ThrowSystemError(errno);
}

// The checks every path of a move passes, before any folder is opened.
void CheckMovePath(std::u16string_view path)
{
    if (posix::IsTooLong(path))
        Throw<EPathTooLongException>(messages::kPathTooLong);
    bool blank = true;
    for (const char16_t c : path)
        blank = blank && c <= u' ';
    if (blank || posix::HasForbiddenCharacter(path))
        Throw<EArgumentException>(messages::kInvalidPathChars);
}

std::string FreshName()
{
    static thread_local std::mt19937_64 generator{std::random_device{}()};
    static constexpr char kHex[] = "0123456789abcdef";
    std::string name = ".velmora-";
    for (std::uint64_t bits = generator(), i = 0; i < 16; ++i, bits >>= 4)
        name += kHex[bits & 0xFU];
    return name + ".tmp";
}

// Where RENAME_NOREPLACE is refused (NFS, sshfs and other FUSE mounts), a
// hard link still refuses to replace. The file is first moved out of the
// way to a name of our own, so that nothing but this file can be removed in
// the end: another program that saves under the old name meanwhile keeps
// its new file.
void MoveFileByLink(const Place &source, const Place &target)
{
    const int folder = source.folder->get();
    // First a link of the file under a fresh name of ours. It proves that this
    // file system makes links (else nothing has changed yet, and the
    // file can always be linked back under its old name below), and it
    // finds a name nobody uses.
    std::string own;
    bool linked = false;
    for (int attempt = 0; !linked && attempt < 8; ++attempt) {
        own = FreshName();
        linked = CurrentSystemCalls()->linkat(folder, source.name.c_str(), folder, own.c_str()) == 0;
        if (!linked && errno != EEXIST)
            ThrowSystemError(errno);
    }
    if (!linked)
        ThrowSystemError(EEXIST);
    // Then that name becomes an empty file of ours, so that the move below
    // can replace only our own placeholder.
    CurrentSystemCalls()->unlinkat(folder, own.c_str(), 0);
    const int fd = CurrentSystemCalls()->openat(folder, own.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0)
        ThrowSystemError(errno);
    CurrentSystemCalls()->close(fd);

    if (CurrentSystemCalls()->renameat2(folder, source.name.c_str(), folder, own.c_str(), 0) != 0) {
        const int error = errno;
        CurrentSystemCalls()->unlinkat(folder, own.c_str(), 0);
        ThrowSystemError(error);
    }
    if (CurrentSystemCalls()->linkat(folder, own.c_str(), target.folder->get(), target.name.c_str()) != 0) {
        const int error = errno;
        // Back under the old name, never over what may have appeared there.
        if (CurrentSystemCalls()->linkat(folder, own.c_str(), folder, source.name.c_str()) == 0) {
            CurrentSystemCalls()->unlinkat(folder, own.c_str(), 0);
            if (error == EEXIST)
                Throw<EInOutError>(messages::kFileAlreadyExists);
            ThrowSystemError(error);
        }
        std::u16string kept = std::u16string(FolderText(source.path)) + u'/' + FromFileSystemPath(own);
        throw EInOutError(SystemErrorText(error) + u" (" + ForDisplay(kept) + u" に残しました)");
    }
    if (CurrentSystemCalls()->unlinkat(folder, own.c_str(), 0) != 0) {
        const int error = errno;
        std::u16string extra = std::u16string(FolderText(source.path)) + u'/' + FromFileSystemPath(own);
        throw EInOutError(SystemErrorText(error) + u" (" + ForDisplay(extra) + u" が残っています)");
    }
}

// The same for a folder: an empty folder of ours claims the target, and the
// rename may then replace only that empty folder. Anything put into it
// meanwhile makes the rename fail, and our folder goes again only if empty.
void MoveFolderOntoClaim(const Place &source, const Place &target)
{
    const int into = target.folder->get();
    if (CurrentSystemCalls()->mkdirat(into, target.name.c_str(), 0700) != 0) {
        if (errno == EEXIST)
            Throw<EInOutError>(messages::kDirectoryAlreadyExists);
        ThrowSystemError(errno);
    }
    if (CurrentSystemCalls()->renameat2(source.folder->get(), source.name.c_str(), into, target.name.c_str(), 0) != 0) {
        const int error = errno;
        CurrentSystemCalls()->unlinkat(into, target.name.c_str(), AT_REMOVEDIR);
        if (error == ENOTEMPTY || error == EEXIST)
            Throw<EInOutError>(messages::kDirectoryAlreadyExists);
        ThrowSystemError(error);
    }
}

} // namespace

void MoveEntry(std::u16string_view sourcePath, std::u16string_view targetPath)
{
    CheckMovePath(sourcePath);
    const Place source = Open(sourcePath);
    struct stat what {};
    if (!StatAt(source, what))
        Throw<EFileNotFoundException>(messages::kFileNotFound);
    const bool isFolder = S_ISDIR(what.st_mode);

    CheckMovePath(targetPath);
    const Place target = Open(targetPath, &source);
    struct stat occupant {};
    if (StatAt(target, occupant)) {
        if (!isFolder && S_ISDIR(occupant.st_mode))
            ThrowSystemError(EEXIST);
        if (isFolder && S_ISDIR(occupant.st_mode))
            Throw<EInOutError>(messages::kDirectoryAlreadyExists);
        Throw<EInOutError>(messages::kFileAlreadyExists);
    }
    // "dir/" names the folder itself, and a name is needed to rename it.
    if (source.name.empty())
        Throw<EInOutError>(messages::kSameDirectory);

    if (CurrentSystemCalls()->renameat2(source.folder->get(), source.name.c_str(), target.folder->get(), target.name.c_str(),
                        RENAME_NOREPLACE)
        == 0)
        return;
    const int error = errno;
    if (error != EINVAL && error != ENOSYS)
        ThrowSystemError(error);
    if (isFolder)
        MoveFolderOntoClaim(source, target);
    else
        MoveFileByLink(source, target);
}

} // namespace velmora::platform
