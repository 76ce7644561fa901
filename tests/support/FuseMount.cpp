/*
 * Runs a mount program in a child process and accepts the result only when it exited with 0 and
 * the mount point reports the FUSE type. The destructor undoes only an accepted mount, trying
 * fusermount3, then fusermount, then umount.
 */
#include "support/FuseMount.h"

#include "platform/FileSystemEncoding.h"

#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace velmora::test {

namespace {

// Runs a program with its arguments, without a shell; its exit status.
int Run(const char *program, const char *a, const char *b = nullptr, const char *c = nullptr)
{
    // execlp stops at the first null, so an omitted b or c simply ends the argument list; status
    // 127 reports a program that could not be run.
    const pid_t child = ::fork();
    if (child == 0) {
        ::execlp(program, program, a, b, c, static_cast<char *>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

constexpr long kFuseSuperMagic = 0x65735546;

} // namespace

FuseMount::FuseMount(const std::u16string &source, const std::u16string &mountPoint, const char *program)
    : mountPoint_(platform::ToFileSystemPath(mountPoint))
{
    if (::access("/dev/fuse", R_OK | W_OK) != 0) {
        why_ = "/dev/fuse is not available";
        return;
    }
    const std::string from = platform::ToFileSystemPath(source);
    const int status = Run(program, from.c_str(), mountPoint_.c_str());
    if (status == 127) {
        why_ = std::string(program) + " is not installed";
        return;
    }
    struct statfs info {};
    if (status != 0 || ::statfs(mountPoint_.c_str(), &info) != 0 || info.f_type != kFuseSuperMagic) {
        why_ = std::string(program) + " could not mount a folder here (exit status " + std::to_string(status) + ")";
        return;
    }
    mounted_ = true;
}

FuseMount::~FuseMount()
{
    if (!mounted_)
        return;
    // The lazy umount works even while files there are open, so it is the last resort.
    if (Run("fusermount3", "-u", mountPoint_.c_str()) != 0 && Run("fusermount", "-u", mountPoint_.c_str()) != 0)
        Run("umount", "-l", mountPoint_.c_str());
}

} // namespace velmora::test
