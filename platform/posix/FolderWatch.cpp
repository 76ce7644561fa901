// The folder watch on Linux: inotify, one watch a folder.
#include "platform/FolderWatch.h"

#include "platform/Exceptions.h"
#include "platform/FileSystemEncoding.h"
#include "platform/SystemErrorText.h"

#include <dirent.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace velmora::platform {

namespace {

// IN_ONLYDIR and IN_DONT_FOLLOW make adding a watch fail for files and links. IN_EXCL_UNLINK
// silences events for files already unlinked but still open.
constexpr std::uint32_t kMask = IN_CREATE | IN_MODIFY | IN_MOVED_TO | IN_MOVED_FROM | IN_CLOSE_WRITE | IN_DELETE_SELF
                                | IN_MOVE_SELF | IN_ONLYDIR | IN_DONT_FOLLOW | IN_EXCL_UNLINK;

// The slash test keeps siblings apart: "/a/bc" begins with "/a/b", but its character at index 4 is
// 'c', so it is not below; "/a/b/c" is. A folder is not below itself.
bool IsBelow(const std::string &path, const std::string &folder)
{
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/';
}

// Turns raw inotify events into WatchEvents. Events carry only a watch number and a bare name, so
// folders_ supplies the path, and Take keeps the maps in step as folders come, move and go. The
// maps have no lock; Wake touches only the eventfd.
class InotifyWatch final : public FolderWatch {
public:
    InotifyWatch() : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)), wake_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
    {
        if (fd_ < 0 || wake_ < 0) {
            // A throwing constructor runs no destructor, so both descriptors are closed here,
            // after errno is saved.
            const int error = errno;
            Close();
            throw EInOutError(SystemErrorText(error));
        }
    }
    ~InotifyWatch() override { Close(); }
    InotifyWatch(const InotifyWatch &) = delete;
    InotifyWatch &operator=(const InotifyWatch &) = delete;

    void WatchRoot(std::u16string_view given) override
    {
        std::string root = ToFileSystemPath(given);
        // Event paths are built as folder, slash, name, so "/data//" must become "/data". A lone
        // "/" stays.
        while (root.size() > 1 && root.back() == '/')
            root.pop_back();
        struct stat info {};
        if (::stat(root.c_str(), &info) != 0)
            throw EInOutError(SystemErrorText(errno));
        if (!S_ISDIR(info.st_mode))
            throw EInOutError(SystemErrorText(ENOTDIR));
        if (::access(root.c_str(), R_OK | X_OK) != 0)
            throw EInOutError(SystemErrorText(errno));
        const int wd = ::inotify_add_watch(fd_, root.c_str(), kMask);
        if (wd < 0)
            throw EInOutError(SystemErrorText(errno));
        Remember(wd, root);
        // Only the root itself is watched here, not the folders below it. Being in roots_ is what
        // makes its loss reported as RootGone.
        roots_.insert(wd);
    }

    // Never throws: reaching the watch limit is queued for the next Wait, and other failures leave
    // the folder unwatched in silence.
    void WatchFolder(std::u16string_view given) noexcept override
    {
        try {
            const std::string folder = ToFileSystemPath(given);
            const int wd = ::inotify_add_watch(fd_, folder.c_str(), kMask);
            if (wd >= 0)
                Remember(wd, folder);
            else if (errno == ENOSPC)
                pending_.push_back({WatchEvent::Kind::LimitReached, std::u16string(given)});
        } catch (...) {
            // Out of memory: the folder goes unwatched, as past the limit.
        }
    }

    void Wake() noexcept override
    {
        // The eventfd keeps a counter, so a Wake sent before Wait begins is not lost, and several
        // in a row are cleared by one read.
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(wake_, &one, sizeof one);
    }

    std::vector<WatchEvent> Wait(std::chrono::milliseconds timeout) override
    {
        std::vector<WatchEvent> told = std::move(pending_);
        // A moved-from vector has no guaranteed content, so it is emptied explicitly.
        pending_.clear();
        std::array<pollfd, 2> ready{pollfd{fd_, POLLIN, 0}, pollfd{wake_, POLLIN, 0}};
        int wait = 0;
        // With events already queued the poll must not block, so wait stays 0. Otherwise kForever
        // becomes -1, poll's endless wait, and long timeouts are capped to fit an int.
        if (told.empty())
            wait = timeout == kForever ? -1 : static_cast<int>(std::min<std::int64_t>(timeout.count(), INT32_MAX));
        // A timeout or an interrupted poll ends the call with whatever was queued, so an empty
        // result is normal.
        if (::poll(ready.data(), ready.size(), wait) <= 0)
            return told;
        if (ready[1].revents & POLLIN) {
            std::uint64_t woken = 0;
            [[maybe_unused]] const ssize_t read = ::read(wake_, &woken, sizeof woken);
        }
        alignas(inotify_event) std::array<char, 64 * 1024> buffer{};
        // The descriptor is non-blocking, so reading goes on until the queue is empty. This also
        // brings both halves of a queued move into the same Wait.
        for (;;) {
            const ssize_t got = ::read(fd_, buffer.data(), buffer.size());
            if (got <= 0)
                break;
            // Records vary in length: a fixed header, then len bytes of name padded with NULs.
            // With a 16-byte header and len 16, the next record starts 32 bytes on; strnlen cuts
            // the padding off the name.
            for (std::size_t at = 0; at < static_cast<std::size_t>(got);) {
                inotify_event event{};
                std::memcpy(&event, buffer.data() + at, sizeof event);
                const char *name = buffer.data() + at + sizeof event;
                Take(event, event.len > 0 ? std::string(name, ::strnlen(name, event.len)) : std::string(), told);
                at += sizeof event + event.len;
            }
        }
        // Take may have queued more through WatchBelow, so these go out with this call's events.
        told.insert(told.end(), pending_.begin(), pending_.end());
        pending_.clear();
        // Move state lasts for one Wait only; a second half arriving later is handled as a new
        // folder.
        movedFrom_.clear();
        movedHere_.clear();
        return told;
    }

    std::size_t Watched() const noexcept override { return folders_.size(); }

