/*
 * Reads archives at given offsets, writes their successors beside them and puts those in place,
 * using POSIX and Linux calls. A FileWriter collects bytes through Write, and Finish gives the
 * file the old one's mode and times, syncs it and makes sure it has a name; ReplaceListed can then
 * move that name onto the original. Files are recognised by device and inode rather than by path,
 * so that a name another program has reused is noticed. The functions that return a Message return
 * an empty one on success.
 */
#include "platform/ArchiveFiles.h"

#include "platform/FileSystemEncoding.h"
#include "platform/SystemErrorText.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>

namespace velmora::platform {

namespace {

constexpr std::size_t kBuffer = 1 << 20;

// An inode number is unique only within its device, so both are needed. Hard links to one file
// share the same identity.
ObjectIdentity IdentityOf(const struct stat &info) noexcept
{
    return ObjectIdentity{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

// Turns any exception of the conversion into an empty result, so that callers, the noexcept
// Discard among them, can handle it as an ordinary case.
std::optional<std::string> Bytes(std::u16string_view path)
{
    try {
        return ToFileSystemPath(path);
    } catch (...) {
        return std::nullopt;
    }
}

int Fd(std::intptr_t handle) noexcept
{
    return static_cast<int>(handle);
}

} // namespace

FileReader::FileReader(std::u16string_view path)
{
    const std::optional<std::string> bytes = Bytes(path);
    if (!bytes) {
        failure_ = Said(MessageId::InvalidPathChars);
        return;
    }
    // O_NOFOLLOW makes the open fail when the last part of the path is a symbolic link; links in
    // the folders above are still followed.
    const int fd = ::open(bytes->c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0) {
        // errno is read before the close below, which could change it.
        failure_ = SystemErrorText(errno);
        if (fd >= 0)
            ::close(fd);
        return;
    }
    if (!S_ISREG(info.st_mode)) {
        failure_ = Said(MessageId::NotAFile);
        ::close(fd);
        return;
    }
    // Set only after every check has passed: Opened goes by this alone, and the destructor closes
    // what it holds.
    handle_ = fd;
    size_ = static_cast<std::uint64_t>(info.st_size);
    identity_ = IdentityOf(info);
}

FileReader::~FileReader()
{
    if (handle_ >= 0)
        ::close(Fd(handle_));
}

bool FileReader::Opened() const noexcept
{
    return handle_ >= 0;
}

bool FileReader::ReadAt(std::uint64_t offset, std::span<char> into)
{
    std::size_t done = 0;
    while (done < into.size()) {
        // pread takes its own offset and may return fewer bytes than asked, so the loop goes on
        // from `offset + done` until the span is full.
        const ssize_t got = ::pread(Fd(handle_), into.data() + done, into.size() - done,
                                    static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        // Zero means the file ended before the span was full. It sets no errno, so EIO stands in,
        // and the caller gets a failure rather than a short read.
        if (got <= 0) {
            failure_ = SystemErrorText(got < 0 ? errno : EIO);
            return false;
        }
        done += static_cast<std::size_t>(got);
    }
    return true;
}

FileWriter::FileWriter(std::u16string_view folder, std::u16string_view stem)
{
    // Shared by all writers in the process; together with the process id it keeps their names
    // apart.
    static std::atomic<unsigned> counter{0};
    // A file without a name while it is written, where the file system
    // makes one: a program killed meanwhile leaves nothing behind. It takes
    // a name of ours once whole (Finish).
    if (const std::optional<std::string> where = Bytes(folder.empty() ? u"." : folder)) {
        // Mode 0600 keeps the contents to the owner until Finish sets the final mode. O_EXCL is
        // left out because with O_TMPFILE it would forbid giving the file a name later. If this
        // open fails, the named way below is tried.
        const int fd = ::open(where->c_str(), O_WRONLY | O_TMPFILE | O_CLOEXEC, 0600);
        struct stat info {};
        if (fd >= 0 && ::fstat(fd, &info) == 0) {
            handle_ = fd;
            // The name it will take, told now for a journal to claim.
            std::u16string path(folder);
            // Folder "/a", stem "b", process 12 and counter 0 give "/a/.b.velmora-12-n0.tmp".
            if (!path.empty() && path.back() != u'/')
                path += u'/';
            const std::string suffix = ".velmora-" + std::to_string(::getpid()) + "-n" + std::to_string(counter++) + ".tmp";
            path += u'.';
            path += stem;
            path += std::u16string(suffix.begin(), suffix.end());
            unnamedPath_ = std::move(path);
            // While this is not empty, Finish knows that the file still needs its name.
            unnamedStem_ = std::u16string(stem);
            identity_ = IdentityOf(info);
            buffer_.reserve(kBuffer);
            return;
        }
        if (fd >= 0)
            ::close(fd);
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::u16string path(folder);
        if (!path.empty() && path.back() != u'/')
            path += u'/';
        const std::string suffix = ".velmora-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".tmp";
        path += u'.';
        path += stem;
        path += std::u16string(suffix.begin(), suffix.end());
        const std::optional<std::string> bytes = Bytes(path);
        if (!bytes) {
            failure_ = Said(MessageId::InvalidPathChars);
            return;
        }
        // O_EXCL guarantees that the file is new. Only a taken name leads to another attempt, with
        // the next counter value; any other error ends the constructor.
        const int fd = ::open(bytes->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0 && errno == EEXIST)
            continue;
        struct stat info {};
        if (fd < 0 || ::fstat(fd, &info) != 0) {
            failure_ = SystemErrorText(errno);
            if (fd >= 0)
                ::close(fd);
            return;
        }
        handle_ = fd;
        path_ = std::move(path);
        identity_ = IdentityOf(info);
        buffer_.reserve(kBuffer);
        return;
    }
    failure_ = Said(MessageId::NoFreeName);
}

FileWriter::~FileWriter()
{
    Discard();
}

bool FileWriter::Created() const noexcept
{
    // Stays true after a successful Finish, which closes the handle but keeps path_.
    return handle_ >= 0 || !path_.empty();
}

bool FileWriter::Name()
{
    const std::optional<std::string> bytes = Bytes(path_);
    if (!bytes) {
        failure_ = Said(MessageId::InvalidPathChars);
        return false;
    }
    // The entry under /proc is a symbolic link to the open file, so AT_SYMLINK_FOLLOW is needed to
    // link the file itself. linkat fails when the name is taken, so nothing is overwritten.
    const std::string self = "/proc/self/fd/" + std::to_string(handle_);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, bytes->c_str(), AT_SYMLINK_FOLLOW) != 0) {
        failure_ = SystemErrorText(errno);
        return false;
    }
    unnamedStem_.clear();
    return true;
}

bool FileWriter::Flush()
{
    std::size_t done = 0;
    while (done < buffer_.size()) {
        const ssize_t put = ::write(Fd(handle_), buffer_.data() + done, buffer_.size() - done);
        if (put < 0 && errno == EINTR)
            continue;
        // A write that accepts nothing and gives no error is reported as a full disk, which also
        // keeps the loop from running forever.
        if (put <= 0) {
            failure_ = SystemErrorText(put < 0 ? errno : ENOSPC);
            return false;
        }
        done += static_cast<std::size_t>(put);
    }
    buffer_.clear();
    return true;
}

bool FileWriter::Write(std::string_view bytes)
{
    if (handle_ < 0)
        return false;
    // With 1,000,000 bytes held and 100,000 coming, the sum passes 1,048,576, so the held bytes go
    // out first. A write error may therefore show only in a later Write or in Finish.
    if (buffer_.size() + bytes.size() > kBuffer && !Flush())
        return false;
    if (bytes.size() >= kBuffer) {
        // The buffer is empty here: anything held would have pushed the sum over the limit and
        // been flushed above.
        buffer_.assign(bytes);
        return Flush();
    }
    buffer_ += bytes;
    return true;
}

bool FileWriter::Finish(std::u16string_view like)
{
    // The flush comes before the times are set, since a later write would change the modification
    // time again.
    if (handle_ < 0 || !Flush())
        return false;
    const std::optional<std::string> original = Bytes(like);
    struct stat info {};
    if (!original || ::stat(original->c_str(), &info) != 0) {
        failure_ = SystemErrorText(errno);
        return false;
    }
    const struct timespec times[2] = {info.st_atim, info.st_mtim};
    // Only the permission bits are copied, not set-user-ID, set-group-ID or sticky. The sync comes
    // before the naming below, so the contents are on disk before the name appears.
    if (::fchmod(Fd(handle_), info.st_mode & 0777) != 0 || ::futimens(Fd(handle_), times) != 0
        || ::fsync(Fd(handle_)) != 0) {
        failure_ = SystemErrorText(errno);
        return false;
    }
    if (!unnamedStem_.empty()) {
        // Name reads path_. It is cleared again on failure, because no file of ours lies there.
        path_ = unnamedPath_;
        if (!Name()) {
            path_.clear();
            return false;
        }
    }
    const int fd = Fd(handle_);
    // Given up before the result of close is looked at, so that Discard cannot close the same
    // number twice. path_ stays, so Discard can still remove the file.
    handle_ = -1;
    if (::close(fd) != 0) {
        failure_ = SystemErrorText(errno);
        return false;
    }
    return true;
}

// Also runs from the destructor, even after Finish: a finished file still at path_ is removed, so
// it must be moved into place while the writer lives. A file that never got a name vanishes with
// the close.
void FileWriter::Discard() noexcept
{
    if (handle_ >= 0) {
        ::close(Fd(handle_));
        handle_ = -1;
    }
    if (path_.empty())
        return;
    // Only our own file goes: the name must still name what we made.
    if (const std::optional<std::string> bytes = Bytes(path_)) {
        struct stat info {};
        if (::lstat(bytes->c_str(), &info) == 0 && IdentityOf(info) == identity_)
            ::unlink(bytes->c_str());
    }
    path_.clear();
}

Message ReplaceListed(std::u16string_view replacement, std::u16string_view original, const ObjectIdentity &listed)
{
    const std::optional<std::string> from = Bytes(replacement);
    const std::optional<std::string> to = Bytes(original);
    if (!from || !to)
        return Said(MessageId::InvalidPathChars);
    struct stat info {};
    if (::lstat(to->c_str(), &info) != 0)
        return SystemErrorText(errno);
    if (IdentityOf(info) != listed || !S_ISREG(info.st_mode))
        return Said(MessageId::ReplacedSinceListed);
    // Another program may put a file of its own at the name between the
    // look above and the rename, which would then write over it. Where the
    // file system can swap two names in one step, the name is swapped and
    // what it held checked afterwards: anything but the listed file gets its
    // name back. Elsewhere only that short window is left.
    if (::renameat2(AT_FDCWD, from->c_str(), AT_FDCWD, to->c_str(), RENAME_EXCHANGE) == 0) {
        // After the swap, the replacement's name holds what stood at the original's, so that is
        // where the listed file must be found.
        if (::lstat(from->c_str(), &info) != 0 || IdentityOf(info) != listed) {
            ::renameat2(AT_FDCWD, from->c_str(), AT_FDCWD, to->c_str(), RENAME_EXCHANGE);
            return Said(MessageId::ReplacedSinceListed);
        }
        if (::unlink(from->c_str()) != 0) {
            // Saved because the swap back may overwrite errno.
            const int error = errno;
            ::renameat2(AT_FDCWD, from->c_str(), AT_FDCWD, to->c_str(), RENAME_EXCHANGE);
            return SystemErrorText(error);
        }
    } else if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP && errno != ENOTSUP) {
        return SystemErrorText(errno);
    } else if (::rename(from->c_str(), to->c_str()) != 0) {
        return SystemErrorText(errno);
    }
    // The new name reaches the disk with the folder.
    const std::string folder = to->find('/') == std::string::npos ? "." : to->substr(0, to->rfind('/') + 1);
    // "/a/b" gives the folder "/a/", and a bare name gives ".". The replacement has already
    // happened by now, so a failure here is not reported.
    if (const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    return {};
}

Message KeepUnder(std::u16string_view path, std::u16string_view keptPath)
{
    const std::optional<std::string> from = Bytes(path);
    const std::optional<std::string> to = Bytes(keptPath);
    if (!from || !to)
        return Said(MessageId::InvalidPathChars);
    // A hard link gives the same file a second name without copying, so both must lie on one file
    // system. An existing keptPath makes it fail instead of being replaced.
    if (::link(from->c_str(), to->c_str()) != 0)
        return SystemErrorText(errno);
    return {};
}

Message RemoveOwnFile(std::u16string_view path, const ObjectIdentity &made)
{
    const std::optional<std::string> bytes = Bytes(path);
    if (!bytes)
        return Said(MessageId::InvalidPathChars);
    struct stat info {};
    if (::lstat(bytes->c_str(), &info) != 0)
        return SystemErrorText(errno);
    // Compares with the identity noted when the file was made, so that a different file now under
    // this name stays.
    if (IdentityOf(info) != made)
        return Said(MessageId::ReplacedSinceListed);
    if (::unlink(bytes->c_str()) != 0)
        return SystemErrorText(errno);
    return {};
}

} // namespace velmora::platform
