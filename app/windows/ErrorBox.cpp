#include "ErrorBox.h"

#include "app/common/ErrorBoxText.h"
#include "platform/Exceptions.h"

#include <utility>

namespace velmora {

void ShowErrorBox(HWND owner, const std::u16string &message)
{
    const std::u16string text = ErrorBoxText(message);
    MSGBOXPARAMSW box{};
    box.cbSize = sizeof box;
    box.hwndOwner = owner;
    box.lpszText = reinterpret_cast<const wchar_t *>(text.c_str());
    box.lpszCaption = L"エラー";
    box.dwStyle = MB_OK | MB_ICONERROR;
    ::MessageBoxIndirectW(&box);
}

void ReportError(HWND owner, std::exception_ptr error) noexcept
{
    try {
        ErrorBoxRouteOfWindows::Report(owner, platform::MessageOf(std::move(error)));
    } catch (...) {
        // The box itself could not be shown; the window goes on.
    }
}

} // namespace velmora
