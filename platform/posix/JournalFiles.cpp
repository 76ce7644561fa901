#include "platform/JournalFiles.h"

#include "platform/FileSystemEncoding.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace velmora::platform {

namespace {

class PosixAppendFile final : public AppendOnlyFile {
public:
    explicit PosixAppendFile(int fd) : fd_(fd) {}
    ~PosixAppendFile() override { ::close(fd_); }
    PosixAppendFile(const PosixAppendFile &) = delete;
    PosixAppendFile &operator=(const PosixAppendFile &) = delete;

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

private:
    int fd_;
};

bool MakeFolder(const std::string &path)
{
    if (::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST)
        return true;
    if (errno != ENOENT)
        return false;
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos || slash == 0 || !MakeFolder(path.substr(0, slash)))
        return false;
    return ::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST;
}

} // namespace

std::optional<std::u16string> JournalFolder()
{
    std::string base;
    if (const char *state = std::getenv("XDG_STATE_HOME"); state && *state == '/')
        base = state;
    else if (const char *home = std::getenv("HOME"); home && *home)
        base = std::string(home) + "/.local/state";
    else
        return std::nullopt;
    const std::string folder = base + "/velmora";
    if (!MakeFolder(folder))
        return std::nullopt;
    // The user's alone, whoever made it.
    ::chmod(folder.c_str(), 0700);
    return FromFileSystemPath(folder);
}

std::unique_ptr<AppendOnlyFile> AppendOnlyFile::Create(std::u16string_view path)
{
    const int fd = ::open(ToFileSystemPath(path).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return nullptr;
    return std::make_unique<PosixAppendFile>(fd);
}

std::unique_ptr<AppendOnlyFile> AppendOnlyFile::Reopen(std::u16string_view path)
{
    const int fd = ::open(ToFileSystemPath(path).c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return nullptr;
    return std::make_unique<PosixAppendFile>(fd);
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
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<std::string> ReadWholeFile(std::u16string_view path)
{
    const int fd = ::open(ToFileSystemPath(path).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return std::nullopt;
    std::string bytes;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            ::close(fd);
            if (got < 0)
                return std::nullopt;
            return bytes;
        }
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
}

std::optional<std::string> ReadFileEnd(std::u16string_view path, std::size_t bytes)
{
    const int fd = ::open(ToFileSystemPath(path).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return std::nullopt;
    struct stat info {};
    std::string tail;
    if (::fstat(fd, &info) == 0) {
        const auto size = static_cast<std::size_t>(info.st_size);
        const std::size_t length = std::min(size, bytes);
        tail.resize(length);
        const ssize_t got = ::pread(fd, tail.data(), length, static_cast<off_t>(size - length));
        tail.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    }
    ::close(fd);
    return tail;
}

std::optional<std::uint64_t> FileSize(std::u16string_view path)
{
    struct stat info {};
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
    return ::rmdir(ToFileSystemPath(path).c_str()) == 0;
}

} // namespace velmora::platform
