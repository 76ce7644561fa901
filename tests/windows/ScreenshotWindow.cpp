// Shows the Windows window as a user meets it, for the screenshot: the
// paths given on the command line dropped on it, a run done, and the
// window left open until the file named by the first argument exists.

#include "app/windows/UnitFormMain.h"
#include "app/windows/Windowing.h"


#include <cstdio>
#include <string>
#include <vector>

int wmain(int argc, wchar_t **argv)
{
    if (argc < 2 || !velmora::StartWindowing())
        return 2;
    const std::wstring doneFile = argv[1];
    std::vector<std::u16string> paths;
    for (int i = 2; i < argc; ++i)
        paths.emplace_back(argv[i], argv[i] + std::wcslen(argv[i]));

    auto form = velmora::TFormMain::Create(::GetModuleHandleW(nullptr));
    bool completed = false;
    form->RenameRunCompleted = [&] { completed = true; };
    ::ShowWindow(form->Handle(), SW_SHOWNORMAL);
    form->DragDrop(paths);
    ::SendMessageW(form->Handle(), WM_COMMAND, MAKEWPARAM(velmora::TFormMain::ActionRenameStart, BN_CLICKED), 0);
    MSG message{};
    while (!completed && ::GetMessageW(&message, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
    std::puts("ready");
    std::fflush(stdout);
    // Painting goes on until the screenshot has been taken.
    while (::GetFileAttributesW(doneFile.c_str()) == INVALID_FILE_ATTRIBUTES) {
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
    }
    form.reset();
    velmora::EndWindowing();
    return 0;
}
