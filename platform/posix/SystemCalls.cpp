/*
 * Fills the table of system calls with lambdas that hand their arguments to the C library and
 * leave its result and errno untouched. SystemCallTable names this function as its source, and
 * callers reach the entries through CurrentSystemCalls.
 */
#include "SystemCalls.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <stdio.h>
#include <unistd.h>

namespace velmora::platform {

SystemCalls RealSystemCalls()
{
    // A member left unset would be an empty std::function, which throws when called.
    SystemCalls calls;
    calls.open = [](const char *path, int flags) { return ::open(path, flags); };
    calls.close = [](int fd) { return ::close(fd); };
    calls.fstatat = [](int folder, const char *name, struct stat *info, int flags) {
        return ::fstatat(folder, name, info, flags);
    };
    calls.renameat2 = [](int fromFolder, const char *from, int toFolder, const char *to, unsigned flags) {
        return ::renameat2(fromFolder, from, toFolder, to, flags);
    };
    calls.linkat = [](int fromFolder, const char *from, int toFolder, const char *to) {
        // With flags 0, a symbolic link at `from` is itself linked, not its target.
        return ::linkat(fromFolder, from, toFolder, to, 0);
    };
    calls.unlinkat = [](int folder, const char *name, int flags) { return ::unlinkat(folder, name, flags); };
    calls.mkdirat = [](int folder, const char *name, mode_t mode) { return ::mkdirat(folder, name, mode); };
    calls.openat = [](int folder, const char *name, int flags, mode_t mode) {
        return ::openat(folder, name, flags, mode);
    };
    calls.futimens = [](int fd, const struct timespec times[2]) { return ::futimens(fd, times); };
    return calls;
}

} // namespace velmora::platform
