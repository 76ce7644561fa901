/*
 * Turns a caught exception into text from the string table and shows it in a modal Windows message
 * box, by way of a route that can lead elsewhere.
 */
#include "ErrorBox.h"

#include "StringIds.h"
#include "StringTable.h"
#include "app/common/ErrorBoxText.h"
#include "platform/Exceptions.h"

#include <utility>

namespace velmora {

void ShowErrorBox(HWND owner, const std::u16string &message)
{
    const std::u16string text = ErrorBoxText(message);
    const std::wstring caption = LoadWideText(IDS_ERROR_TITLE);
    MSGBOXPARAMSW box{};
    box.cbSize = sizeof box;
    box.hwndOwner = owner;
    // The structure holds bare pointers, so text and caption must live until the box closes. The
    // cast relies on wchar_t having 16 bits on Windows.
    box.lpszText = reinterpret_cast<const wchar_t *>(text.c_str());
    box.lpszCaption = caption.c_str();
    box.dwStyle = MB_OK | MB_ICONERROR;
    ::MessageBoxIndirectW(&box);
}

void ReportError(HWND owner, std::exception_ptr error) noexcept
{
    try {
        ErrorBoxRouteOfWindows::Report(owner, platform::Rendered(platform::MessageOf(std::move(error)),
                                                                 StringTableCatalogue()));
    } catch (...) {
        // The box itself could not be shown; the window goes on.
    }
}

} // namespace velmora
