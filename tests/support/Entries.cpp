/*
 * Lets tests read a rename's outcome as a value, and run it against system calls that refuse one
 * flag.
 */
#include "support/Entries.h"

#include "platform/Exceptions.h"
#include "platform/FileSystemEncoding.h"

#ifndef _WIN32
#include <fcntl.h>
#include <stdio.h>

#include <cerrno>
#endif

namespace velmora::test {

platform::Message RenameError(TRenameFile &entry)
{
    try {
        entry.Rename();
    } catch (const platform::Exception &e) {
        return e.Text();
    }
    return {};
}

#ifndef _WIN32
platform::SystemCalls WithoutNoReplace()
{
    platform::SystemCalls calls = platform::RealSystemCalls();
    // The real function is captured by value before the member is replaced; calling through
    // calls.renameat2 in here would lead back to this lambda.
    calls.renameat2 = [real = calls.renameat2](int a, const char *from, int b, const char *to, unsigned flags) {
        if (flags == RENAME_NOREPLACE) {
            errno = EINVAL;
            return -1;
        }
        return real(a, from, b, to, flags);
    };
    return calls;
}

bool IsLinkToNewName(const char *to)
{
    return platform::ToFileSystemPath(kComposed) == to;
}
#endif

} // namespace velmora::test
