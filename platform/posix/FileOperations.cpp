#include "platform/FileOperations.h"

#include "platform/Exceptions.h"
#include "platform/FileSystemEncoding.h"
#include "platform/PosixPathRules.h"
#include "SystemCalls.h"
#include "platform/SystemErrorText.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <sys/vfs.h>

#include <algorithm>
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
[[noreturn]] void Throw(MessageId id)
{
    throw Kind(id);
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
    std::u16string_view path;  // the caller's, which outlives the place
    std::shared_ptr<const Descriptor> folder;
    std::string name;  // empty: the folder itself ("dir/")
    std::optional<ObjectIdentity> folderIdentity = {};  // when already known
};

ObjectIdentity IdentityOfStat(const struct stat &info) noexcept
{
    return ObjectIdentity{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

std::u16string_view FolderText(std::u16string_view path)
{
    const std::size_t s = path.rfind(u'/');
    if (s == std::u16string_view::npos)
        return u".";
    if (s == 0)
        return u"/";
    return path.substr(0, s);
}

} // namespace

// The folder a FolderReuse keeps: its path as text, the folder opened, and
// what the system calls it.
struct FolderReuse::Held {
    std::u16string text;
    std::string bytes;  // the same path, as the system takes it
    std::shared_ptr<const void> folder;  // a Descriptor
    ObjectIdentity identity;
};

namespace {

thread_local FolderReuse::Held *tHeldFolder = nullptr;

// `sibling`, when given and in the same folder by text, lends its descriptor:
// an entry and its new name share their folder. A folder a FolderReuse
// keeps is taken again when its path leads to it still.
Place Open(std::u16string_view path, const Place *sibling = nullptr)
{
    const std::size_t s = path.rfind(u'/');
    const std::u16string_view name = s == std::u16string_view::npos ? path : path.substr(s + 1);
    const std::u16string_view folderText = FolderText(path);
    if (sibling && FolderText(sibling->path) == folderText)
        return Place{path, sibling->folder, ToFileSystemPath(name), sibling->folderIdentity};
    FolderReuse::Held *held = tHeldFolder;
    if (held && held->folder && held->text == folderText) {
        struct stat now {};
        if (CurrentSystemCalls()->fstatat(AT_FDCWD, held->bytes.c_str(), &now, 0) == 0 && S_ISDIR(now.st_mode)
            && IdentityOfStat(now) == held->identity)
            return Place{path, std::static_pointer_cast<const Descriptor>(held->folder), ToFileSystemPath(name),
                         held->identity};
    }
    std::string folderPath = ToFileSystemPath(folderText);
    const int fd = CurrentSystemCalls()->open(folderPath.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            Throw<EDirectoryNotFoundException>(MessageId::PathNotFound);
        ThrowSystemError(errno);
    }
    Place place{path, std::make_shared<const Descriptor>(fd), ToFileSystemPath(name)};
    if (held) {
        struct stat opened {};
        if (CurrentSystemCalls()->fstatat(fd, "", &opened, AT_EMPTY_PATH) == 0) {
            place.folderIdentity = IdentityOfStat(opened);
            *held = FolderReuse::Held{std::u16string(folderText), std::move(folderPath), place.folder,
                                      *place.folderIdentity};
        }
    }
    return place;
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
    const std::optional<MessageId> refusal = posix::MovePathRefusal(path);
    if (refusal == MessageId::PathTooLong)
        Throw<EPathTooLongException>(MessageId::PathTooLong);
    if (refusal)
        Throw<EArgumentException>(*refusal);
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

// The folder a place was opened in, as the system identifies it.
ObjectIdentity FolderIdentity(const Place &place)
{
    if (place.folderIdentity)
        return *place.folderIdentity;
    struct stat info {};
    if (CurrentSystemCalls()->fstatat(place.folder->get(), "", &info, AT_EMPTY_PATH) != 0)
        ThrowSystemError(errno);
    return IdentityOfStat(info);
}

// A name of ours in the place's folder, as the user reads it.
std::u16string OwnPath(const Place &place, const std::string &name)
{
    return ForDisplay(std::u16string(FolderText(place.path)) + u'/' + FromFileSystemPath(name));
}

// The exact path of a name of ours beside the place, as the caller spells
// the place's folder: what a journal records of it.
std::u16string SiblingPath(const Place &place, const std::string &name)
{
    const std::size_t s = place.path.rfind(u'/');
    const std::u16string folder(s == std::u16string_view::npos ? std::u16string_view() : place.path.substr(0, s + 1));
    return folder + FromFileSystemPath(name);
}

// The system's text for a step that failed, with the step named.
Message StepText(int error, Message step)
{
    return Said(MessageId::FailedAtStep, {SystemErrorText(error), std::move(step)});
}

// Removes a name of ours; when that fails, the text that tells the user it
// is left. A claimed folder that another program has put something into is
// theirs now, and stays without a word.
Message RemoveOwn(int folder, const std::string &name, const std::u16string &shown, int flags = 0)
{
    if (CurrentSystemCalls()->unlinkat(folder, name.c_str(), flags) == 0)
        return {};
    if ((flags & AT_REMOVEDIR) != 0 && (errno == ENOTEMPTY || errno == EEXIST))
        return {};
    return Said(MessageId::LeftBehind, {Verbatim(shown)});
}

bool NoLinksHere(int error) noexcept
{
    return error == EPERM || error == EOPNOTSUPP || error == ENOSYS;
}

// The time of last change a claim of ours is given, so that it can be told
// for ours by it where its object numbers are not kept: whole even seconds
// (FAT keeps no finer), drawn from a year long past, and never the time of
// the entry being moved, which may be an empty file too.
std::int64_t ClaimMark(const struct stat &moved)
{
    constexpr std::int64_t kYear2001 = 978307200;
    constexpr std::int64_t kPairsOfSecondsInAYear = 365 * 24 * 60 * 30;
    static thread_local std::mt19937_64 generator{std::random_device{}()};
    std::int64_t seconds = 0;
    do {
        seconds = kYear2001
                  + 2 * std::uniform_int_distribution<std::int64_t>(0, kPairsOfSecondsInAYear - 1)(generator);
    } while (seconds == static_cast<std::int64_t>(moved.st_mtim.tv_sec));
    return seconds * 1000000000;
}

// Gives the claim open at `fd` its mark; false where the file system refuses.
bool GiveMark(int fd, std::int64_t mark)
{
    const struct timespec when {static_cast<time_t>(mark / 1000000000), 0};
    const struct timespec times[2] = {when, when};
    return CurrentSystemCalls()->futimens(fd, times) == 0;
}

// True when what `info` tells is an empty claim of ours: the object made,
// or one that carries the claim's mark.
bool IsOwnClaim(const struct stat &info, bool folder, const ObjectIdentity &made, std::optional<std::int64_t> mark)
{
    if (folder ? !S_ISDIR(info.st_mode) : (!S_ISREG(info.st_mode) || info.st_size != 0))
        return false;
    return IdentityOfStat(info) == made
           || (mark && static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec == *mark);
}

// Where the file system makes no links either (exFAT and FAT through FUSE),
// an empty file of ours claims the new name; just before the move it must
// still be that empty file, and the move may then replace only it. The
// claim is told before it is made, with its mark, and given that mark at
// once: a program killed from then on leaves a claim known for ours.
Message MoveFileOntoClaim(const Place &source, const Place &target, const struct stat &moved)
{
    const int into = target.folder->get();
    const std::u16string shown = ForDisplay(target.path);
    const std::int64_t mark = ClaimMark(moved);
    if (!ClaimListener::Claimed(target.path, ObjectIdentity{}, mark))
        Throw<EInOutError>(MessageId::JournalUnwritable);
    const int fd = CurrentSystemCalls()->openat(into, target.name.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (errno == EEXIST)
            Throw<EInOutError>(MessageId::FileAlreadyExists);
        throw EInOutError(StepText(errno, Said(MessageId::StepClaimNewName, {Verbatim(shown)})));
    }
    const bool marked = GiveMark(fd, mark);
    struct stat claim {};
    const bool known = CurrentSystemCalls()->fstatat(fd, "", &claim, AT_EMPTY_PATH) == 0;
    const int statError = errno;
    CurrentSystemCalls()->close(fd);
    const ObjectIdentity made = IdentityOfStat(claim);
    const std::optional<std::int64_t> carried = marked ? std::optional(mark) : std::nullopt;
    const auto stillOurs = [&] {
        struct stat now {};
        return CurrentSystemCalls()->fstatat(into, target.name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0
               && IsOwnClaim(now, false, made, carried);
    };
    if (!known)
        throw EInOutError(FollowedBy(StepText(statError, Said(MessageId::StepClaimNewName, {Verbatim(shown)})),
                                     RemoveOwn(into, target.name, shown)));
    if (!ClaimListener::Claimed(target.path, made, carried)) {
        // Known for ours by its mark alone: it goes again, and nothing moves.
        Message left;
        if (stillOurs())
            left = RemoveOwn(into, target.name, shown);
        throw EInOutError(FollowedBy(Said(MessageId::JournalUnwritable), std::move(left)));
    }
    // Something else stands at the new name now: it is not ours to replace or remove.
    if (!stillOurs())
        Throw<EInOutError>(MessageId::FileAlreadyExists);
    if (CurrentSystemCalls()->renameat2(source.folder->get(), source.name.c_str(), into, target.name.c_str(), 0) != 0) {
        const int error = errno;
        Message left;
        if (stillOurs())
            left = RemoveOwn(into, target.name, shown);
        throw EInOutError(FollowedBy(SystemErrorText(error), std::move(left)));
    }
    return {};
}

// Where RENAME_NOREPLACE is refused (NFS, sshfs and other FUSE mounts), a
// hard link still refuses to replace. The file is first moved out of the
// way to a name of our own, so that nothing but this file can be removed in
// the end: another program that saves under the old name meanwhile keeps
// its new file. Each step that fails is named, and so is every name of
// ours that could not be removed; what is on disk decides the outcome.
Message MoveFileByLink(const Place &source, const Place &target, const struct stat &moved)
{
    const int folder = source.folder->get();
    // First a link of the file under a fresh name of ours. It proves that this
    // file system makes links (else nothing has changed yet, and the
    // file can always be linked back under its old name below), and it
    // finds a name nobody uses.
    std::string own;
    int error = EEXIST;
    for (int attempt = 0; error == EEXIST && attempt < 8; ++attempt) {
        own = FreshName();
        error = CurrentSystemCalls()->linkat(folder, source.name.c_str(), folder, own.c_str()) == 0 ? 0 : errno;
    }
    if (NoLinksHere(error))
        return MoveFileOntoClaim(source, target, moved);
    const std::u16string shown = OwnPath(source, own);
    if (error != 0)
        throw EInOutError(StepText(error, Said(MessageId::StepLinkAside, {Verbatim(shown)})));
    // Then that name becomes an empty file of ours, so that the move below
    // can replace only our own placeholder.
    if (CurrentSystemCalls()->unlinkat(folder, own.c_str(), 0) != 0) {
        error = errno;
        throw EInOutError(FollowedBy(StepText(error, Said(MessageId::StepRemoveAside, {Verbatim(shown)})),
                                     Said(MessageId::LeftBehind, {Verbatim(shown)})));
    }
    // The placeholder is a claim of ours, told before it is made (the object
    // is not known yet) and once made: should the program die before the
    // file is set aside onto it, only an empty file there is taken for ours.
    if (!ClaimListener::Claimed(SiblingPath(source, own), ObjectIdentity{}))
        Throw<EInOutError>(MessageId::JournalUnwritable);
    const int fd = CurrentSystemCalls()->openat(folder, own.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0)
        throw EInOutError(StepText(errno, Said(MessageId::StepPlaceholder, {Verbatim(shown)})));
    struct stat placeholder {};
    const bool known = CurrentSystemCalls()->fstatat(fd, "", &placeholder, AT_EMPTY_PATH) == 0;
    CurrentSystemCalls()->close(fd);
    if (known)
        ClaimListener::Claimed(SiblingPath(source, own), IdentityOfStat(placeholder));

    if (CurrentSystemCalls()->renameat2(folder, source.name.c_str(), folder, own.c_str(), 0) != 0) {
        error = errno;
        throw EInOutError(FollowedBy(StepText(error, Said(MessageId::StepSetAside, {Verbatim(shown)})),
                                     RemoveOwn(folder, own, shown)));
    }
    if (CurrentSystemCalls()->linkat(folder, own.c_str(), target.folder->get(), target.name.c_str()) != 0) {
        error = errno;
        // Back under the old name, never over what may have appeared there.
        if (CurrentSystemCalls()->linkat(folder, own.c_str(), folder, source.name.c_str()) == 0) {
            Message left = RemoveOwn(folder, own, shown);
            if (error == EEXIST)
                throw EInOutError(FollowedBy(Said(MessageId::FileAlreadyExists), std::move(left)));
            throw EInOutError(FollowedBy(StepText(error, Said(MessageId::StepLinkNewName)), std::move(left)));
        }
        throw EInOutError(FollowedBy(StepText(error, Said(MessageId::StepLinkNewName)),
                                     Said(MessageId::KeptUnder, {Verbatim(shown)})));
    }
    // The file has its new name now: a name of ours that stays is worth a
    // word to the user, not a failure.
    if (CurrentSystemCalls()->unlinkat(folder, own.c_str(), 0) != 0)
        return FollowedBy(StepText(errno, Said(MessageId::StepRemoveAside, {Verbatim(shown)})),
                          Said(MessageId::LeftBehind, {Verbatim(shown)}));
    return {};
}

// The same for a folder: an empty folder of ours claims the target, and the
// rename may then replace only that empty folder. Anything put into it
// meanwhile makes the rename fail, and our folder goes again only if empty.
// Told before it is made, with its mark, as a file's claim is.
Message MoveFolderOntoClaim(const Place &source, const Place &target, const struct stat &moved)
{
    const int into = target.folder->get();
    const std::u16string shown = ForDisplay(target.path);
    const std::int64_t mark = ClaimMark(moved);
    if (!ClaimListener::Claimed(target.path, ObjectIdentity{}, mark))
        Throw<EInOutError>(MessageId::JournalUnwritable);
    if (CurrentSystemCalls()->mkdirat(into, target.name.c_str(), 0700) != 0) {
        if (errno == EEXIST)
            Throw<EInOutError>(MessageId::DirectoryAlreadyExists);
        throw EInOutError(StepText(errno, Said(MessageId::StepClaimFolder, {Verbatim(shown)})));
    }
    const int fd = CurrentSystemCalls()->openat(into, target.name.c_str(),
                                                O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC, 0);
    struct stat claim {};
    bool marked = false;
    bool known = false;
    if (fd >= 0) {
        marked = GiveMark(fd, mark);
        known = CurrentSystemCalls()->fstatat(fd, "", &claim, AT_EMPTY_PATH) == 0;
        CurrentSystemCalls()->close(fd);
    }
    if (known && !ClaimListener::Claimed(target.path, IdentityOfStat(claim), marked ? std::optional(mark) : std::nullopt))
        throw EInOutError(FollowedBy(Said(MessageId::JournalUnwritable),
                                     RemoveOwn(into, target.name, shown, AT_REMOVEDIR)));
    if (CurrentSystemCalls()->renameat2(source.folder->get(), source.name.c_str(), into, target.name.c_str(), 0) != 0) {
        const int error = errno;
        Message left = RemoveOwn(into, target.name, shown, AT_REMOVEDIR);
        if (error == ENOTEMPTY || error == EEXIST)
            throw EInOutError(FollowedBy(Said(MessageId::DirectoryAlreadyExists), std::move(left)));
        throw EInOutError(FollowedBy(SystemErrorText(error), std::move(left)));
    }
    return {};
}

// Where the file system takes both spellings of a name for one name (ZFS
// with normalization, shares served by macOS, casefolded folders), the new
// name is "taken" by the entry itself. It then moves in two steps through a
// fresh name of ours, never over anything: should the second step fail, it
// goes back under its old name, and only if that fails too is it left under
// ours, named.
Message MoveThroughOwnName(const Place &source, const Place &target, bool isFolder)
{
    const int folder = source.folder->get();
    std::string own;
    int error = EEXIST;
    for (int attempt = 0; error == EEXIST && attempt < 8; ++attempt) {
        own = FreshName();
        error = CurrentSystemCalls()->renameat2(folder, source.name.c_str(), folder, own.c_str(), RENAME_NOREPLACE) == 0
                    ? 0
                    : errno;
    }
    const std::u16string shown = OwnPath(source, own);
    if (error != 0)
        throw EInOutError(StepText(error, Said(MessageId::StepSetAside, {Verbatim(shown)})));
    if (CurrentSystemCalls()->renameat2(folder, own.c_str(), target.folder->get(), target.name.c_str(),
                                        RENAME_NOREPLACE)
        == 0)
        return {};
    error = errno;
    if (CurrentSystemCalls()->renameat2(folder, own.c_str(), folder, source.name.c_str(), RENAME_NOREPLACE) != 0)
        throw EInOutError(FollowedBy(StepText(error, Said(MessageId::StepFromAside, {Verbatim(shown)})),
                                     Said(MessageId::KeptUnder, {Verbatim(shown)})));
    // Back as it was. Another file or folder took the new name meanwhile.
    if (error == EEXIST)
        Throw<EInOutError>(isFolder ? MessageId::DirectoryAlreadyExists : MessageId::FileAlreadyExists);
    throw EInOutError(StepText(error, Said(MessageId::StepFromAside, {Verbatim(shown)})));
}

// Says what stands at the new name, as the user reads it; returns when
// nothing does.
void RefuseIfTaken(const Place &target, bool isFolder)
{
    struct stat occupant {};
    if (!StatAt(target, occupant))
        return;
    if (!isFolder && S_ISDIR(occupant.st_mode))
        ThrowSystemError(EEXIST);
    if (isFolder && S_ISDIR(occupant.st_mode))
        Throw<EInOutError>(MessageId::DirectoryAlreadyExists);
    Throw<EInOutError>(MessageId::FileAlreadyExists);
}

} // namespace

Message MoveEntry(std::u16string_view sourcePath, std::u16string_view targetPath, const ListedIdentity *listed)
{
    CheckMovePath(sourcePath);
    const Place source = Open(sourcePath);
    struct stat what {};
    if (!StatAt(source, what))
        Throw<EFileNotFoundException>(MessageId::FileNotFound);
    // The path must still lead to the folder it led to when it was listed,
    // and name the same object there: a folder swapped for a link, or a
    // name given to another file meanwhile, is not what the user chose.
    if (listed && (IdentityOfStat(what) != listed->object || FolderIdentity(source) != listed->folder))
        Throw<EInOutError>(MessageId::ReplacedSinceListed);
    const bool isFolder = S_ISDIR(what.st_mode);

    CheckMovePath(targetPath);
    const Place target = Open(targetPath, &source);
    // The kernel's no-replace rename is the check that what stands at the
    // new name is never replaced; what stands there is looked at only to
    // say what it is, or where that rename is not offered.
    if (!source.name.empty()) {
        if (CurrentSystemCalls()->renameat2(source.folder->get(), source.name.c_str(), target.folder->get(),
                                            target.name.c_str(), RENAME_NOREPLACE)
            == 0)
            return {};
        const int error = errno;
        if (error == EEXIST) {
            struct stat standing {};
            if (source.name != target.name && StatAt(target, standing)
                && IdentityOfStat(standing) == IdentityOfStat(what))
                return MoveThroughOwnName(source, target, isFolder);
            RefuseIfTaken(target, isFolder);
            // Gone again since the kernel found it there: taken all the same.
            ThrowSystemError(EEXIST);
        }
        if (error != EINVAL && error != ENOSYS)
            ThrowSystemError(error);
    }
    RefuseIfTaken(target, isFolder);
    // "dir/" names the folder itself, and a name is needed to rename it.
    if (source.name.empty())
        Throw<EInOutError>(MessageId::SameDirectory);

    if (isFolder)
        return MoveFolderOntoClaim(source, target, what);
    return MoveFileByLink(source, target, what);
}

bool IsTakenNameRefusal(const Message &failure)
{
    return failure.id == MessageId::FileAlreadyExists || failure.id == MessageId::DirectoryAlreadyExists
           || failure == SystemErrorText(EEXIST);
}

std::optional<ListedIdentity> IdentityOf(std::u16string_view path)
{
    // Asked for every pending entry as it is listed, also of paths that name
    // nothing: the object as a move finds it (its folder's links followed,
    // its own not) and that folder, by two look-ups and no exception.
    std::string object;
    std::string folder;
    try {
        object = ToFileSystemPath(path);
        folder = ToFileSystemPath(FolderText(path));
    } catch (const Exception &) {
        return std::nullopt;
    }
    const auto calls = CurrentSystemCalls();
    struct stat objectInfo {};
    struct stat folderInfo {};
    if (calls->fstatat(AT_FDCWD, object.c_str(), &objectInfo, AT_SYMLINK_NOFOLLOW) != 0
        || calls->fstatat(AT_FDCWD, folder.c_str(), &folderInfo, 0) != 0)
        return std::nullopt;
    return ListedIdentity{IdentityOfStat(objectInfo), IdentityOfStat(folderInfo)};
}

std::optional<ObjectFingerprint> FingerprintOf(std::u16string_view path)
{
    struct stat info {};
    if (::fstatat(AT_FDCWD, ToFileSystemPath(path).c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || S_ISDIR(info.st_mode))
        return std::nullopt;
    return ObjectFingerprint{static_cast<std::uint64_t>(info.st_size),
                             static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

bool KeepsObjectNumbers(std::u16string_view path)
{
    // FUSE hands out node numbers as names are looked up; the kernel's FAT
    // and exFAT make them from where an entry sits; SMB numbers them itself
    // unless the server's are taken.
    constexpr long kFuse = 0x65735546;
    constexpr long kFat = 0x4d44;
    constexpr long kExFat = 0x2011BAB0;
    constexpr long kCifs = static_cast<long>(0xFF534D42U);
    constexpr long kSmb2 = static_cast<long>(0xFE534D42U);
    constexpr long kSmb = 0x517B;
    struct statfs info {};
    if (::statfs(ToFileSystemPath(path).c_str(), &info) != 0)
        return true;
    const long type = static_cast<long>(info.f_type);
    return type != kFuse && type != kFat && type != kExFat && type != kCifs && type != kSmb2 && type != kSmb;
}

std::optional<std::uint64_t> MountSession(std::u16string_view path)
{
    // The kernel's 64-bit mount id is never taken twice until it starts
    // again (Linux 6.8 on); the boot's own id tells one start from the next.
#ifndef STATX_MNT_ID_UNIQUE
    constexpr unsigned kUniqueMountId = 0x4000U;
#else
    constexpr unsigned kUniqueMountId = STATX_MNT_ID_UNIQUE;
#endif
    struct statx info {};
    if (::statx(AT_FDCWD, ToFileSystemPath(path).c_str(), AT_SYMLINK_NOFOLLOW, kUniqueMountId, &info) != 0
        || (info.stx_mask & kUniqueMountId) == 0)
        return std::nullopt;
    static const std::optional<std::string> boot = [] () -> std::optional<std::string> {
        char text[64] = {};
        const int fd = ::open("/proc/sys/kernel/random/boot_id", O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return std::nullopt;
        const ssize_t got = ::read(fd, text, sizeof text - 1);
        ::close(fd);
        if (got <= 0)
            return std::nullopt;
        return std::string(text, static_cast<std::size_t>(got));
    }();
    if (!boot)
        return std::nullopt;
    // FNV-1a of the boot's id and the mount's.
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    const auto mix = [&hash](unsigned char byte) {
        hash ^= byte;
        hash *= 0x100000001b3ULL;
    };
    for (const char c : *boot)
        mix(static_cast<unsigned char>(c));
    for (int shift = 0; shift < 64; shift += 8)
        mix(static_cast<unsigned char>((info.stx_mnt_id >> shift) & 0xFFU));
    return hash;
}

std::u16string AtAnyLength(std::u16string path)
{
    return path;
}

FolderReuse::FolderReuse() : held_(new Held{}), outer_(tHeldFolder)
{
    // The innermost scope of a thread is the one its moves use.
    tHeldFolder = held_;
}

FolderReuse::~FolderReuse()
{
    tHeldFolder = outer_;
    delete held_;
}

} // namespace velmora::platform
