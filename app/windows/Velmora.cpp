// The program's entry on Windows: the command line, the hand-over to a
// window already open, then OLE for the main thread (drag-and-drop and the
// dialogs), the common controls, the one window and its message loop.

#include "BackgroundInstance.h"
#include "ErrorBox.h"
#include "SecondStart.h"
#include "StringTable.h"
#include "UnitFormMain.h"
#include "Windowing.h"
#include "app/common/WindowMessageIds.h"
#include "platform/AbsolutePath.h"
#include "platform/Message.h"

#include <shellapi.h>

#include <string>
#include <vector>

namespace {

using velmora::platform::MessageId;

// The arguments after the program's name, or the exit status when the line
// asked for a text (shown in a box: a window program has no console).
struct CommandLine {
    std::vector<std::u16string> paths;
    int exitWith = -1;
    // --background: no window, the watched folders kept right (the paths
    // are folders to add to them).
    bool background = false;
    // --watched-folders: the window opens with the watched folders' dialog.
    bool watchedFolders = false;
};

CommandLine Read()
{
    CommandLine line;
    int count = 0;
    LPWSTR *arguments = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (!arguments)
        return line;
    const velmora::StringTableCatalogue texts;
    bool optionsEnded = false;
    for (int i = 1; i < count && line.exitWith < 0; ++i) {
        const std::u16string argument(reinterpret_cast<const char16_t *>(arguments[i]));
        if (optionsEnded || argument.size() < 2 || argument.rfind(u"--", 0) != 0) {
            line.paths.push_back(argument);
        } else if (argument == u"--") {
            optionsEnded = true;
        } else if (argument == u"--background") {
            line.background = true;
        } else if (argument == u"--watched-folders") {
            line.watchedFolders = true;
        } else {
            std::u16string text = texts.Template(velmora::WindowMessageId::WindowUsage);
            UINT icon = MB_ICONINFORMATION;
            line.exitWith = 0;
            if (argument == u"--version") {
                text = u"Velmora " VELMORA_VERSION;
            } else if (argument != u"--help") {
                text = velmora::platform::Rendered(
                           velmora::platform::Said(MessageId::CliUnknownOption,
                                                   {velmora::platform::Verbatim(argument)}),
                           texts)
                       + u"\n\n" + text;
                icon = MB_ICONERROR;
                line.exitWith = 2;
            }
            ::MessageBoxW(nullptr, reinterpret_cast<const wchar_t *>(text.c_str()), L"Velmora", MB_OK | icon);
        }
    }
    ::LocalFree(arguments);
    return line;
}

std::wstring ThisProgram()
{
    std::wstring program(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetModuleFileNameW(nullptr, program.data(), static_cast<DWORD>(program.size()));
        if (length < program.size()) {
            program.resize(length);
            return program;
        }
        program.resize(program.size() * 2);
    }
}

// One background instance for each user session: a second start hands its
// folders over (or only reaches it, to take up the settings) and ends.
int Background(HINSTANCE instance, const std::vector<std::u16string> &folders)
{
    if (velmora::HandToBackground(folders))
        return 0;
    if (!velmora::StartWindowing())
        return 1;
    int exitCode = 0;
    velmora::CallHandler(nullptr, [&] {
        const std::wstring program = ThisProgram();
        const std::unique_ptr<velmora::TBackground> background =
            velmora::TBackground::Create(instance, velmora::TBackground::EngineBeside(program), program);
        if (!background) {
            exitCode = 1;
            return;
        }
        if (!folders.empty())
            background->AddFolders(folders);
        background->Start();
        MSG message{};
        while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
        exitCode = static_cast<int>(message.wParam);
    });
    velmora::EndWindowing();
    return exitCode;
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show)
{
    CommandLine commandLine = Read();
    if (commandLine.exitWith >= 0)
        return commandLine.exitWith;
    // A window already open in this session takes the paths; this start
    // ends. They leave this process absolute (the window may have been
    // started in another folder), their characters as given: a trailing
    // dot or blank stays.
    for (std::u16string &path : commandLine.paths)
        path = velmora::platform::MadeAbsolute(path);
    if (commandLine.background)
        return Background(instance, commandLine.paths);
    if (velmora::HandToOpenWindow(commandLine.watchedFolders ? std::vector<std::u16string>{u""} : commandLine.paths))
        return 0;

    if (!velmora::StartWindowing())
        return 1;

    int exitCode = 0;
    velmora::CallHandler(nullptr, [&] {
        const std::unique_ptr<velmora::TFormMain> form = velmora::TFormMain::Create(instance);
        ::ShowWindow(form->Handle(), show);
        ::UpdateWindow(form->Handle());
        velmora::CallHandler(form->Handle(), [&] { form->OfferRecovery(); });
        if (!commandLine.paths.empty())
            form->OpenPaths(commandLine.paths);
        if (commandLine.watchedFolders)
            velmora::CallHandler(form->Handle(), [&] { form->ShowWatchedFolders(); });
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
