#pragma once

#include <string>

namespace velmora::platform {

// The system's own wording for an error number, in the process's locale,
// without trailing blanks or full stops.
std::u16string SystemErrorText(int errorNumber);

} // namespace velmora::platform
