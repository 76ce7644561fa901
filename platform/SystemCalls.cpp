/*
 * Keeps one process-wide table of system calls, filled with the real ones on first use, which
 * callers reach through Sys(). ScopedSystemCalls swaps it without a lock, so no other thread may
 * be using the table then, and nested instances must end in reverse order.
 */
#include "SystemCalls.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

namespace velmora::platform {

namespace {

SystemCalls &Current()
{
    static SystemCalls calls = RealSystemCalls();
    return calls;
}

} // namespace

SystemCalls RealSystemCalls()
{
    SystemCalls calls;
    calls.stat = [](const char *path, struct stat *buffer) { return ::stat(path, buffer); };
    calls.lstat = [](const char *path, struct stat *buffer) { return ::lstat(path, buffer); };
    // RENAME_NOREPLACE: the kernel refuses atomically when the target exists,
    // where rename(2) would silently replace it.
    calls.renameNoReplaceAt = [](const char *from, const char *to, unsigned flags) {
        return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, flags);
    };
    calls.link = [](const char *from, const char *to) { return ::link(from, to); };
    calls.unlink = [](const char *path) { return ::unlink(path); };
    calls.getcwd = [](char *buffer, std::size_t size) { return ::getcwd(buffer, size); };
    return calls;
}

const SystemCalls &Sys()
{
    return Current();
}

// Moving the old table out leaves the shared one unspecified until the body assigns the
// replacement.
ScopedSystemCalls::ScopedSystemCalls(SystemCalls replacement) : previous_(std::move(Current()))
{
    Current() = std::move(replacement);
}

ScopedSystemCalls::~ScopedSystemCalls()
{
    Current() = std::move(previous_);
}

} // namespace velmora::platform
