/*
 * Makes folders, links and files below one target folder, working from open descriptors so that a
 * step acts on the folder reached even if its path is renamed meanwhile. ExtractTarget opens the
 * target, and its methods reach a subfolder through Held::Folder, which follows no links below the
 * target. NewFile starts a file under a temporary name; the caller then uses Write, Close and
 * Place in that order, and a file not placed is removed with its object. A name already in use is
 * reported as Taken, other failures as a message.
 */
#include "platform/ExtractFiles.h"

#include "platform/FileSystemEncoding.h"
#include "platform/SystemErrorText.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

namespace velmora::platform {

namespace {

// An inode number is unique only within its device, so both are needed to tell one object from
// another.
ObjectIdentity IdentityOfStat(const struct stat &info) noexcept
{
    return ObjectIdentity{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

// The time is joined into nanoseconds: 5 s and 20 ns become 5000000020.
ObjectFingerprint FingerprintOfStat(const struct stat &info) noexcept
{
    return ObjectFingerprint{static_cast<std::uint64_t>(info.st_size),
                             static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

MadeObject Failed(int error)
{
    MadeObject made;
    made.failure = SystemErrorText(error);
    return made;
}

MadeObject Taken()
{
    MadeObject made;
    made.outcome = MadeObject::Outcome::Taken;
    return made;
}

// A descriptor closed with its owner.
class Fd {
public:
    explicit Fd(int fd = -1) noexcept : fd_(fd) {}
    ~Fd() { Reset(); }
    Fd(Fd &&other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    Fd &operator=(Fd &&other) noexcept
    {
        // Without this test, a move onto itself would close the descriptor and lose it.
        if (this != &other) {
            Reset();
            fd_ = other.fd_;
            other.fd_ = -1;
        }
        return *this;
    }
    int get() const noexcept { return fd_; }
    // The caller must close what it gets; the destructor no longer will.
    int Release() noexcept
    {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    void Reset(int fd = -1) noexcept
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_;
};

// Turns any exception of the conversion into an empty optional, which callers report as a refused
// name or as EINVAL.
std::optional<std::string> Bytes(std::u16string_view text)
{
    try {
        return ToFileSystemPath(text);
    } catch (...) {
        return std::nullopt;
    }
}

MadeObject Refused()
{
    MadeObject made;
    made.failure = Said(MessageId::InvalidPathChars);
    return made;
}

// The folder and the name of a relative path.
std::pair<std::u16string_view, std::u16string_view> Split(std::u16string_view relative)
{
    // "a/b/c" gives "a/b" and "c"; "c" alone gives an empty folder, which Held::Folder takes as
    // the target itself.
    const std::size_t slash = relative.rfind(u'/');
    if (slash == std::u16string_view::npos)
        return {{}, relative};
    return {relative.substr(0, slash), relative.substr(slash + 1)};
}

// The mode a file is made with when the archive gives none: as any program
// makes one, under the user's mask.
mode_t DefaultFileMode()
{
    // umask() tells the mask only by setting another, so it is put back at once. This happens a
    // single time, because the mask belongs to the whole process. A mask of 022 gives files 0644.
    static const mode_t mask = [] {
        const mode_t current = ::umask(022);
        ::umask(current);
        return current;
    }();
    return 0666 & ~mask;
}

// A file being written under a temporary name. It holds its own descriptor of the folder, so
// placing and removing it do not depend on the ExtractTarget still having that folder open.
class PosixExtractedFile final : public ExtractedFile {
public:
    // path_ is built from the members, as the parameters are already moved from; folderPath_ and
    // name_ must therefore stay declared before it.
    PosixExtractedFile(Fd folder, std::u16string folderPath, std::string name, Fd file, ObjectIdentity identity)
        : folder_(std::move(folder)), folderPath_(std::move(folderPath)), name_(std::move(name)),
          file_(std::move(file)), identity_(identity), path_(folderPath_ + FromFileSystemPath(name_))
    {
    }

    ~PosixExtractedFile() override
    {
        file_.Reset();
        if (placed_)
            return;
        // Only our own file goes: the name must still name what we made.
        struct stat info {};
        if (::fstatat(folder_.get(), name_.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && IdentityOfStat(info) == identity_)
            ::unlinkat(folder_.get(), name_.c_str(), 0);
    }

    const std::u16string &Path() const noexcept override { return path_; }
    ObjectIdentity Identity() const noexcept override { return identity_; }
    const Message &Failure() const noexcept override { return failure_; }

    bool Write(std::string_view bytes) override
    {
        while (!bytes.empty()) {
            const ssize_t put = ::write(file_.get(), bytes.data(), bytes.size());
            if (put < 0 && errno == EINTR)
                continue;
            // A write that takes nothing sets no errno, so it is told as a full disk; going on
            // would loop without end.
            if (put <= 0) {
                failure_ = SystemErrorText(put < 0 ? errno : ENOSPC);
                return false;
            }
            bytes.remove_prefix(static_cast<std::size_t>(put));
        }
        return true;
    }

    bool Close(std::optional<std::uint32_t> mode, std::optional<std::int64_t> modified) override
    {
        // The mask drops the set-user, set-group and sticky bits: 04755 becomes 0755. The file was
        // made with 0600, so a mode has to be set in either case.
        const mode_t bits = mode ? static_cast<mode_t>(*mode & 0777U) : DefaultFileMode();
        if (::fchmod(file_.get(), bits) != 0)
            return Fail(errno);
        if (modified) {
            // The first entry is the time of last access, set to now; the second is the time of
            // last change.
            struct timespec times[2] = {{0, UTIME_NOW}, {}};
            times[1].tv_sec = static_cast<time_t>(*modified / 1000000000);
            times[1].tv_nsec = static_cast<long>(*modified % 1000000000);
            // Division rounds toward zero, so a time before 1970 can leave negative nanoseconds,
            // which futimens refuses. -1500000000 gives -1 s and -500000000 ns, which become -2 s
            // and 500000000 ns.
            if (times[1].tv_nsec < 0) {
                times[1].tv_nsec += 1000000000;
                --times[1].tv_sec;
            }
            if (::futimens(file_.get(), times) != 0)
                return Fail(errno);
        }
        struct stat info {};
        if (::fstat(file_.get(), &info) != 0)
            return Fail(errno);
        // Taken after the bytes, mode and time are set, as Place later hands this fingerprint to
        // the caller.
        fingerprint_ = FingerprintOfStat(info);
        // Released first, so that the destructor does not close the same number again, even when
        // this close reports an error.
        if (::close(file_.Release()) != 0)
            return Fail(errno);
        return true;
    }

    // Gives the file its final name in the same folder, trying three ways in turn: a no-replace
    // rename, a hard link, then a claim. After a failure the file keeps its temporary name, so
    // another name can be tried.
    MadeObject Place(std::u16string_view name) override
    {
        const std::optional<std::string> given = Bytes(name);
        if (!given)
            return Refused();
        std::string bytes = *given;
        int error = 0;
        if (::renameat2(folder_.get(), name_.c_str(), folder_.get(), bytes.c_str(), RENAME_NOREPLACE) != 0) {
            error = errno;
            // Where the no-replace rename is refused (NFS, FUSE), a hard link
            // still refuses to replace.
            if (error == EINVAL || error == ENOSYS || error == EOPNOTSUPP) {
                // The link leaves the file under both names, so the temporary one is removed
                // afterwards.
                error = ::linkat(folder_.get(), name_.c_str(), folder_.get(), bytes.c_str(), 0) == 0 ? 0 : errno;
                if (error == 0)
                    ::unlinkat(folder_.get(), name_.c_str(), 0);
                else if (error == EPERM || error == EOPNOTSUPP || error == ENOSYS)
                    error = MoveOntoClaim(bytes);
            }
        }
        if (error == EEXIST)
            return Taken();
        if (error != 0)
            return Failed(error);
        // From here on the destructor leaves the file where it is.
        placed_ = true;
        name_ = std::move(bytes);
        path_ = folderPath_ + std::u16string(name);
        MadeObject made;
        made.outcome = MadeObject::Outcome::Made;
        made.identity = identity_;
        made.fingerprint = fingerprint_;
        return made;
    }

private:
    bool Fail(int error)
    {
        failure_ = SystemErrorText(error);
        return false;
    }

    // Where the file system makes no links either (exFAT and FAT through
    // FUSE), an empty file of ours claims the name; the file then replaces
    // that claim only while it is still the empty file we made. The error, or 0.
    int MoveOntoClaim(const std::string &bytes)
    {
        // O_EXCL makes the claim and tests that the name is free in one step.
        const int fd = ::openat(folder_.get(), bytes.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
        if (fd < 0)
            return errno;
        struct stat claim {};
        const bool known = ::fstat(fd, &claim) == 0;
        // Kept now, since close may change errno.
        const int statError = errno;
        ::close(fd);
        const auto stillOurs = [&] {
            struct stat now {};
            return ::fstatat(folder_.get(), bytes.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(now.st_mode)
                   && now.st_size == 0 && IdentityOfStat(now) == IdentityOfStat(claim);
        };
        if (!known) {
            ::unlinkat(folder_.get(), bytes.c_str(), 0);
            return statError;
        }
        // Something else stands at the name now: it is not ours to replace.
        if (!stillOurs())
            return EEXIST;
        // This rename replaces what it finds, hence the test just before it.
        if (::renameat(folder_.get(), name_.c_str(), folder_.get(), bytes.c_str()) != 0) {
            const int error = errno;
            if (stillOurs())
                ::unlinkat(folder_.get(), bytes.c_str(), 0);
            return error;
        }
        return 0;
    }

    Fd folder_;
    std::u16string folderPath_;  // with its closing separator
    std::string name_;
    Fd file_;
    ObjectIdentity identity_;
    ObjectFingerprint fingerprint_;
    std::u16string path_;
    Message failure_;
    bool placed_ = false;
};

} // namespace

// The target's folder, and the one folder below it last reached.
struct ExtractTarget::Held {
    Fd root;
    std::u16string lastFolder;
    Fd last;

    // The folder `relative` below the target, reached name by name, never
    // through a link; -1 with errno set when it cannot be.
    int Folder(std::u16string_view relative)
    {
        if (relative.empty())
            return root.get();
        // Entries of one folder in a row need only one walk. The descriptor still belongs to Held:
        // a call for another folder may close it, so callers use it at once or copy it.
        if (last.get() >= 0 && relative == lastFolder)
            return last.get();
        // A copy, so that stepping down closes the copy and leaves the root open.
        Fd at(::dup(root.get()));
        std::size_t start = 0;
        while (at.get() >= 0 && start <= relative.size()) {
            const std::size_t slash = relative.find(u'/', start);
            const std::u16string_view part = relative.substr(start, slash == std::u16string_view::npos ? slash : slash - start);
            const std::optional<std::string> bytes = Bytes(part);
            if (!bytes) {
                errno = EINVAL;
                return -1;
            }
            // The next folder is opened before the assignment closes its parent. For "a/b" this
            // opens "a" from the root's copy, then "b" from "a"; a link at either name makes it
            // fail.
            at = Fd(::openat(at.get(), bytes->c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (slash == std::u16string_view::npos)
                break;
            start = slash + 1;
        }
        if (at.get() < 0)
            return -1;
        last = std::move(at);
        lastFolder = relative;
        return last.get();
    }
};

// The result is left in opened_. With `make` the folder must be new: one that exists already gives
// Taken and is not opened.
ExtractTarget::ExtractTarget(std::u16string_view folder, bool make) : root_(folder), held_(std::make_unique<Held>())
{
    if (!root_.empty() && root_.back() != u'/')
        root_ += u'/';
    const std::optional<std::string> given = Bytes(folder);
    if (!given) {
        opened_ = Refused();
        return;
    }
    const std::string &bytes = *given;
    if (make && ::mkdir(bytes.c_str(), 0777) != 0) {
        opened_ = errno == EEXIST ? Taken() : Failed(errno);
        return;
    }
    // A folder just made must not be a link by now, while an existing target may be reached
    // through one.
    held_->root = Fd(::open(bytes.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | (make ? O_NOFOLLOW : 0)));
    struct stat info {};
    if (held_->root.get() < 0 || ::fstat(held_->root.get(), &info) != 0) {
        // The error is read before Reset, whose close may change errno.
        opened_ = Failed(errno);
        held_->root.Reset();
        return;
    }
    opened_.outcome = MadeObject::Outcome::Made;
    opened_.identity = IdentityOfStat(info);
}

// Defined here because deleting Held needs its full definition, which stands above.
ExtractTarget::~ExtractTarget() = default;

std::u16string ExtractTarget::PathOf(std::u16string_view relative) const
{
    return root_ + std::u16string(relative);
}

// Makes the last name only; the folders before it must exist already, or the walk fails.
MadeObject ExtractTarget::MakeFolder(std::u16string_view relative)
{
    const auto [folder, name] = Split(relative);
    const int at = held_->Folder(folder);
    if (at < 0)
        return Failed(errno);
    const std::optional<std::string> bytes = Bytes(name);
    if (!bytes)
        return Refused();
    if (::mkdirat(at, bytes->c_str(), 0777) != 0)
        return errno == EEXIST ? Taken() : Failed(errno);
    struct stat info {};
    if (::fstatat(at, bytes->c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return Failed(errno);
    MadeObject made;
    made.outcome = MadeObject::Outcome::Made;
    made.identity = IdentityOfStat(info);
    return made;
}

MadeObject ExtractTarget::MakeLink(std::u16string_view relative, std::string_view target)
{
    const auto [folder, name] = Split(relative);
    const int at = held_->Folder(folder);
    if (at < 0)
        return Failed(errno);
    const std::optional<std::string> bytes = Bytes(name);
    if (!bytes)
        return Refused();
    // The copy supplies the closing zero that a string_view need not have. The target text is
    // stored as given and need not lead to anything.
    if (::symlinkat(std::string(target).c_str(), at, bytes->c_str()) != 0)
        return errno == EEXIST ? Taken() : Failed(errno);
    struct stat info {};
    if (::fstatat(at, bytes->c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return Failed(errno);
    MadeObject made;
    made.outcome = MadeObject::Outcome::Made;
    made.identity = IdentityOfStat(info);
    made.fingerprint = FingerprintOfStat(info);
    return made;
}

// Returns null with `failure` set when no file could be made.
std::unique_ptr<ExtractedFile> ExtractTarget::NewFile(std::u16string_view folder, Message &failure)
{
    // Shared by all targets of the process; together with the process number it gives names such
    // as ".velmora-1234-0.part".
    static std::atomic<unsigned> counter{0};
    const int at = held_->Folder(folder);
    if (at < 0) {
        failure = SystemErrorText(errno);
        return nullptr;
    }
    // The file needs a descriptor of its own, because the next walk to another folder may close
    // the one Folder returned.
    Fd held(::fcntl(at, F_DUPFD_CLOEXEC, 0));
    if (held.get() < 0) {
        failure = SystemErrorText(errno);
        return nullptr;
    }
    std::u16string folderPath = root_;
    if (!folder.empty()) {
        folderPath += folder;
        folderPath += u'/';
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name =
            ".velmora-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".part";
        // Only the owner can open the file until Close sets its final mode. A name left by an
        // earlier process gives EEXIST, and the next number is tried.
        Fd file(::openat(held.get(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
        if (file.get() < 0 && errno == EEXIST)
            continue;
        struct stat info {};
        if (file.get() < 0 || ::fstat(file.get(), &info) != 0) {
            failure = SystemErrorText(errno);
            return nullptr;
        }
        return std::make_unique<PosixExtractedFile>(std::move(held), std::move(folderPath), name, std::move(file),
                                                    IdentityOfStat(info));
    }
    failure = Said(MessageId::NoFreeName);
    return nullptr;
}

} // namespace velmora::platform
