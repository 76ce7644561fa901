#pragma once

#include "platform/Replaceable.h"

#include <sys/stat.h>
#include <sys/types.h>

#include <functional>
#include <memory>

namespace velmora::platform {

// The system calls the POSIX file operations make (see Replaceable).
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
    std::function<int(int fd, const struct timespec times[2])> futimens;
};

// The calls as the C library makes them.
SystemCalls RealSystemCalls();

using SystemCallTable = Replaceable<SystemCalls, &RealSystemCalls>;

// The calls in force now, as this thread took them (see InThisThread).
inline const std::shared_ptr<const SystemCalls> &CurrentSystemCalls()
{
    return SystemCallTable::InThisThread();
}

// While an instance lives, its calls are in force.
using ScopedSystemCalls = SystemCallTable::Scoped;

} // namespace velmora::platform