private:
    void Close() noexcept
    {
        if (fd_ >= 0)
            ::close(fd_);
        if (wake_ >= 0)
            ::close(wake_);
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

    // Every folder below `top`, each watched before it is read.
    void WatchBelow(const std::string &top)
    {
        // A stack replaces recursion. The caller has already watched `top`. Watching before
        // reading means a subfolder made in between is either listed or reported, possibly both,
        // but not missed.
        std::vector<std::string> folders{top};
        while (!folders.empty()) {
            const std::string folder = std::move(folders.back());
            folders.pop_back();
            if (folder != top) {
                const int wd = ::inotify_add_watch(fd_, folder.c_str(), kMask);
                if (wd < 0) {
                    if (errno == ENOSPC)
                        pending_.push_back({WatchEvent::Kind::LimitReached, FromFileSystemPath(folder)});
                    continue;  // gone meanwhile, or not ours to read: nothing to watch
                }
                Remember(wd, folder);
            }
            DIR *listing = ::opendir(folder.c_str());
            if (!listing)
                continue;
            while (const dirent *entry = ::readdir(listing)) {
                if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
                    continue;
                const std::string path = folder + '/' + entry->d_name;
                bool isFolder = entry->d_type == DT_DIR;
                if (entry->d_type == DT_UNKNOWN) {
                    struct stat info {};
                    isFolder = ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
                }
                if (isFolder)
                    folders.push_back(path);
            }
            ::closedir(listing);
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
        // An overflow event belongs to no watch, so it must be tested before the lookup.
        if (event.mask & IN_Q_OVERFLOW) {
            told.push_back({WatchEvent::Kind::Overflow, {}});
            return;
        }
        const auto found = folders_.find(event.wd);
        if (found == folders_.end())
            return;
        // A copy, because Forget erases the entry this path comes from.
        const std::string folder = found->second;
        const bool root = roots_.contains(event.wd);
        // A deleted folder sends IN_DELETE_SELF and then IN_IGNORED. The first one forgets it, so
        // RootGone is told once.
        if (event.mask & (IN_DELETE_SELF | IN_UNMOUNT | IN_IGNORED)) {
            if (root)
                told.push_back({WatchEvent::Kind::RootGone, FromFileSystemPath(folder)});
            Forget(folder);
            return;
        }
        if (event.mask & IN_MOVE_SELF) {
            // Moved inside the trees, it was followed; moved out, it is not ours.
            if (root)
                told.push_back({WatchEvent::Kind::RootGone, FromFileSystemPath(folder)});
            // The parent's IN_MOVED_TO comes before this event, so a move inside the trees has
            // already put the number in movedHere_.
            if (root || !movedHere_.contains(event.wd))
                Forget(folder);
            return;
        }
        if (name.empty())
            return;
        const std::string path = folder + '/' + name;
        const bool isFolder = (event.mask & IN_ISDIR) != 0;
        if (isFolder && (event.mask & IN_MOVED_FROM)) {
            // Only a watched folder is remembered; any other is treated as newly arrived when its
            // second half comes.
            if (byPath_.contains(path))
                movedFrom_[event.cookie] = path;
            return;
        }
        if (isFolder && (event.mask & IN_MOVED_TO)) {
            // Both halves of one rename carry the same cookie.
            if (const auto from = movedFrom_.find(event.cookie); from != movedFrom_.end()) {
                Moved(from->second, path);
                movedFrom_.erase(from);
                told.push_back({WatchEvent::Kind::Ready, FromFileSystemPath(path)});
                return;
            }
        }
        if (isFolder && (event.mask & (IN_CREATE | IN_MOVED_TO))) {
            const int wd = ::inotify_add_watch(fd_, path.c_str(), kMask);
            // ENOSPC and ENOENT both go on to FolderArrived, the first after LimitReached. Any
            // other failure ends here without an event.
            if (wd < 0) {
                if (errno == ENOSPC)
                    told.push_back({WatchEvent::Kind::LimitReached, FromFileSystemPath(path)});
                else if (errno != ENOENT)
                    return;
            } else {
                Remember(wd, path);
                // Subfolders may have been made before the watch existed. Files already inside get
                // no event of their own; FolderArrived stands for the whole subtree.
                WatchBelow(path);
            }
            told.push_back({WatchEvent::Kind::FolderArrived, FromFileSystemPath(path)});
            return;
        }
        // Made, or written to again: it settles from now.
        if (event.mask & (IN_CREATE | IN_MODIFY))
            told.push_back({WatchEvent::Kind::Arrived, FromFileSystemPath(path)});
        else if (event.mask & (IN_CLOSE_WRITE | IN_MOVED_TO))
            told.push_back({WatchEvent::Kind::Ready, FromFileSystemPath(path)});
    }

    int fd_;
    int wake_;  // an eventfd: written to end a Wait
    std::unordered_map<int, std::string> folders_;  // watch → folder
    // The reverse of folders_; change both together, through Remember and Forget.
    std::unordered_map<std::string, int> byPath_;
    std::unordered_set<int> roots_;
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

std::u16string WatchLimit()
{
    // An unreadable file leaves the text empty. The digits are ASCII, so widening each char gives
    // valid UTF-16.
    std::ifstream limit("/proc/sys/fs/inotify/max_user_watches");
    std::string value;
    limit >> value;
    return std::u16string(value.begin(), value.end());
}

} // namespace velmora::platform
