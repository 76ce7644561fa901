// The program's entry on Windows: OLE for the main thread (drag-and-drop and
// the dialogs), the common controls, the one window and its message loop.

#include "ErrorBox.h"
#include "UnitFormMain.h"
#include "Windowing.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show)
{
    if (!velmora::StartWindowing())
        return 1;

    int exitCode = 0;
    velmora::CallHandler(nullptr, [&] {
        const std::unique_ptr<velmora::TFormMain> form = velmora::TFormMain::Create(instance);
        ::ShowWindow(form->Handle(), show);
        ::UpdateWindow(form->Handle());
        MSG message{};
        while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
            if (form->IsOpen() && ::TranslateAcceleratorW(form->Handle(), form->Shortcuts(), &message))
                continue;
            // Tab moves between the grid and the log.
            if (form->IsOpen() && ::IsDialogMessageW(form->Handle(), &message))
                continue;
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
        exitCode = static_cast<int>(message.wParam);
    });
    velmora::EndWindowing();
    return exitCode;
}
