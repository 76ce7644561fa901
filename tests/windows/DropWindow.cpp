// The Windows window as the target of a drag from an X program, for
// tests/xdnd/wine-drop-test.sh: it prints where to drop ("ready X Y"), waits
// until the given number of entries has been dropped on it (or its own
// deadline passes), prints each entry's path and exits. With "run" after
// the count, it first renames what was dropped, as a click on the rename
// button does, and waits for the run to end.

#include "app/windows/UnitFormMain.h"
#include "app/windows/Windowing.h"
#include "platform/Utf16.h"


#include <cstdio>
#include <cstdlib>
#include <cwchar>

int wmain(int argc, wchar_t **argv)
{
    if (argc < 2 || !velmora::StartWindowing())
        return 2;
    const int expected = static_cast<int>(std::wcstol(argv[1], nullptr, 10));
    const bool run = argc > 2 && std::wcscmp(argv[2], L"run") == 0;

    auto form = velmora::TFormMain::Create(::GetModuleHandleW(nullptr));
    form->QuitOnDestroy = false;
    ::SetWindowPos(form->Handle(), HWND_TOP, 40, 60, 0, 0, SWP_NOSIZE);
    ::ShowWindow(form->Handle(), SW_SHOWNORMAL);
    ::UpdateWindow(form->Handle());
    RECT client{};
    ::GetClientRect(form->Handle(), &client);
    POINT centre{client.right / 2, client.bottom / 2};
    ::ClientToScreen(form->Handle(), &centre);
    std::printf("ready %ld %ld\n", centre.x, centre.y);
    std::fflush(stdout);

    const ULONGLONG deadline = ::GetTickCount64() + 60000;
    const auto pumpUntil = [&](const auto &done) {
        MSG message{};
        while (form->IsOpen() && !done() && ::GetTickCount64() < deadline) {
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 200, QS_ALLINPUT);
            while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
                ::TranslateMessage(&message);
                ::DispatchMessageW(&message);
            }
        }
    };
    pumpUntil([&] { return form->Entries().Count() >= expected; });
    for (int i = 0; i < form->Entries().Count(); ++i)
        std::printf("entry %s\n", velmora::platform::Utf16ToUtf8Lossy(form->Entries().Items(i).SourceName()).c_str());
    std::fflush(stdout);
    if (run && form->Entries().Count() >= expected) {
        bool ended = false;
        form->RenameRunCompleted = [&] { ended = true; };
        const HWND button = form->SpeedButton1;
        ::SendMessageW(form->Handle(), WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(button), BN_CLICKED),
                       reinterpret_cast<LPARAM>(button));
        pumpUntil([&] { return ended; });
        std::printf("run %s\n", ended ? "ended" : "did not end");
        std::fflush(stdout);
    }
    form.reset();
    velmora::EndWindowing();
    return 0;
}
