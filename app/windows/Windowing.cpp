#include "Windowing.h"

#include <windows.h>
#include <commctrl.h>
#include <ole2.h>

namespace velmora {

bool StartWindowing() noexcept
{
    if (FAILED(::OleInitialize(nullptr)))
        return false;
    const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX),
                                        ICC_LISTVIEW_CLASSES | ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES};
    ::InitCommonControlsEx(&controls);
    return true;
}

void EndWindowing() noexcept
{
    ::OleUninitialize();
}

void RunModal(HWND dialog, HWND owner, const bool &closed)
{
    ::ShowWindow(dialog, SW_SHOW);
    if (owner)
        ::EnableWindow(owner, FALSE);
    MSG message{};
    while (!closed && ::GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (::IsDialogMessageW(dialog, &message))
            continue;
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
    if (owner)
        ::EnableWindow(owner, TRUE);
    ::ShowWindow(dialog, SW_HIDE);
    if (message.message == WM_QUIT)
        ::PostQuitMessage(static_cast<int>(message.wParam));
}

} // namespace velmora
