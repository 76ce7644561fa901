#include "PosixFileOperations.h"

#include "Exceptions.h"
#include "FileSystemEncoding.h"
#include "PosixFullPath.h"
#include "PosixPathRules.h"
#include "SystemCalls.h"
#include "SystemErrorText.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <string>
#include <vector>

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

std::u16string CurrentDirectory()
{
    std::vector<char> buffer(PATH_MAX);
    while (!Sys().getcwd(buffer.data(), buffer.size())) {
        if (errno != ERANGE)
            throw ENotSupportedException(SystemErrorText(errno));
        buffer.resize(buffer.size() * 2);
    }
    return FromFileSystemPath(buffer.data());
}

std::u16string FullPath(std::u16string_view path)
{
    if (path.empty() || path.front() == u'/')
        return posix::ExpandFullPath(path, {});
    return posix::ExpandFullPath(path, CurrentDirectory());
}

// The checks that every path of a move passes, in the order the user meets them.
void CheckMovePath(std::u16string_view fullPath)
{
    if (posix::IsTooLong(fullPath))
        Throw<EPathTooLongException>(messages::kPathTooLong);
    bool blank = true;
    for (const char16_t c : fullPath)
        blank = blank && c <= u' ';
    if (blank || posix::HasForbiddenCharacter(fullPath))
        Throw<EArgumentException>(messages::kInvalidPathChars);
}

// Anything standing at the path, a dangling link included, takes it. An
// answer other than "nothing there" is reported as the system words it.
bool IsTaken(const std::string &path)
{
    struct stat info {};
    if (Sys().lstat(path.c_str(), &info) == 0)
        return true;
    if (errno == ENOENT)
        return false;
    ThrowSystemError(errno);
}

// Only "nothing there" counts as absent. Any other answer (no permission,
// a loop of links, an I/O error) says nothing about the path, so it is
// reported rather than taken for a file that has gone.
bool StatIs(std::u16string_view path, bool wantDirectory)
{
    if (posix::HasForbiddenCharacter(path))
        return false;
    struct stat info {};
    if (Sys().stat(ToFileSystemPath(path).c_str(), &info) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return false;
        ThrowSystemError(errno);
    }
    return S_ISDIR(info.st_mode) == wantDirectory;
}

bool SameInode(const std::string &a, const std::string &b)
{
    struct stat first {};
    struct stat second {};
    return Sys().lstat(a.c_str(), &first) == 0 && Sys().lstat(b.c_str(), &second) == 0
        && first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// For file systems that do not know RENAME_NOREPLACE: a hard link cannot
// replace anything either. When the old name cannot be removed, the new one
// goes again, so the file keeps exactly one name.
void MoveFileByLink(const std::string &source, const std::string &target)
{
    if (Sys().link(source.c_str(), target.c_str()) != 0)
        ThrowSystemError(errno);
    if (Sys().unlink(source.c_str()) != 0) {
        const int error = errno;
        if (SameInode(source, target))
            Sys().unlink(target.c_str());
        ThrowSystemError(error);
    }
}

void MoveWithoutReplacing(std::u16string_view source, std::u16string_view target, bool isFile)
{
    const std::string from = ToFileSystemPath(source);
    const std::string to = ToFileSystemPath(target);
    if (Sys().renameNoReplaceAt(from.c_str(), to.c_str(), RENAME_NOREPLACE) == 0)
        return;
    const int error = errno;
    const bool flagUnsupported = error == EINVAL || error == ENOSYS;
    if (flagUnsupported && isFile)
        return MoveFileByLink(from, to);
    ThrowSystemError(error);
}

} // namespace

bool PosixFileOperations::DirectoryExists(std::u16string_view path) const
{
    return StatIs(path, true);
}

bool PosixFileOperations::FileExists(std::u16string_view path) const
{
    return StatIs(path, false);
}

void PosixFileOperations::MoveFile(std::u16string_view source, std::u16string_view target) const
{
    const std::u16string s = FullPath(source);
    const std::u16string t = FullPath(target);

    CheckMovePath(s);
    if (!DirectoryExists(posix::ContainingFolder(s)))
        Throw<EDirectoryNotFoundException>(messages::kPathNotFound);
    if (!FileExists(s))
        Throw<EFileNotFoundException>(messages::kFileNotFound);

    CheckMovePath(t);
    // A rename in place asks about one folder only once.
    if (posix::ContainingFolder(t) != posix::ContainingFolder(s) && !DirectoryExists(posix::ContainingFolder(t)))
        Throw<EDirectoryNotFoundException>(messages::kPathNotFound);
    if (IsTaken(ToFileSystemPath(t))) {
        if (FileExists(t))
            Throw<EInOutError>(messages::kFileAlreadyExists);
        ThrowSystemError(EEXIST);
    }

    MoveWithoutReplacing(s, t, true);
}

void PosixFileOperations::MoveDirectory(std::u16string_view source, std::u16string_view target) const
{
    const std::u16string s = FullPath(source);
    const std::u16string t = FullPath(target);

    CheckMovePath(s);
    if (!DirectoryExists(s))
        Throw<EDirectoryNotFoundException>(messages::kPathNotFound);

    CheckMovePath(t);
    if (IsTaken(ToFileSystemPath(t))) {
        if (DirectoryExists(t))
            Throw<EInOutError>(messages::kDirectoryAlreadyExists);
        Throw<EInOutError>(messages::kFileAlreadyExists);
    }
    if (s == t)
        Throw<EInOutError>(messages::kSameDirectory);

    MoveWithoutReplacing(s, t, false);
}

const FileOperations &HostFileOperations()
{
    static const PosixFileOperations operations;
    return operations;
}

} // namespace velmora::platform
