/*
 * Reads the kind, size and time of an entry without following a link in its last name, and
 * supplies the file reader with which two files are compared. FactsOf answers a path that cannot
 * be converted or looked up with an empty optional.
 */
#include "platform/EntryFacts.h"

#include "platform/Exceptions.h"
#include "platform/FileSystemEncoding.h"
#include "platform/SameBytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace velmora::platform {

namespace {

class ReadOnlyFile {
public:
    // O_NOFOLLOW makes the open fail when the last name is a link; the -1 then kept makes
    // IsRegular false.
    explicit ReadOnlyFile(std::u16string_view path)
        : fd_(::open(ToFileSystemPath(path).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC))
    {
    }
    ~ReadOnlyFile()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    ReadOnlyFile(const ReadOnlyFile &) = delete;
    ReadOnlyFile &operator=(const ReadOnlyFile &) = delete;
    bool IsRegular() const
    {
        struct stat info {};
        return fd_ >= 0 && ::fstat(fd_, &info) == 0 && S_ISREG(info.st_mode);
    }
    // Fills the whole buffer unless the file ends first; -1 on an error.
    ssize_t Read(char *buffer, std::size_t size)
    {
        std::size_t filled = 0;
        while (filled < size) {
            const ssize_t got = ::read(fd_, buffer + filled, size - filled);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                return -1;
            if (got == 0)
                break;
            // A read may give less than asked: with 100 wanted and 60 got, the next asks for 40 at
            // offset 60.
            filled += static_cast<std::size_t>(got);
        }
        return static_cast<ssize_t>(filled);
    }

private:
    int fd_;
};

} // namespace

std::optional<EntryFacts> FactsOf(std::u16string_view path)
{
    struct stat info {};
    try {
        if (::lstat(ToFileSystemPath(path).c_str(), &info) != 0)
            return std::nullopt;
    } catch (const Exception &) {
        return std::nullopt;
    }
    const bool folder = S_ISDIR(info.st_mode);
    // A folder's st_size does not tell the size of its contents, so it counts as 0.
    return EntryFacts{folder, folder ? 0U : static_cast<std::uint64_t>(info.st_size),
                      static_cast<std::int64_t>(info.st_mtim.tv_sec)};
}

bool HeldOpen(std::u16string_view)
{
    return false;
}

std::optional<bool> SameContents(std::u16string_view first, std::u16string_view second)
{
    return SameFileContents<ReadOnlyFile>(first, second);
}

} // namespace velmora::platform
