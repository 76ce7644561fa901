/*
 * Makes an image file, formats it as exFAT, attaches it to a loop device and mounts that through
 * FUSE, running a system tool for each step after the first. The constructor stops at the first
 * failure and leaves the reason in why_, so mounted_ is set only when all steps worked. device_ is
 * recorded before mounting, which lets the destructor detach it even when the mount failed.
 */
#include "support/ExFatMount.h"

#include "platform/FileSystemEncoding.h"

#include <fcntl.h>
#include <sys/statfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

namespace velmora::test {

namespace {

struct Outcome {
    // Stays -1 when pipe or fork fails or a signal ends the program; 127 means that execvp could
    // not run it.
    int status = -1;
    std::string output;
};

// Runs a program without a shell; its exit status and, when asked for,
// what it printed. A program that leaves a daemon behind (the FUSE mount)
// must not be asked: the daemon would hold the pipe open.
Outcome Run(std::vector<std::string> arguments, bool captureOutput = false)
{
    int channel[2];
    if (::pipe(channel) != 0)
        return {};
    const pid_t child = ::fork();
    if (child == 0) {
        const int quiet = ::open("/dev/null", O_WRONLY);
        ::dup2(captureOutput ? channel[1] : quiet, STDOUT_FILENO);
        ::dup2(quiet, STDERR_FILENO);
        ::close(channel[1]);
        ::close(channel[0]);
        std::vector<char *> argv;
        for (std::string &argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(channel[1]);
    Outcome outcome;
    char buffer[256];
    // Reading to the end before waiting keeps a program that prints more than the pipe holds from
    // blocking. Without captureOutput the child closes its copies of the pipe, so the loop ends
    // without any data.
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        outcome.output.append(buffer, static_cast<std::size_t>(n));
    ::close(channel[0]);
    int status = 0;
    if (child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status))
        outcome.status = WEXITSTATUS(status);
    // losetup ends the device name with a newline, which would spoil it as an argument of the
    // later commands.
    while (!outcome.output.empty() && outcome.output.back() == '\n')
        outcome.output.pop_back();
    return outcome;
}

// The f_type that statfs reports for a FUSE mount; testing it besides the exit status confirms
// that the mount is really there.
constexpr long kFuseSuperMagic = 0x65735546;

} // namespace

ExFatMount::ExFatMount(const std::u16string &image, const std::u16string &mountPoint)
    : mountPoint_(platform::ToFileSystemPath(mountPoint))
{
    if (::geteuid() != 0) {
        why_ = "attaching a loop device needs root";
        return;
    }
    if (::access("/dev/fuse", R_OK | W_OK) != 0) {
        why_ = "/dev/fuse is not available";
        return;
    }
    const std::string file = platform::ToFileSystemPath(image);
    // truncate fails when there is no file yet, and open then creates it. A failed open hands -1
    // to close, which fails too, so one test covers both.
    if (::truncate(file.c_str(), 0) != 0 && ::close(::open(file.c_str(), O_CREAT | O_WRONLY, 0600)) != 0) {
        why_ = "cannot make the image file";
        return;
    }
    // 32L << 20 is 33554432 bytes, or 32 MiB.
    if (::truncate(file.c_str(), 32L << 20) != 0) {
        why_ = "cannot size the image file";
        return;
    }
    const Outcome made = Run({"mkfs.exfat", file});
    if (made.status != 0) {
        why_ = made.status == 127 ? "mkfs.exfat is not installed (exfatprogs)" : "mkfs.exfat failed";
        return;
    }
    const Outcome attached = Run({"losetup", "--find", "--show", file}, true);
    if (attached.status != 0 || attached.output.empty()) {
        why_ = "no loop device could be attached (losetup exit status " + std::to_string(attached.status) + ")";
        return;
    }
    device_ = attached.output;
    const Outcome mounted = Run({"mount.exfat-fuse", device_, mountPoint_});
    struct statfs info {};
    if (mounted.status != 0 || ::statfs(mountPoint_.c_str(), &info) != 0 || info.f_type != kFuseSuperMagic) {
        why_ = mounted.status == 127 ? "mount.exfat-fuse is not installed (exfat-fuse)"
                                     : "exfat-fuse could not mount the image (exit status "
                                           + std::to_string(mounted.status) + ")";
        return;
    }
    mounted_ = true;
}

bool ExFatMount::Remount()
{
    if (!mounted_)
        return false;
    mounted_ = false;
    if (Run({"fusermount3", "-u", mountPoint_}).status != 0 && Run({"fusermount", "-u", mountPoint_}).status != 0)
        return false;
    struct statfs info {};
    mounted_ = Run({"mount.exfat-fuse", device_, mountPoint_}).status == 0 && ::statfs(mountPoint_.c_str(), &info) == 0
               && info.f_type == kFuseSuperMagic;
    return mounted_;
}

ExFatMount::~ExFatMount()
{
    if (mounted_ && Run({"fusermount3", "-u", mountPoint_}).status != 0
        && Run({"fusermount", "-u", mountPoint_}).status != 0)
        Run({"umount", "-l", mountPoint_});
    // Comes after the unmount, because the mounted file system still uses the device.
    if (!device_.empty())
        Run({"losetup", "-d", device_});
}

} // namespace velmora::test
