// The folder watch on Linux: inotify, one watch a folder. Every watch is
// placed on a folder opened by descriptor from the root's own, each step
// with O_NOFOLLOW: a path string is never followed to place one.
#include "platform/FolderWatch.h"

#include "platform/Exceptions.h"
#include "platform/FileSystemEncoding.h"
#include "platform/OpenFolder.h"
#include "platform/SystemErrorText.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace velmora::platform {

namespace {

// A watch placed through /proc/self/fd follows that one link to the open
// folder itself, so no IN_DONT_FOLLOW here; a watch placed by path (where
// /proc is not mounted) adds it.
constexpr std::uint32_t kMask = IN_CREATE | IN_MODIFY | IN_MOVED_TO | IN_MOVED_FROM | IN_CLOSE_WRITE | IN_DELETE_SELF
                                | IN_MOVE_SELF | IN_ONLYDIR | IN_EXCL_UNLINK;

constexpr int kOpenFolder = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// The eventfd every Wait of the process also waits on, made with the first
// watch and never closed: a signal handler may write to it at any moment,
// also while a watch is being destroyed.
std::atomic<int> gWaker{-1};

void MakeWaker()
{
    static std::once_flag once;
    std::call_once(once, [] { gWaker.store(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)); });
    if (gWaker.load() < 0)
        throw EInOutError(SystemErrorText(errno));
}

// The slash test keeps siblings apart: "/a/bc" begins with "/a/b", but its character at index 4 is
// 'c', so it is not below; "/a/b/c" is. A folder is not below itself.
bool IsBelow(const std::string &path, const std::string &folder)
{
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/';
}

