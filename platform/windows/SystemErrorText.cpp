#include "platform/SystemErrorText.h"

#include <windows.h>

#include <memory>

namespace velmora::platform {

Message SystemErrorText(int errorNumber)
{
    wchar_t *text = nullptr;
    // The system's message table, inserts ignored, in the language the system chooses.
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        static_cast<DWORD>(errorNumber), 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    const std::unique_ptr<wchar_t, HLOCAL (*)(HLOCAL)> owned(text, &::LocalFree);
    std::u16string message(reinterpret_cast<const char16_t *>(text), text ? length : 0);
    while (!message.empty() && (message.back() <= u' ' || message.back() == u'.'))
        message.pop_back();
    // A code the message table does not know still has to reach the user.
    if (message.empty())
        return Said(MessageId::SystemErrorCode, {Verbatim(Digits(static_cast<DWORD>(errorNumber)))});
    return Verbatim(std::move(message));
}

Message LastSystemErrorText()
{
    return SystemErrorText(static_cast<int>(::GetLastError()));
}

} // namespace velmora::platform
