/*
 * Calls the work directly unless the process is root; as root it forks a child that gives up its
 * privileges, runs the work and sends the text back through a pipe.
 */
#include "support/Unprivileged.h"

#include "platform/FileSystemEncoding.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace velmora::test {

std::u16string AsUnprivilegedUser(const std::function<std::u16string()> &work)
{
    if (::geteuid() != 0)
        return work();
    int channel[2];
    if (::pipe(channel) != 0)
        return u"<no pipe>";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        // The user id goes last, since changing the groups and group id needs the privileges it
        // gives up.
        const std::string text = (::setgroups(0, nullptr) == 0 && ::setgid(65534) == 0 && ::setuid(65534) == 0)
                                     ? platform::ToFileSystemPath(work())
                                     : std::string("<could not drop privileges>");
        // The child leaves by _exit, which skips exit handlers and buffered output copied from the
        // parent.
        const ssize_t written = ::write(channel[1], text.data(), text.size());
        ::_exit(written == static_cast<ssize_t>(text.size()) ? 0 : 1);
    }
    ::close(channel[1]);
    std::string text;
    char buffer[512];
    // Reading comes before waitpid, as a text larger than the pipe holds would block the child.
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return platform::FromFileSystemPath(text);
}

} // namespace velmora::test
