#include "SystemCalls.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <atomic>

namespace velmora::platform {

namespace {

std::atomic<std::shared_ptr<const SystemCalls>> &Current()
{
    static std::atomic<std::shared_ptr<const SystemCalls>> calls{std::make_shared<const SystemCalls>(RealSystemCalls())};
    return calls;
}

} // namespace

SystemCalls RealSystemCalls()
{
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
        return ::linkat(fromFolder, from, toFolder, to, 0);
    };
    calls.unlinkat = [](int folder, const char *name, int flags) { return ::unlinkat(folder, name, flags); };
    calls.mkdirat = [](int folder, const char *name, mode_t mode) { return ::mkdirat(folder, name, mode); };
    calls.openat = [](int folder, const char *name, int flags, mode_t mode) {
        return ::openat(folder, name, flags, mode);
    };
    return calls;
}

std::shared_ptr<const SystemCalls> CurrentSystemCalls()
{
    return Current().load(std::memory_order_acquire);
}

ScopedSystemCalls::ScopedSystemCalls(SystemCalls replacement)
    : previous_(Current().exchange(std::make_shared<const SystemCalls>(std::move(replacement)),
                                   std::memory_order_acq_rel))
{
}

ScopedSystemCalls::~ScopedSystemCalls()
{
    Current().store(std::move(previous_), std::memory_order_release);
}

} // namespace velmora::platform
