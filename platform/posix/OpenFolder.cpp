#include "platform/OpenFolder.h"

#include "platform/Exceptions.h"
#include "platform/FileOperations.h"
#include "platform/FileSystemEncoding.h"
#include "platform/SystemErrorText.h"
#include "SystemCalls.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>

namespace velmora::platform {

namespace {

ObjectIdentity IdentityOfStat(const struct stat &info) noexcept
{
    return ObjectIdentity{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

// A walk holds one descriptor for each level of the tree it is in, and a
// deep tree has more levels than the usual soft limit of 1,024: the walk
// may use as many as the system allows this process.
void AllowEveryDescriptor() noexcept
{
    static std::once_flag once;
    std::call_once(once, [] {
        struct rlimit limit {};
        if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
            limit.rlim_cur = limit.rlim_max;
            ::setrlimit(RLIMIT_NOFILE, &limit);
        }
    });
}

// O_NOFOLLOW with O_DIRECTORY meets a link with ENOTDIR (ELOOP without
// O_DIRECTORY): when a link stands at the name now, that is what the user hears.
[[noreturn]] void ThrowOpenError(int error, int folder, const std::string &name)
{
    struct stat info {};
    if ((error == ENOTDIR || error == ELOOP)
        && CurrentSystemCalls()->fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode))
        throw EInOutError(MessageId::FolderBecameLink);
    throw EInOutError(SystemErrorText(error));
}

} // namespace

void OpenFolder::Close() noexcept
{
    if (handle_ != kNoHandle)
        CurrentSystemCalls()->close(static_cast<int>(handle_));
    handle_ = kNoHandle;
}

OpenFolder OpenFolder::Open(std::u16string_view path)
{
    AllowEveryDescriptor();
    return At(AT_FDCWD, ToFileSystemPath(path));
}

OpenFolder OpenFolder::Child(std::u16string_view name) const
{
    return At(static_cast<int>(handle_), ToFileSystemPath(name));
}

// The folder `name` in the folder `parent`, itself: no link is followed.
OpenFolder OpenFolder::At(int parent, const std::string &name)
{
    const int fd = CurrentSystemCalls()->openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC, 0);
    if (fd < 0)
        ThrowOpenError(errno, parent, name);
    OpenFolder folder(fd, {}, {});
    struct stat info {};
    if (CurrentSystemCalls()->fstatat(fd, "", &info, AT_EMPTY_PATH) != 0)
        throw EInOutError(SystemErrorText(errno));
    folder.identity_ = IdentityOfStat(info);
    return folder;
}

void OpenFolder::List(const std::function<void(std::u16string_view name, bool isFolder)> &visit) const
{
    // The listing takes a descriptor of its own: this one stays to open the folders inside.
    const int fd = ::openat(static_cast<int>(handle_), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        throw EInOutError(SystemErrorText(errno));
    const std::unique_ptr<DIR, int (*)(DIR *)> listing(::fdopendir(fd), &::closedir);
    if (!listing) {
        const int error = errno;
        ::close(fd);
        throw EInOutError(SystemErrorText(error));
    }
    for (;;) {
        errno = 0;
        const dirent *item = ::readdir(listing.get());
        if (!item) {
            if (errno != 0)
                throw EInOutError(SystemErrorText(errno));
            return;
        }
        if (std::strcmp(item->d_name, ".") == 0 || std::strcmp(item->d_name, "..") == 0)
            continue;
        bool isFolder = item->d_type == DT_DIR;
        if (item->d_type == DT_UNKNOWN) {
            struct stat info {};
            isFolder = ::fstatat(::dirfd(listing.get()), item->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0
                       && S_ISDIR(info.st_mode);
        }
        visit(FromFileSystemPath(item->d_name), isFolder);
    }
}

std::optional<ObjectIdentity> OpenFolder::IdentityOf(std::u16string_view name) const
{
    struct stat info {};
    if (CurrentSystemCalls()->fstatat(static_cast<int>(handle_), ToFileSystemPath(name).c_str(), &info,
                                      AT_SYMLINK_NOFOLLOW)
        != 0)
        return std::nullopt;
    return IdentityOfStat(info);
}

bool IsFolderItself(std::u16string_view path)
{
    struct stat info {};
    return ::lstat(ToFileSystemPath(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool IsLink(std::u16string_view path)
{
    struct stat info {};
    try {
        return ::lstat(ToFileSystemPath(path).c_str(), &info) == 0 && S_ISLNK(info.st_mode);
    } catch (const Exception &) {
        return false;  // a text with no byte form names nothing
    }
}

std::optional<std::u16string> ResolvedFolderPath(std::u16string_view path)
{
    std::string bytes;
    try {
        bytes = ToFileSystemPath(path.empty() ? u"." : path);
    } catch (const Exception &) {
        return std::nullopt;
    }
    const std::unique_ptr<char, void (*)(void *)> resolved(::realpath(bytes.c_str(), nullptr), &::free);
    if (!resolved)
        return std::nullopt;
    return FromFileSystemPath(resolved.get());
}

} // namespace velmora::platform
