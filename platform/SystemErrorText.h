#pragma once

#include "Message.h"

namespace velmora::platform {

// The system's own wording for an error number, in the process's locale,
// without trailing blanks or full stops; the number, where it has none.
Message SystemErrorText(int errorNumber);
// The same, of the error the last call to fail on this thread left (errno,
// GetLastError): to be asked right after that call.
Message LastSystemErrorText();

} // namespace velmora::platform
