#pragma once

#include "platform/Message.h"

namespace velmora {

// The text of each message as the sources write it (Japanese, the program's
// first language), with "%1", "%2", ... where its arguments go. Each is the
// key under context "Message" in every language's catalogue: Qt's
// translations for the window, the same translations converted for
// velmora-cli.
const char *MessageSourceText(platform::MessageId id) noexcept;

} // namespace velmora
