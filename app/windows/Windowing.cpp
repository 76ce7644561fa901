/*
 * Holds what the windows of the program share: starting and ending OLE on a thread, a modal loop,
 * and the class, font and destruction of a dialog's window. A successful start must be paired with
 * one end on the same thread.
 */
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
    // `closed` is a reference that a handler changes during dispatch. It is tested before
    // GetMessageW, which would otherwise wait for one more message after the dialog has closed.
    while (!closed && ::GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (::IsDialogMessageW(dialog, &message))
            continue;
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
    // The owner is enabled before the dialog is hidden: with it still disabled, Windows would
    // activate some other window.
    if (owner)
        ::EnableWindow(owner, TRUE);
    ::ShowWindow(dialog, SW_HIDE);
    if (message.message == WM_QUIT)
        ::PostQuitMessage(static_cast<int>(message.wParam));
}

void RegisterDialogClass(HINSTANCE instance, const wchar_t *name, WNDPROC procedure)
{
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    // A system colour given in place of a brush must be its index plus one.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = name;
    ::RegisterClassExW(&windowClass);
}

HFONT SetMessageFont(HWND window)
{
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (!::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
        return nullptr;
    const HFONT font = ::CreateFontIndirectW(&metrics.lfMessageFont);
    if (font) {
        // Reaches the direct children, so the controls must exist before this call. They do not
        // own the font.
        for (HWND child = ::GetWindow(window, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
            ::SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    }
    return font;
}

void DestroyDialogWindow(HWND window, HFONT font)
{
    if (window) {
        ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        ::DestroyWindow(window);
    }
    // Deleted last, as the controls use the font until they are destroyed.
    if (font)
        ::DeleteObject(font);
}

} // namespace velmora
