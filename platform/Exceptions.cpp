#include "Exceptions.h"

#include "Utf16.h"

namespace velmora::platform {

Exception::Exception(std::u16string message)
    : message_(std::move(message)), utf8_(Utf16ToUtf8Lossy(message_))
{
}

} // namespace velmora::platform
