/*
 * Keeps append-only journal files on disk: settles their folder, makes, locks and writes them, and
 * lets others look at them. AppendOnlyFile::Create and Reopen open a file and pass its descriptor
 * to Held, and the object that comes back keeps the lock until its destructor closes the
 * descriptor. FileInUse probes that same lock from outside, while the reading functions take none
 * and may meet a file that is still growing. FolderLock is a second, separate lock, on a file
 * inside a folder. A failed system call shows as null, false or nullopt, not as an exception.
 */
#include "platform/JournalFiles.h"

#include "platform/FileSystemEncoding.h"
#include "platform/posix/SystemCalls.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

namespace velmora::platform {

namespace {

// Owns the descriptor and, through it, the lock from Held; a copy would close the same number
// twice, perhaps after it was given to another file.
class PosixAppendFile final : public AppendOnlyFile {
public:
    explicit PosixAppendFile(int fd) : fd_(fd) {}
    ~PosixAppendFile() override { ::close(fd_); }
    PosixAppendFile(const PosixAppendFile &) = delete;
    PosixAppendFile &operator=(const PosixAppendFile &) = delete;

    // The kernel may accept fewer bytes than offered: of 10 with 4 accepted, the next round offers
    // the other 6. On false, a part may already be in the file; CutTo with the earlier size
    // removes it.
    bool Append(std::string_view bytes) override
    {
        while (!bytes.empty()) {
            const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                return false;
            bytes.remove_prefix(static_cast<std::size_t>(written));
        }
        return true;
    }
    bool Sync() override { return ::fdatasync(fd_) == 0; }
    bool CutTo(std::uint64_t size) override
    {
        // Cut first, then flushed, so that the new length is what reaches the disk. Both openers
        // use O_APPEND, so the next Append lands at the new end without a seek.
        return ::ftruncate(fd_, static_cast<off_t>(size)) == 0 && ::fsync(fd_) == 0;
    }

private:
    int fd_;
};

// The writer's hold on a journal: a lock the kernel lets go of when the
// process dies. Taken at once or not at all.
std::unique_ptr<AppendOnlyFile> Held(int fd)
{
    // Lets Reopen pass on the result of a failed open as it is.
    if (fd < 0)
        return nullptr;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return nullptr;
    }
    return std::make_unique<PosixAppendFile>(fd);
}

// Makes missing parents by recursion: for /a/b/c with only /a present, the first mkdir fails with
// ENOENT, the call for /a/b succeeds, and the last line makes c. EEXIST also counts for something
// that is no folder, which is why JournalFolder checks the type afterwards.
bool MakeFolder(const std::string &path)
{
    if (::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST)
        return true;
    if (errno != ENOENT)
        return false;
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos || slash == 0 || !MakeFolder(path.substr(0, slash)))
        return false;
    // Another process may have made it since the first try, so EEXIST is success here too.
    return ::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST;
}

// A regular file opened for reading through no link; never blocks on a pipe.
int OpenRegular(std::u16string_view path, struct stat &info)
{
    const int fd = ::open(ToFileSystemPath(path).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return -1;
    // Asks the open descriptor, not the name, so the answer holds for the very file that is read
    // even if the name is given to another.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

std::optional<std::string> ReadAt(std::u16string_view path, std::size_t bytes, bool fromEnd)
{
    struct stat info {};
    const int fd = OpenRegular(path, info);
    if (fd < 0)
        return std::nullopt;
    const auto size = static_cast<std::size_t>(info.st_size);
    const std::size_t length = std::min(size, bytes);
    std::string part(length, '\0');
    // With 10 bytes in the file and 4 asked for from the end, length is 4 and the offset 6; a
    // 3-byte file is read whole from offset 0.
    const ssize_t got = ::pread(fd, part.data(), length, fromEnd ? static_cast<off_t>(size - length) : 0);
    ::close(fd);
    part.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return part;
}

class PosixFolderLock final : public FolderLock {
public:
    explicit PosixFolderLock(int fd) : fd_(fd) {}
    ~PosixFolderLock() override { ::close(fd_); }
    PosixFolderLock(const PosixFolderLock &) = delete;
    PosixFolderLock &operator=(const PosixFolderLock &) = delete;

private:
    int fd_;
};

} // namespace

std::unique_ptr<FolderLock> FolderLock::Take(std::u16string_view folder, bool wait)
{
    // A file of its own: the lock is the open file's, so that each taker
    // (another thread of this process too) waits for the one before.
    const std::string path = ToFileSystemPath(folder) + "/runs.lock";
    // No O_EXCL: the file stays behind after use and later takers lock the same one. Deleting it
    // on release could leave two takers holding locks on different files of that name.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return nullptr;
    // A signal only restarts the wait; without `wait`, a lock held elsewhere ends in null at once.
    while (::flock(fd, wait ? LOCK_EX : LOCK_EX | LOCK_NB) != 0) {
        if (errno != EINTR) {
            ::close(fd);
            return nullptr;
        }
    }
    return std::make_unique<PosixFolderLock>(fd);
}


std::optional<std::u16string> JournalFolderPlace()
{
    // A relative value is passed over and HOME decides.
    if (const char *state = std::getenv("XDG_STATE_HOME"); state && *state == '/')
        return FromFileSystemPath(std::string(state) + "/velmora");
    if (const char *home = std::getenv("HOME"); home && *home)
        return FromFileSystemPath(std::string(home) + "/.local/state/velmora");
    return std::nullopt;
}

std::optional<std::u16string> JournalFolder(bool make)
{
    const std::optional<std::u16string> place = JournalFolderPlace();
    if (!place) {
        errno = ENOENT;
        return std::nullopt;
    }
    const std::string folder = ToFileSystemPath(*place);
    if (make && !MakeFolder(folder))
        return std::nullopt;
    // The user's alone: ours, a folder and no link, and nobody else may
    // write into it or read it.
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0)
        return std::nullopt;
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) {
        // lstat succeeded and left no reason in errno, so one is set for the caller.
        errno = S_ISDIR(info.st_mode) ? EACCES : ENOTDIR;
        return std::nullopt;
    }
    // Mode 0750 leaves 0050 under the mask and is narrowed to 0700; a folder already at 0700 is
    // not touched.
    if ((info.st_mode & 0077) != 0 && ::chmod(folder.c_str(), 0700) != 0)
        return std::nullopt;
    return *place;
}