// A descriptor, closed with its scope.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) noexcept : fd_(fd) {}
    Descriptor(Descriptor &&other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor &operator=(Descriptor &&other) noexcept
    {
        if (this != &other) {
            Reset();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    ~Descriptor() { Reset(); }
    int get() const noexcept { return fd_; }
    explicit operator bool() const noexcept { return fd_ >= 0; }

private:
    void Reset() noexcept
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }
    int fd_;
};

// How many watches a test lets the watch place before it meets the limit,
// as a system whose administrator set that limit would (0: no such test).
std::size_t LimitForTests()
{
    const char *given = std::getenv("VELMORA_TEST_WATCH_LIMIT");
    return given ? static_cast<std::size_t>(std::strtoull(given, nullptr, 10)) : 0;
}

class InotifyWatch final : public FolderWatch {
public:
    InotifyWatch() : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)), limitForTests_(LimitForTests())
    {
        if (fd_ < 0)
            throw EInOutError(SystemErrorText(errno));
        try {
            MakeWaker();
        } catch (...) {
            ::close(fd_);
            throw;
        }
    }
    ~InotifyWatch() override { ::close(fd_); }
    InotifyWatch(const InotifyWatch &) = delete;
    InotifyWatch &operator=(const InotifyWatch &) = delete;

    void WatchRoot(std::u16string_view given) override
    {
        std::string root = ToFileSystemPath(given);
        while (root.size() > 1 && root.back() == '/')
            root.pop_back();
        // The root's own path is the user's to choose, links and all.
        const Descriptor folder(::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        struct stat info {};
        if (!folder || ::fstat(folder.get(), &info) != 0)
            throw EInOutError(SystemErrorText(errno));
        if (::access(root.c_str(), R_OK | X_OK) != 0)
            throw EInOutError(SystemErrorText(errno));
        const int wd = Place(folder.get(), root);
        if (wd < 0) {
            if (errno == ENOSPC)
                throw EInOutError(Said(MessageId::WatchLimit, {Verbatim(WatchLimit())}));
            throw EInOutError(SystemErrorText(errno));
        }
        Remember(wd, root);
        // Not held open: a root held would not be told gone when removed.
        roots_[wd] = RootFolder{info.st_dev, info.st_ino};
    }

    void WatchFolder(std::u16string_view given, const OpenFolder &opened) noexcept override
    {
        try {
            const std::string folder = ToFileSystemPath(given);
            const int wd = Place(static_cast<int>(opened.NativeHandle()), folder);
            if (wd >= 0)
                Remember(wd, folder);
            else
                Unwatched(errno, folder);
        } catch (...) {
            // Out of memory: the folder goes unwatched, as past the limit.
        }
    }

    void Wake() noexcept override { WakeWatches(); }

    std::vector<WatchEvent> Wait(std::chrono::milliseconds timeout) override
    {
        std::vector<WatchEvent> told = std::move(pending_);
        pending_.clear();
        std::array<pollfd, 2> ready{pollfd{fd_, POLLIN, 0}, pollfd{gWaker.load(), POLLIN, 0}};
        int wait = 0;
        if (told.empty())
            wait = timeout == kForever ? -1 : static_cast<int>(std::min<std::int64_t>(timeout.count(), INT32_MAX));
        if (::poll(ready.data(), ready.size(), wait) <= 0)
            return told;
        if (ready[1].revents & POLLIN) {
            std::uint64_t woken = 0;
            [[maybe_unused]] const ssize_t read = ::read(ready[1].fd, &woken, sizeof woken);
        }
        alignas(inotify_event) std::array<char, 64 * 1024> buffer{};
        for (;;) {
            const ssize_t got = ::read(fd_, buffer.data(), buffer.size());
            if (got <= 0)
                break;
            for (std::size_t at = 0; at < static_cast<std::size_t>(got);) {
                inotify_event event{};
                std::memcpy(&event, buffer.data() + at, sizeof event);
                const char *name = buffer.data() + at + sizeof event;
                Take(event, event.len > 0 ? std::string(name, ::strnlen(name, event.len)) : std::string(), told);
                at += sizeof event + event.len;
            }
        }
        told.insert(told.end(), pending_.begin(), pending_.end());
        pending_.clear();
        movedFrom_.clear();
        movedHere_.clear();
        return told;
    }

    std::size_t Watched() const noexcept override { return folders_.size(); }

private:
    // Places a watch on the open folder `fd`, at `path`: the watch's
    // descriptor, or -1 with errno set.
    int Place(int fd, const std::string &path)
    {
        if (limitForTests_ > 0 && folders_.size() >= limitForTests_ && !byPath_.contains(path)) {
            errno = ENOSPC;
            return -1;
        }
        // By the process's own number: /proc/self is a link of its own, and
        // following it for each of a hundred thousand folders is a tenth of
        // what placing the watches costs.
        char own[64];
        std::snprintf(own, sizeof own, "/proc/%ld/fd/%d", static_cast<long>(::getpid()), fd);
        const int wd = ::inotify_add_watch(fd_, own, kMask);
        if (wd >= 0 || errno != ENOENT)
            return wd;
        // No /proc: by the path, then checked to have reached the folder held open.
        const int byPath = ::inotify_add_watch(fd_, path.c_str(), kMask | IN_DONT_FOLLOW);
        if (byPath < 0)
            return -1;
        struct stat held {};
        struct stat named {};
        if (::fstat(fd, &held) != 0 || ::lstat(path.c_str(), &named) != 0 || held.st_dev != named.st_dev
            || held.st_ino != named.st_ino) {
            if (!folders_.contains(byPath))
                ::inotify_rm_watch(fd_, byPath);
            errno = ENOENT;
            return -1;
        }
        return byPath;
    }

    // A folder that could not be watched, told with why; one gone meanwhile
    // is nothing to tell.
    void Unwatched(int error, const std::string &folder)
    {
        if (error == ENOENT || error == ENOTDIR || error == ELOOP)
            return;
        if (error == ENOSPC)
            pending_.push_back({WatchEvent::Kind::LimitReached, FromFileSystemPath(folder), {}, {}});
        else
            pending_.push_back({WatchEvent::Kind::Unwatched, FromFileSystemPath(folder), SystemErrorText(error), {}});
    }

    void Remember(int wd, const std::string &path)
    {
        // inotify returns the same number for a folder it already watches, perhaps under another
        // path. The old path is dropped first so that byPath_ keeps no stale entry.
        if (const auto known = folders_.find(wd); known != folders_.end())
            byPath_.erase(known->second);
        folders_[wd] = path;
        byPath_[path] = wd;
    }

    // The folder at `path` below a root, opened from the root's own folder
    // (checked to be the one watched) one name at a time, no link
    // followed; -1 with errno set when it cannot be.
    Descriptor OpenBelowRoot(const std::string &path) const
    {
        for (const auto &[wd, identity] : roots_) {
            const std::string &root = folders_.at(wd);
            if (path != root && !IsBelow(path, root))
                continue;
            Descriptor at(::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
            struct stat info {};
            if (!at || ::fstat(at.get(), &info) != 0 || info.st_dev != identity.device || info.st_ino != identity.inode) {
                errno = ENOENT;
                return Descriptor();
            }
            for (std::size_t from = root.size() + 1; at && from < path.size() + 1 && path != root;) {
                std::size_t to = path.find('/', from);
                if (to == std::string::npos)
                    to = path.size();
                const std::string name = path.substr(from, to - from);
                if (name.empty() || name == "." || name == "..") {
                    errno = ENOENT;
                    return Descriptor();
                }
                at = Descriptor(::openat(at.get(), name.c_str(), kOpenFolder));
                from = to + 1;
            }
            return at;
        }
        errno = ENOENT;
        return Descriptor();
    }

    // Every folder below the open folder `top`, each watched before it is
    // read, each opened from the one holding it.
    void WatchBelow(const std::string &top, int topFd)
    {
        struct Level {
            std::unique_ptr<DIR, int (*)(DIR *)> listing;
            std::string path;
        };
        std::vector<Level> levels;
        const auto enter = [&levels](int fd, std::string path) {
            const int own = ::openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            DIR *listing = own >= 0 ? ::fdopendir(own) : nullptr;
            if (!listing) {
                if (own >= 0)
                    ::close(own);
                return;
            }
            levels.push_back(Level{{listing, &::closedir}, std::move(path)});
        };
        enter(topFd, top);
        while (!levels.empty()) {
            Level &level = levels.back();
            const dirent *entry = ::readdir(level.listing.get());
            if (!entry) {
                levels.pop_back();
                continue;
            }
            if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
                continue;
            if (entry->d_type != DT_DIR && entry->d_type != DT_UNKNOWN)
                continue;
            const int at = ::dirfd(level.listing.get());
            const std::string path = level.path + '/' + entry->d_name;
            const Descriptor inner(::openat(at, entry->d_name, kOpenFolder));
            if (!inner) {
                // A link, a file, gone meanwhile: no folder to watch.
                if (errno != ENOTDIR && errno != ELOOP)
                    Unwatched(errno, path);
                continue;
            }
            const int wd = Place(inner.get(), path);
            if (wd < 0) {
                Unwatched(errno, path);
                continue;
            }
            Remember(wd, path);
            enter(inner.get(), path);
        }
    }

    // A folder and all below it are no longer watched.
    void Forget(const std::string &folder)
    {
        // Removing a watch makes the kernel send IN_IGNORED later; by then the number is gone from
        // folders_, and Take skips it. The scan covers every watch, since folders_ has no path
        // order.
        for (auto it = folders_.begin(); it != folders_.end();) {
            if (it->second == folder || IsBelow(it->second, folder)) {
                ::inotify_rm_watch(fd_, it->first);
                byPath_.erase(it->second);
                roots_.erase(it->first);
                it = folders_.erase(it);
            } else {
                ++it;
            }
        }
    }

    // A watched folder moved inside the trees: it and all below it go by
    // their new paths.
    void Moved(const std::string &from, const std::string &to)
    {
        // Watches follow the folder itself through a rename, so only the stored paths change. For
        // a move from "/a/x" to "/a/y", "/a/x/sub" becomes "/a/y" plus "/sub". Changes are
        // collected first so that folders_ is not written while it is walked.
        std::vector<std::pair<int, std::string>> renamed;
        for (const auto &[wd, path] : folders_) {
            if (path == from)
                renamed.emplace_back(wd, to);
            else if (IsBelow(path, from))
                renamed.emplace_back(wd, to + path.substr(from.size()));
        }
        for (const auto &[wd, path] : renamed) {
            Remember(wd, path);
            movedHere_.insert(wd);
        }
    }

    void Take(const inotify_event &event, const std::string &name, std::vector<WatchEvent> &told)
    {
        if (event.mask & IN_Q_OVERFLOW) {
            told.push_back({WatchEvent::Kind::Overflow, {}, {}, {}});
            return;
        }
        const auto found = folders_.find(event.wd);
        if (found == folders_.end())
            return;
        const std::string folder = found->second;
        const bool root = roots_.contains(event.wd);
        if (event.mask & (IN_DELETE_SELF | IN_UNMOUNT | IN_IGNORED)) {
            if (root)
                told.push_back({WatchEvent::Kind::RootGone, FromFileSystemPath(folder), {}, {}});
            Forget(folder);
            return;
        }
        if (event.mask & IN_MOVE_SELF) {
            // Moved inside the trees, it was followed; moved out, it is not ours.
            if (root)
                told.push_back({WatchEvent::Kind::RootGone, FromFileSystemPath(folder), {}, {}});
            if (root || !movedHere_.contains(event.wd))
                Forget(folder);
            return;
        }
        if (name.empty())
            return;
        const std::string path = folder + '/' + name;
        const bool isFolder = (event.mask & IN_ISDIR) != 0;
        if (isFolder && (event.mask & IN_MOVED_FROM)) {
            if (byPath_.contains(path))
                movedFrom_[event.cookie] = path;
            return;
        }
        if (isFolder && (event.mask & IN_MOVED_TO)) {
            if (const auto from = movedFrom_.find(event.cookie); from != movedFrom_.end()) {
                Moved(from->second, path);
                told.push_back(
                    {WatchEvent::Kind::FolderMoved, FromFileSystemPath(path), {}, FromFileSystemPath(from->second)});
                movedFrom_.erase(from);
                return;
            }
        }
        if (isFolder && (event.mask & (IN_CREATE | IN_MOVED_TO))) {
            // Reached from the root, never by the announced path: a link
            // swapped in for the folder meanwhile is not entered.
            const Descriptor arrived = OpenBelowRoot(path);
            if (arrived) {
                const int wd = Place(arrived.get(), path);
                if (wd >= 0) {
                    Remember(wd, path);
                    WatchBelow(path, arrived.get());
                } else {
                    Unwatched(errno, path);
                }
            }
            told.push_back({WatchEvent::Kind::FolderArrived, FromFileSystemPath(path), {}, {}});
            return;
        }
        // Made, written to, or closed after writing (a writer may open it
        // again by name to append): it settles from now. Moved in, it is whole.
        if (event.mask & (IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE))
            told.push_back({WatchEvent::Kind::Arrived, FromFileSystemPath(path), {}, {}});
        else if (event.mask & IN_MOVED_TO)
            told.push_back({WatchEvent::Kind::Ready, FromFileSystemPath(path), {}, {}});
    }

    int fd_;
    const std::size_t limitForTests_;
    std::unordered_map<int, std::string> folders_;  // watch → folder
    std::unordered_map<std::string, int> byPath_;
    struct RootFolder {
        dev_t device;
        ino_t inode;
    };
    std::unordered_map<int, RootFolder> roots_;  // a root's watch → the folder it watches
    std::vector<WatchEvent> pending_;  // told while watches were added
    // Within one Wait: folders moved out of a watched folder, by the
    // move's cookie, and the watches that followed a move inside.
    std::unordered_map<std::uint32_t, std::string> movedFrom_;
    std::unordered_set<int> movedHere_;
};

} // namespace

std::unique_ptr<FolderWatch> NewFolderWatch()
{
    return std::make_unique<InotifyWatch>();
}

void WakeWatches() noexcept
{
    const int waker = gWaker.load();
    if (waker < 0)
        return;
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(waker, &one, sizeof one);
}

std::u16string WatchLimit()
{
    if (const std::size_t forTests = LimitForTests(); forTests > 0) {
        const std::string value = std::to_string(forTests);
        return std::u16string(value.begin(), value.end());
    }
    std::ifstream limit("/proc/sys/fs/inotify/max_user_watches");
    std::string value;
    limit >> value;
    return std::u16string(value.begin(), value.end());
}

} // namespace velmora::platform
