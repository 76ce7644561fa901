/*
 * Lists one level of a folder through an open directory descriptor and hands each name, with its
 * folder flag, to a callback. A link is never followed as the last part of the path, so a link to
 * a folder counts as no folder. A failed open or read is thrown as EInOutError.
 */
#include "platform/Exceptions.h"
#include "platform/FileOperations.h"
#include "platform/FileSystemEncoding.h"
#include "platform/SystemErrorText.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace velmora::platform {

bool IsFolderItself(std::u16string_view path)
{
    struct stat info {};
    return ::lstat(ToFileSystemPath(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

void ListFolder(std::u16string_view folder, const std::function<void(std::u16string_view name, bool isFolder)> &visit)
{
    // O_NOFOLLOW: a folder replaced by a link since it was listed is not entered.
    const int fd = ::open(ToFileSystemPath(folder).c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        throw EInOutError(SystemErrorText(errno));
    // Once this succeeds the stream owns fd, and closedir runs even when visit throws.
    const std::unique_ptr<DIR, int (*)(DIR *)> listing(::fdopendir(fd), &::closedir);
    if (!listing) {
        // Saved first, since close may overwrite errno.
        const int error = errno;
        ::close(fd);
        throw EInOutError(SystemErrorText(error));
    }
    for (;;) {
        // readdir returns null both at the end and on failure; only an errno cleared beforehand
        // tells them apart.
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
        // Some file systems report no type.
        if (item->d_type == DT_UNKNOWN) {
            struct stat info {};
            isFolder = ::fstatat(::dirfd(listing.get()), item->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0
                       && S_ISDIR(info.st_mode);
        }
        visit(FromFileSystemPath(item->d_name), isFolder);
    }
}

} // namespace velmora::platform
