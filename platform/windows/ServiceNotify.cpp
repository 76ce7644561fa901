#include "platform/ServiceNotify.h"

namespace velmora::platform {

// A console program on Windows is started by no manager that waits to be
// told: the watch's line and JSON event are its only signal.
void TellServiceManagerReady() noexcept {}

} // namespace velmora::platform
