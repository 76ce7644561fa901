// Reading a --files-from list on Linux: the list is waited for with poll,
// beside an eventfd that a stop writes to after it has set the flag, so that
// a stop that comes at any moment ends the wait (none is lost between the
// check and the wait), whether the list is a file, a pipe, a FIFO whose
// writer stays open, a terminal or a device that never ends.

#include "PathList.h"

#include "platform/Exceptions.h"
#include "platform/FileSystemEncoding.h"
#include "platform/SystemErrorText.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>

namespace velmora::cli {

namespace {

// What a stop writes to once it has set the flag, so that a wait for the
// list's next bytes ends: made once, never closed (the stop may come at any
// moment, also as the reading ends).
int Waker()
{
    static const int waker = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    return waker;
}

class OpenList {
public:
    explicit OpenList(int fd, bool own) : fd_(fd), own_(own) {}
    ~OpenList()
    {
        if (own_ && fd_ >= 0)
            ::close(fd_);
    }
    OpenList(const OpenList &) = delete;
    OpenList &operator=(const OpenList &) = delete;
    int Fd() const noexcept { return fd_; }

private:
    int fd_;
    bool own_;
};

ListedPaths Unreadable(int error)
{
    ListedPaths listed;
    listed.outcome = ListedPaths::Outcome::Unreadable;
    listed.why = platform::SystemErrorText(error);
    return listed;
}

} // namespace

ListedPaths ReadPathList(std::u16string_view name, bool nullSeparated, const std::atomic<bool> &interrupted)
{
    int fd = STDIN_FILENO;
    const bool own = name != u"-";
    if (own) {
        std::string bytes;
        try {
            bytes = platform::ToFileSystemPath(name);
        } catch (const platform::Exception &e) {
            ListedPaths listed;
            listed.outcome = ListedPaths::Outcome::Unreadable;
            listed.why = e.Text();
            return listed;
        }
        // Not blocking: a FIFO opens at once, and is then waited for as
        // any list is; O_NOCTTY: a terminal named here does not become ours.
        fd = ::open(bytes.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd < 0)
            return Unreadable(errno);
    }
    const OpenList list(fd, own);
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return Unreadable(errno);
    if (S_ISDIR(info.st_mode))
        return Unreadable(EISDIR);

    PathListSplitter splitter(nullSeparated);
    ListedPaths listed;
    const int waker = Waker();
    if (waker < 0)
        return Unreadable(errno);
    std::array<char, 64 * 1024> buffer{};
    for (;;) {
        if (interrupted.load()) {
            listed.outcome = ListedPaths::Outcome::Stopped;
            return listed;
        }
        std::array<pollfd, 2> wait{pollfd{fd, POLLIN, 0}, pollfd{waker, POLLIN, 0}};
        if (::poll(wait.data(), wait.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            return Unreadable(errno);
        }
        // A stop: the flag is set, and seen above.
        if (wait[1].revents & POLLIN)
            continue;
        const ssize_t got = ::read(fd, buffer.data(), buffer.size());
        if (got < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)
                continue;
            return Unreadable(errno);
        }
        const bool kept = got == 0 ? splitter.Finish()
                                   : splitter.Take(std::string_view(buffer.data(), static_cast<std::size_t>(got)));
        if (!kept) {
            listed.outcome = splitter.Outcome();
            return listed;
        }
        if (got == 0)
            break;
    }
    listed.paths = splitter.TakePaths();
    return listed;
}

void WakeTheListReader() noexcept
{
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(Waker(), &one, sizeof one);
}

} // namespace velmora::cli
