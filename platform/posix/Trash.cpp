// The freedesktop.org trash: a home trash under $XDG_DATA_HOME for files on
// the volume of the user's data, and one at the top of every other volume
// ($topdir/.Trash/$uid where the administrator made a shared one, else
// $topdir/.Trash-$uid). Each holds the files under files/ and a note of
// each under info/ (NAME.trashinfo: where it came from, and when), which is
// what file managers read to show the trash and put a file back.
#include "platform/Trash.h"

#include "platform/Exceptions.h"
#include "platform/FileOperations.h"
#include "platform/FileSystemEncoding.h"
#include "platform/SystemErrorText.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <string>

namespace velmora::platform {

namespace {

constexpr std::string_view kInfoSuffix = ".trashinfo";

std::string FolderPart(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NamePart(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A folder of ours in the trash: made owner-only when missing; one that is
// a link or not a folder is not taken.
bool EnsureFolder(const std::string &path)
{
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Where the user's data lives: $XDG_DATA_HOME when it is absolute, else
// ~/.local/share.
std::string DataHome()
{
    if (const char *given = std::getenv("XDG_DATA_HOME"); given && given[0] == '/')
        return given;
    std::string home;
    if (const char *given = std::getenv("HOME"); given && given[0] == '/')
        home = given;
    else if (const passwd *user = ::getpwuid(::getuid()); user && user->pw_dir)
        home = user->pw_dir;
    return home.empty() ? std::string() : home + "/.local/share";
}

bool MakePath(const std::string &path)
{
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        if (::mkdir(path.substr(0, slash).c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    return EnsureFolder(path);
}

// The top of the volume that holds `folder`: the highest folder above it
// on the same device.
std::string TopOfVolume(const std::string &folder, dev_t device)
{
    std::array<char, PATH_MAX> resolved{};
    if (!::realpath(folder.c_str(), resolved.data()))
        return {};
    std::string top = resolved.data();
    while (top != "/") {
        const std::string above = FolderPart(top);
        struct stat info {};
        if (::stat(above.c_str(), &info) != 0 || info.st_dev != device)
            break;
        top = above;
    }
    return top;
}

// A trash folder that is ours: a folder itself, owned by us, on the device.
bool OwnTrash(const std::string &path, dev_t device)
{
    struct stat info {};
    return EnsureFolder(path) && ::lstat(path.c_str(), &info) == 0 && info.st_uid == ::getuid()
           && info.st_dev == device;
}

// Whether `path` is on `device`, or would be once made: a data folder a new
// account has not made yet lies on the volume of the nearest folder above.
bool OnDevice(std::string path, dev_t device)
{
    struct stat info {};
    while (::stat(path.c_str(), &info) != 0) {
        if (errno != ENOENT || path == "/")
            return false;
        path = FolderPart(path);
    }
    return info.st_dev == device;
}

// The trash for a file on `device` in `folder`; empty when there is none we
// may use.
std::string TrashFor(const std::string &folder, dev_t device)
{
    const std::string data = DataHome();
    if (!data.empty() && OnDevice(data, device)) {
        const std::string home = data + "/Trash";
        return MakePath(home) && OwnTrash(home, device) ? home : std::string();
    }
    const std::string top = TopOfVolume(folder, device);
    if (top.empty())
        return {};
    const std::string base = top == "/" ? std::string() : top;
    const std::string uid = std::to_string(::getuid());
    // The administrator's shared trash: a real folder with the sticky bit,
    // so that no user can take another's folder in it.
    struct stat shared {};
    if (::lstat((base + "/.Trash").c_str(), &shared) == 0 && S_ISDIR(shared.st_mode) && (shared.st_mode & S_ISVTX)
        && shared.st_dev == device) {
        const std::string own = base + "/.Trash/" + uid;
        if (OwnTrash(own, device))
            return own;
    }
    const std::string own = base + "/.Trash-" + uid;
    return OwnTrash(own, device) ? own : std::string();
}

bool Exists(const std::string &path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 || errno != ENOENT;
}

// "Path=" of a note: the path's bytes, escaped as in a URL, slashes kept.
std::string EscapedPath(const std::string &path)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string escaped;
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9')
                           || byte == '-' || byte == '.' || byte == '_' || byte == '~' || byte == '/';
        if (plain) {
            escaped += c;
        } else {
            escaped += '%';
            escaped += kHex[byte >> 4];
            escaped += kHex[byte & 0xF];
        }
    }
    return escaped;
}

std::string NoteFor(const std::string &original)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    std::array<char, 32> date{};
    std::strftime(date.data(), date.size(), "%Y-%m-%dT%H:%M:%S", &local);
    return "[Trash Info]\nPath=" + EscapedPath(original) + "\nDeletionDate=" + date.data() + "\n";
}

bool WriteAll(int fd, const std::string &text)
{
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t put = ::write(fd, text.data() + written, text.size() - written);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        written += static_cast<std::size_t>(put);
    }
    return true;
}

// The note of `info` names `original`.
bool NoteNames(const std::string &info, const std::string &original)
{
    const int fd = ::open(info.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    std::string text;
    std::array<char, 4096> buffer{};
    for (;;) {
        const ssize_t got = ::read(fd, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0 || text.size() > (64U << 10))
            break;
        text.append(buffer.data(), static_cast<std::size_t>(got));
    }
    ::close(fd);
    return text.find("\nPath=" + EscapedPath(original) + "\n") != std::string::npos;
}

} // namespace

std::optional<TrashSlot> ChooseTrashSlot(std::u16string_view path, const std::set<std::u16string> &chosen)
{
    const std::string bytes = ToFileSystemPath(path);
    struct stat file {};
    if (::lstat(bytes.c_str(), &file) != 0)
        return std::nullopt;
    const std::string trash = TrashFor(FolderPart(bytes), file.st_dev);
    if (trash.empty() || !EnsureFolder(trash + "/files") || !EnsureFolder(trash + "/info"))
        return std::nullopt;
    // The file's own name where it is free, else numbered; a name too long
    // for its note's name gets a short one of ours.
    std::string name = NamePart(bytes);
    if (name.size() + kInfoSuffix.size() > NAME_MAX)
        name = "velmora-" + std::to_string(file.st_ino);
    for (int number = 1; number < 100000; ++number) {
        const std::string candidate = number == 1 ? name : name + "." + std::to_string(number);
        const std::string filePath = trash + "/files/" + candidate;
        const std::string infoPath = trash + "/info/" + candidate + std::string(kInfoSuffix);
        if (candidate.size() + kInfoSuffix.size() > NAME_MAX)
            break;
        TrashSlot slot{FromFileSystemPath(filePath), FromFileSystemPath(infoPath)};
        if (!chosen.contains(slot.file) && !Exists(filePath) && !Exists(infoPath))
            return slot;
    }
    return std::nullopt;
}

std::u16string MoveToTrash(std::u16string_view path, const TrashSlot &slot, const ListedIdentity &listed)
{
    if (slot.file.empty() || slot.info.empty())
        throw EInOutError(MessageId::TrashUnavailable);
    const std::string info = ToFileSystemPath(slot.info);
    const int fd = ::open(info.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        throw EInOutError(SystemErrorText(errno));
    const bool written = WriteAll(fd, NoteFor(ToFileSystemPath(path))) && ::fsync(fd) == 0;
    const int error = errno;
    ::close(fd);
    if (!written) {
        ::unlink(info.c_str());
        throw EInOutError(SystemErrorText(error));
    }
    try {
        MoveEntry(path, slot.file, &listed);
    } catch (...) {
        ::unlink(info.c_str());
        throw;
    }
    return slot.file;
}

void ReleaseTrashSlot(const TrashSlot &slot, std::u16string_view originalPath) noexcept
{
    if (slot.info.empty() || slot.file.empty())
        return;
    try {
        const std::string info = ToFileSystemPath(slot.info);
        if (!Exists(ToFileSystemPath(slot.file)) && NoteNames(info, ToFileSystemPath(originalPath)))
            ::unlink(info.c_str());
    } catch (...) {
        // A path with no byte form was never a slot of ours.
    }
}

} // namespace velmora::platform
