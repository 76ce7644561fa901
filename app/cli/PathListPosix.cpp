// Reading a --files-from list on Linux: the list is waited for with ppoll,
// the stop signals let through only while it waits, so that a signal that
// comes at any moment ends the wait (none is lost between the check and the
// wait), whether the list is a file, a pipe, a FIFO whose writer stays open,
// a terminal or a device that never ends.

#include "PathList.h"

#include "platform/Exceptions.h"
#include "platform/FileSystemEncoding.h"
#include "platform/SystemErrorText.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace velmora::cli {

namespace {

// The stop signals held back while this thread is not waiting.
class StopSignalsHeld {
public:
    StopSignalsHeld()
    {
        sigset_t stops;
        sigemptyset(&stops);
        for (const int signal : {SIGINT, SIGTERM, SIGHUP})
            sigaddset(&stops, signal);
        pthread_sigmask(SIG_BLOCK, &stops, &before_);
        pthread_sigmask(SIG_BLOCK, nullptr, &held_);
    }
    ~StopSignalsHeld() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
    StopSignalsHeld(const StopSignalsHeld &) = delete;
    StopSignalsHeld &operator=(const StopSignalsHeld &) = delete;

    // The mask to wait with: as it was before, the stop signals let through.
    const sigset_t &WhileWaiting() const noexcept { return before_; }

    // A list that is always ready (a file, /dev/zero) never waits, and a
    // wait that ends at once lets no held signal through: one that is
    // pending is let through here.
    void LetPendingThrough() const noexcept
    {
        sigset_t pending;
        if (sigpending(&pending) != 0)
            return;
        for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
            if (sigismember(&pending, signal) == 1) {
                pthread_sigmask(SIG_SETMASK, &before_, nullptr);
                pthread_sigmask(SIG_SETMASK, &held_, nullptr);
                return;
            }
        }
    }

private:
    sigset_t before_{};
    sigset_t held_{};
};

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
    const StopSignalsHeld held;
    std::array<char, 64 * 1024> buffer{};
    for (;;) {
        held.LetPendingThrough();
        if (interrupted.load()) {
            listed.outcome = ListedPaths::Outcome::Stopped;
            return listed;
        }
        pollfd wait{fd, POLLIN, 0};
        if (::ppoll(&wait, 1, nullptr, &held.WhileWaiting()) < 0) {
            if (errno == EINTR)
                continue;
            return Unreadable(errno);
        }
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
    // The signal itself ends the wait.
}

} // namespace velmora::cli
