#include "platform/ServiceNotify.h"

#include <sys/socket.h>
#include <sys/un.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include <unistd.h>

namespace velmora::platform {

void TellServiceManagerReady() noexcept
{
    const char *socketName = std::getenv("NOTIFY_SOCKET");
    if (!socketName)
        return;
    const std::string_view name(socketName);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // A path, or an abstract socket's name written with a leading '@'.
    if (name.empty() || name.size() >= sizeof(address.sun_path) || (name[0] != '/' && name[0] != '@'))
        return;
    std::memcpy(address.sun_path, name.data(), name.size());
    if (name[0] == '@')
        address.sun_path[0] = '\0';
    const int descriptor = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (descriptor < 0)
        return;
    constexpr std::string_view kReady = "READY=1";
    // A manager that cannot be told is no reason to stop watching: the unit
    // then fails by its own time-out, which says more than we could.
    (void)::sendto(descriptor, kReady.data(), kReady.size(), MSG_NOSIGNAL, reinterpret_cast<const sockaddr *>(&address),
                   static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + name.size()));
    ::close(descriptor);
}

} // namespace velmora::platform
