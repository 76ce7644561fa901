// The folder watch on Windows: ReadDirectoryChangesW on each root, the
// whole tree below it at once, overlapped, so that one thread waits on all
// roots. Windows tells no "closed after writing": a file settles by being
// quiet. A folder needs no watch of its own, so none is ever missed.
#include "platform/FolderWatch.h"

#include "platform/Exceptions.h"
#include "platform/SystemErrorText.h"
#include "WidePath.h"
#include "WindowsPaths.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <cstring>
#include <vector>

namespace velmora::platform {

namespace {

// Names, sizes and last write times are asked for; a change of attributes or security alone is
// not. Sizes and write times both reach Read as FILE_ACTION_MODIFIED.
constexpr DWORD kChanges = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME | FILE_NOTIFY_CHANGE_SIZE
                           | FILE_NOTIFY_CHANGE_LAST_WRITE;

// While a read is pending the system writes into overlapped and buffer, so a root must neither
// move nor be freed until that read is over. armed says whether such a read is out, and Close
// relies on it.
struct WatchedRoot {
    std::u16string path;
    HANDLE folder = INVALID_HANDLE_VALUE;
    HANDLE done = nullptr;
    OVERLAPPED overlapped{};
    // 64 KB is also the most ReadDirectoryChangesW accepts for a folder on a network share.
    std::vector<DWORD> buffer = std::vector<DWORD>(16 * 1024);  // 64 KB, DWORD-aligned
    bool armed = false;
};

// The event every Wait of the process also waits on, made with the first
// watch and never closed: a console handler may set it at any moment, also
// while a watch is being destroyed.
std::atomic<HANDLE> gWaker{nullptr};

// The event resets itself: one SetEvent lets one Wait through, and a set made while nobody waits
// is kept for the next.
void MakeWaker()
{
    static std::once_flag once;
    std::call_once(once, [] { gWaker.store(::CreateEventW(nullptr, FALSE, FALSE, nullptr)); });
    if (!gWaker.load())
        throw EInOutError(SystemErrorText(static_cast<int>(::GetLastError())));
}

// False for a link to a folder, and also for a path that is already gone, since its attributes are
// invalid.
bool IsFolder(const std::u16string &path)
{
    const DWORD attributes = ::GetFileAttributesW(windows::Extended(windows::FullPath(path)).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)
           && !(attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

class DirectoryChangesWatch final : public FolderWatch {
public:
    // Made before any Wait can run, because Wait puts the waker first among its handles and needs
    // it valid.
    DirectoryChangesWatch() { MakeWaker(); }
    ~DirectoryChangesWatch() override
    {
        for (WatchedRoot *root : roots_)
            Close(*root);
    }
    DirectoryChangesWatch(const DirectoryChangesWatch &) = delete;
    DirectoryChangesWatch &operator=(const DirectoryChangesWatch &) = delete;

    void WatchRoot(std::u16string_view given) override
    {
        auto root = std::make_unique<WatchedRoot>();
        root->path = std::u16string(given);
        // Stops at three characters so that a drive root keeps its backslash: "C:\Data\" becomes
        // "C:\Data", but "C:\" stays.
        while (root->path.size() > 3 && (root->path.back() == u'\\' || root->path.back() == u'/'))
            root->path.pop_back();
        const std::wstring extended = windows::Extended(windows::FullPath(root->path));
        const DWORD attributes = ::GetFileAttributesW(extended.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES)
            throw EInOutError(SystemErrorText(static_cast<int>(::GetLastError())));
        if (!(attributes & FILE_ATTRIBUTE_DIRECTORY))
            throw EInOutError(SystemErrorText(ERROR_DIRECTORY));
        // A folder opens only with FILE_FLAG_BACKUP_SEMANTICS. Sharing deletion too lets others
        // rename or delete the root while it is watched.
        root->folder = ::CreateFileW(extended.c_str(), FILE_LIST_DIRECTORY,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                     FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr);
        if (root->folder == INVALID_HANDLE_VALUE)
            throw EInOutError(SystemErrorText(static_cast<int>(::GetLastError())));
        // Reset by hand, since Wait looks at it twice: WaitForMultipleObjects would use up a
        // self-resetting event, and the loop after it would then find no news.
        root->done = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
        if (!root->done || !Arm(*root)) {
            // Kept before Close, whose own calls may change the last error.
            const DWORD error = ::GetLastError();
            Close(*root);
            throw EInOutError(SystemErrorText(static_cast<int>(error)));
        }
        roots_.push_back(root.release());
    }

    std::vector<WatchEvent> Wait(std::chrono::milliseconds timeout) override
    {
        std::vector<WatchEvent> told;
        std::vector<HANDLE> events{gWaker.load()};
        for (WatchedRoot *root : roots_)
            events.push_back(root->done);
        // A finite timeout is capped one below INFINITE, so that a very long one does not turn
        // into waiting forever.
        const DWORD wait = timeout == kForever ? INFINITE
                                               : static_cast<DWORD>(std::min<std::int64_t>(timeout.count(), INFINITE - 1));
        const DWORD woke =
            ::WaitForMultipleObjects(static_cast<DWORD>(events.size()), events.data(), FALSE, wait);
        // WAIT_OBJECT_0 is the waker, at index 0: a wake returns an empty list. If a root has news
        // at the same moment the lower index wins, but the root's event stays set and the next
        // Wait picks it up.
        if (woke == WAIT_TIMEOUT || woke == WAIT_FAILED || woke == WAIT_OBJECT_0)
            return told;
        // Every root that has news, not only the first.
        for (std::size_t at = 0; at < roots_.size();) {
            WatchedRoot &root = *roots_[at];
            if (::WaitForSingleObject(root.done, 0) != WAIT_OBJECT_0) {
                ++at;
                continue;
            }
            DWORD bytes = 0;
            const bool ok = ::GetOverlappedResult(root.folder, &root.overlapped, &bytes, FALSE);
            // This read is over, so Close has nothing to cancel until Arm starts another.
            root.armed = false;
            // ERROR_NOTIFY_ENUM_DIR means only that more changed than the system could record; it
            // is told as Overflow below. Any other error ends the root.
            if (!ok && ::GetLastError() != ERROR_NOTIFY_ENUM_DIR) {
                told.push_back({WatchEvent::Kind::RootGone, root.path, {}, {}});
                Close(root);
                delete roots_[at];
                // The next root moves into this index, so the loop goes on without advancing.
                roots_.erase(roots_.begin() + static_cast<std::ptrdiff_t>(at));
                continue;
            }
            // Success with zero bytes also means that changes were lost, with no record of which.
            if (!ok || bytes == 0)
                told.push_back({WatchEvent::Kind::Overflow, {}, {}, {}});
            else
                Read(root, bytes, told);
            // Armed only after Read, because the new read fills the same buffer. The path is
            // checked as well: the handle follows a folder that was renamed away, so arming can
            // succeed though the path no longer leads there.
            if (!Arm(root) || !IsFolder(root.path)) {
                told.push_back({WatchEvent::Kind::RootGone, root.path, {}, {}});
                Close(root);
                delete roots_[at];
                roots_.erase(roots_.begin() + static_cast<std::ptrdiff_t>(at));
                continue;
            }
            ++at;
        }
        return told;
    }

    // The watch of a root covers its whole tree.
    void WatchFolder(std::u16string_view, const OpenFolder &) noexcept override {}

    void Wake() noexcept override { WakeWatches(); }

    std::size_t Watched() const noexcept override { return roots_.size(); }

private:
    // Needs the previous read to be over, as it reuses its buffer and OVERLAPPED. TRUE in the call
    // takes in the whole tree.
    static bool Arm(WatchedRoot &root)
    {
        ::ResetEvent(root.done);
        root.overlapped = OVERLAPPED{};
        root.overlapped.hEvent = root.done;
        root.armed = ::ReadDirectoryChangesW(root.folder, root.buffer.data(),
                                             static_cast<DWORD>(root.buffer.size() * sizeof(DWORD)), TRUE, kChanges,
                                             nullptr, &root.overlapped, nullptr)
                     != FALSE;
        return root.armed;
    }

    // Also takes a root that was only half opened, and clears what it closes, so that a second
    // call does nothing.
    static void Close(WatchedRoot &root)
    {
        if (root.folder != INVALID_HANDLE_VALUE) {
            if (root.armed) {
                ::CancelIoEx(root.folder, &root.overlapped);
                // Cancelling is only a request. Waiting for the read to end keeps the system from
                // writing into the buffer after its owner lets it go.
                DWORD ignored = 0;
                ::GetOverlappedResult(root.folder, &root.overlapped, &ignored, TRUE);
            }
            ::CloseHandle(root.folder);
            root.folder = INVALID_HANDLE_VALUE;
        }
        if (root.done) {
            ::CloseHandle(root.done);
            root.done = nullptr;
        }
    }

    // Walks the records in the buffer, each giving the distance to the next and zero in the last,
    // and turns names relative to the root into full paths.
    static void Read(const WatchedRoot &root, DWORD bytes, std::vector<WatchEvent> &told)
    {
        const auto *start = reinterpret_cast<const char *>(root.buffer.data());
        for (DWORD at = 0; at + sizeof(FILE_NOTIFY_INFORMATION) <= bytes;) {
            FILE_NOTIFY_INFORMATION info{};
            std::memcpy(&info, start + at, sizeof info);
            // The length is in bytes and the name has no terminator: 16 bytes are 8 characters.
            std::u16string name(info.FileNameLength / sizeof(WCHAR), u'\0');
            std::memcpy(name.data(), start + at + offsetof(FILE_NOTIFY_INFORMATION, FileName), info.FileNameLength);
            const std::u16string path = root.path + (root.path.ends_with(u'\\') ? u"" : u"\\") + name;
            switch (info.Action) {
            case FILE_ACTION_ADDED:
                told.push_back({IsFolder(path) ? WatchEvent::Kind::FolderArrived : WatchEvent::Kind::Arrived, path, {}, {}});
                break;
            case FILE_ACTION_MODIFIED:
                // A folder counts as modified when something inside it changes, and that has an
                // entry of its own.
                if (!IsFolder(path))
                    told.push_back({WatchEvent::Kind::Arrived, path, {}, {}});
                break;
            case FILE_ACTION_RENAMED_NEW_NAME: told.push_back({WatchEvent::Kind::Ready, path, {}, {}}); break;
            // Removed names and the old names of renames are passed over.
            default: break;
            }
            if (info.NextEntryOffset == 0)
                break;
            at += info.NextEntryOffset;
        }
    }

    std::vector<WatchedRoot *> roots_;
};

} // namespace

std::unique_ptr<FolderWatch> NewFolderWatch()
{
    return std::make_unique<DirectoryChangesWatch>();
}

// Does nothing before the first watch exists. It takes no lock, only an atomic load and SetEvent.
void WakeWatches() noexcept
{
    if (const HANDLE waker = gWaker.load())
        ::SetEvent(waker);
}

// A root's watch covers its whole tree: no limit is met.
std::u16string WatchLimit()
{
    return {};
}

} // namespace velmora::platform
