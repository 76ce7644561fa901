/*
 * Turns an errno value into a Message: the C library's text with its ending trimmed, or the number
 * when no text remains.
 */
#include "platform/SystemErrorText.h"

#include "platform/Utf16.h"

#include <cerrno>
#include <cstring>

namespace velmora::platform {

Message SystemErrorText(int errorNumber)
{
    char buffer[256];
    // GNU strerror_r: the text in the locale's language, thread-safe.
    const char *text = ::strerror_r(errorNumber, buffer, sizeof buffer);
    std::u16string message = Utf8ToUtf16Lossy(text ? text : "");
    // "Failed. " becomes "Failed", ready to stand inside a longer sentence.
    while (!message.empty() && (message.back() <= u' ' || message.back() == u'.'))
        message.pop_back();
    if (message.empty())
        return Said(MessageId::SystemErrorCode, {Verbatim(Digits(errorNumber))});
    return Verbatim(std::move(message));
}

Message LastSystemErrorText()
{
    // Call before anything else can change errno.
    return SystemErrorText(errno);
}

} // namespace velmora::platform
