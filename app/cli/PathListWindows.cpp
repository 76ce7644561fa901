// Reading a --files-from list on Windows: ReadFile waits on a pipe for as
// long as its writer keeps it open, so a stop (Ctrl+C, or the event of the
// program that started this one) cancels the read in hand from the thread
// that handles the stop.

#include "PathList.h"

#include "platform/SystemErrorText.h"
#include "platform/windows/WidePath.h"

#include <windows.h>

#include <array>

namespace velmora::cli {

namespace {

// The thread that reads the list, while it reads it; null otherwise.
std::atomic<HANDLE> gReader{nullptr};
// Whether that thread is in ReadFile, or about to be.
std::atomic<bool> gReading{false};

ListedPaths Unreadable(DWORD error)
{
    ListedPaths listed;
    listed.outcome = ListedPaths::Outcome::Unreadable;
    listed.why = platform::SystemErrorText(static_cast<int>(error));
    return listed;
}

class ReaderThread {
public:
    ReaderThread()
    {
        HANDLE self = nullptr;
        ::DuplicateHandle(::GetCurrentProcess(), ::GetCurrentThread(), ::GetCurrentProcess(), &self, 0, FALSE,
                          DUPLICATE_SAME_ACCESS);
        gReader.store(self);
    }
    ~ReaderThread()
    {
        if (HANDLE self = gReader.exchange(nullptr))
            ::CloseHandle(self);
    }
    ReaderThread(const ReaderThread &) = delete;
    ReaderThread &operator=(const ReaderThread &) = delete;
};

} // namespace

ListedPaths ReadPathList(std::u16string_view name, bool nullSeparated, const std::atomic<bool> &interrupted)
{
    HANDLE file = ::GetStdHandle(STD_INPUT_HANDLE);
    const bool own = name != u"-";
    if (own) {
        std::wstring wide;
        try {
            wide = platform::WidePath(name);
        } catch (const platform::Exception &e) {
            ListedPaths listed;
            listed.outcome = ListedPaths::Outcome::Unreadable;
            listed.why = e.Text();
            return listed;
        }
        const DWORD attributes = ::GetFileAttributesW(wide.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
            return Unreadable(ERROR_DIRECTORY);
        file = ::CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                             nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return Unreadable(::GetLastError());
    }
    if (file == nullptr || file == INVALID_HANDLE_VALUE)
        return Unreadable(ERROR_INVALID_HANDLE);

    PathListSplitter splitter(nullSeparated);
    ListedPaths listed;
    const ReaderThread reader;
    std::array<char, 64 * 1024> buffer{};
    for (;;) {
        gReading.store(true);
        if (interrupted.load()) {
            gReading.store(false);
            listed.outcome = ListedPaths::Outcome::Stopped;
            break;
        }
        DWORD got = 0;
        const BOOL read = ::ReadFile(file, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr);
        const DWORD error = read ? ERROR_SUCCESS : ::GetLastError();
        gReading.store(false);
        if (!read && error == ERROR_OPERATION_ABORTED)
            continue;  // cancelled for a stop: seen at the top
        if (!read && error != ERROR_BROKEN_PIPE && error != ERROR_HANDLE_EOF) {
            listed = Unreadable(error);
            break;
        }
        const bool kept = got == 0 ? splitter.Finish()
                                   : splitter.Take(std::string_view(buffer.data(), static_cast<std::size_t>(got)));
        if (!kept) {
            listed.outcome = splitter.Outcome();
            break;
        }
        if (got == 0) {
            listed.paths = splitter.TakePaths();
            break;
        }
    }
    if (own)
        ::CloseHandle(file);
    return listed;
}

void WakeTheListReader() noexcept
{
    // The stop may come between the reader's look at the flag and its
    // ReadFile: cancelled again until the reader is out of its read.
    for (int tries = 0; tries < 200 && gReading.load(); ++tries) {
        if (const HANDLE reader = gReader.load())
            ::CancelSynchronousIo(reader);
        ::Sleep(10);
    }
}

} // namespace velmora::cli