std::unique_ptr<AppendOnlyFile> AppendOnlyFile::Create(std::u16string_view path)
{
    const std::string name = ToFileSystemPath(path);
    const int fd = CurrentSystemCalls()->openat(AT_FDCWD, name.c_str(),
                                                O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return nullptr;
    if (std::unique_ptr<AppendOnlyFile> held = Held(fd))
        return held;
    // Another process asked whether the file is held (FileInUse) in the
    // instant after it was made and before it was ours: the file we made,
    // empty, goes, and is never left for a journal nobody writes.
    const int why = errno;
    ::unlink(name.c_str());
    // unlink may have changed errno; the caller is to see why the lock failed.
    errno = why;
    return nullptr;
}

std::unique_ptr<AppendOnlyFile> AppendOnlyFile::Reopen(std::u16string_view path)
{
    const int fd = ::open(ToFileSystemPath(path).c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    struct stat info {};
    if (fd >= 0 && (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid())) {
        ::close(fd);
        return nullptr;
    }
    return Held(fd);
}

bool FileInUse(std::u16string_view path)
{
    struct stat info {};
    const int fd = OpenRegular(path, info);
    if (fd < 0)
        return false;
    // A shared lock clashes with the writer's exclusive one but not with other probes. The close
    // below gives it back.
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

std::vector<std::u16string> FilesIn(std::u16string_view folder, std::u16string_view suffix)
{
    std::vector<std::u16string> names;
    DIR *dir = ::opendir(ToFileSystemPath(folder).c_str());
    if (!dir)
        return names;
    while (const dirent *entry = ::readdir(dir)) {
        std::u16string name = FromFileSystemPath(entry->d_name);
        if (name.ends_with(suffix))
            names.push_back(std::u16string(folder) + u'/' + name);
    }
    ::closedir(dir);
    // readdir promises no order. This one goes by code units, so "10" comes before "9".
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<std::string> ReadWholeFile(std::u16string_view path, std::uint64_t limit)
{
    struct stat info {};
    const int fd = OpenRegular(path, info);
    if (fd < 0)
        return std::nullopt;
    if (static_cast<std::uint64_t>(info.st_size) > limit) {
        ::close(fd);
        return std::nullopt;
    }
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        // The file may have grown since the size check, so the limit is kept here too: with a
        // limit of 100, 90 bytes held and 20 more read give nullopt, while exactly 100 pass.
        if (got <= 0 || bytes.size() + static_cast<std::size_t>(got) > limit) {
            ::close(fd);
            if (got != 0)
                return std::nullopt;
            return bytes;
        }
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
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
    struct stat info {};
    // Looks at the name without opening it; for a link this is the link's own size.
    if (::lstat(ToFileSystemPath(path).c_str(), &info) != 0)
        return std::nullopt;
    return static_cast<std::uint64_t>(info.st_size);
}

bool RemoveFile(std::u16string_view path)
{
    return ::unlink(ToFileSystemPath(path).c_str()) == 0;
}

bool RemoveEmptyFolder(std::u16string_view path)
{
    // rmdir refuses a folder with anything in it, even just a runs.lock.
    return ::rmdir(ToFileSystemPath(path).c_str()) == 0;
}

} // namespace velmora::platform
