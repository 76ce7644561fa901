#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <functional>
#include <memory>

namespace velmora::platform {

// The system calls the POSIX file operations make, in one place, so that a
// test can put another in the way of any of them (to fail it with a chosen
// error number, or to change the file system between a check and a move).
// Every call on a name goes through a descriptor of the folder that holds
// it, so that the tests and the move see the same folder.
struct SystemCalls {
    std::function<int(const char *path, int flags)> open;
    std::function<int(int fd)> close;
    std::function<int(int folder, const char *name, struct stat *info, int flags)> fstatat;
    std::function<int(int fromFolder, const char *from, int toFolder, const char *to, unsigned flags)> renameat2;
    std::function<int(int fromFolder, const char *from, int toFolder, const char *to)> linkat;
    std::function<int(int folder, const char *name, int flags)> unlinkat;
    std::function<int(int folder, const char *name, mode_t mode)> mkdirat;
    std::function<int(int folder, const char *name, int flags, mode_t mode)> openat;
};

// The calls as the C library makes them.
SystemCalls RealSystemCalls();
// The calls in force now. Each use holds the table it got, so a test may
// put other calls in place while a rename runs on another thread.
std::shared_ptr<const SystemCalls> CurrentSystemCalls();

// While an instance lives, its calls are in force; the previous ones come
// back after.
class ScopedSystemCalls {
public:
    explicit ScopedSystemCalls(SystemCalls replacement);
    ~ScopedSystemCalls();
    ScopedSystemCalls(const ScopedSystemCalls &) = delete;
    ScopedSystemCalls &operator=(const ScopedSystemCalls &) = delete;

private:
    std::shared_ptr<const SystemCalls> previous_;
};

} // namespace velmora::platform
