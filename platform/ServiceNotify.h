#pragma once

namespace velmora::platform {

// Tells the service manager that started the program, if any, that it is
// ready: systemd's notify protocol (a "READY=1" datagram to the socket
// named by NOTIFY_SOCKET), so that a unit of Type=notify counts as started
// only once its work has begun. Nothing where no manager asked for it, and
// nothing on Windows, whose console programs have no such protocol.
void TellServiceManagerReady() noexcept;

} // namespace velmora::platform
