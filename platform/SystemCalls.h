#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <functional>

namespace velmora::platform {

// The system calls the POSIX file operations make, in one place, so that a
// test can put another in the way of any of them (to fail it with a chosen
// error number, or to change the file system between a check and a move).
struct SystemCalls {
    std::function<int(const char *, struct stat *)> stat;
    std::function<int(const char *, struct stat *)> lstat;
    std::function<int(const char *, const char *, unsigned)> renameNoReplaceAt;
    std::function<int(const char *, const char *)> link;
    std::function<int(const char *)> unlink;
    std::function<char *(char *, std::size_t)> getcwd;
};

// The calls as the C library makes them.
SystemCalls RealSystemCalls();
// The calls in force now.
const SystemCalls &Sys();

// While an instance lives, its calls are in force; the previous ones come back after.
class ScopedSystemCalls {
public:
    explicit ScopedSystemCalls(SystemCalls replacement);
    ~ScopedSystemCalls();
    ScopedSystemCalls(const ScopedSystemCalls &) = delete;
    ScopedSystemCalls &operator=(const ScopedSystemCalls &) = delete;

private:
    SystemCalls previous_;
};

} // namespace velmora::platform
