#pragma once

#include "Message.h"

namespace velmora::platform {

// The system's own wording for an error number, in the process's locale,
// without trailing blanks or full stops; the number, where it has none.
Message SystemErrorText(int errorNumber);

} // namespace velmora::platform
