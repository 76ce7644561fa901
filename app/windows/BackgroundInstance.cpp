#include "BackgroundInstance.h"

#include "ErrorBox.h"
#include "RegistrySettings.h"
#include "SecondStart.h"
#include "TFormWatch.h"
#include "StringIds.h"
#include "WideText.h"
#include "app/common/WatchFolderStates.h"
#include "app/common/WindowMessageIds.h"
#include "platform/FileSystemEncoding.h"
#include "platform/Utf16.h"

#include <algorithm>
#include <utility>

namespace velmora {

namespace {

using platform::MessageId;

constexpr UINT kIconMessage = WM_APP + 1;   // the icon's clicks
constexpr UINT kLinesMessage = WM_APP + 2;  // the watch wrote lines
constexpr UINT kEndedMessage = WM_APP + 3;  // the watch ended
constexpr UINT kStoppedMessage = WM_APP + 4;  // the watch asked to stop has ended
constexpr UINT_PTR kBatchTimer = 1;
constexpr UINT_PTR kIconTimer = 2;
constexpr UINT_PTR kRestartTimer = 3;
constexpr UINT kIconRetryMs = 2000;
constexpr int kIconTries = 60;  // two minutes of a taskbar not up yet
constexpr UINT kIconId = 1;

UINT_PTR TimerId(CompanionTimer timer)
{
    return timer == CompanionTimer::Batch ? kBatchTimer : kRestartTimer;
}

// One argument as CommandLineToArgvW reads it back: quoted, a quote
// escaped, and the backslashes before a quote (or the closing one) doubled.
std::wstring Quoted(const std::wstring &argument)
{
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // For a\"b one backslash is pending when the quote comes, so 1 * 2 + 1 = 3 are written
        // before it. Before an ordinary character the pending ones go out as they are: C:\a stays
        // C:\a.
        quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, L'\\');
    return quoted + L"\"";
}

// A pipe for one of the watch's streams: its write end for the watch to
// inherit, its read end overlapped, so that the reader can wait on the pipe
// and on the watch's end at once (a console host that outlives the watch
// may hold the write end open, and then no end of file ever comes).
bool MakePipe(HANDLE &read, HANDLE &write)
{
    // The process id and this counter make each name new. FILE_FLAG_FIRST_PIPE_INSTANCE makes the
    // call fail, rather than join a pipe, if the name is taken all the same.
    static LONG pipes = 0;
    const std::wstring name = L"\\\\.\\pipe\\velmora-watch-" + std::to_wstring(::GetCurrentProcessId()) + L"-"
                              + std::to_wstring(::InterlockedIncrement(&pipes));
    read = ::CreateNamedPipeW(name.c_str(), PIPE_ACCESS_INBOUND | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
                              PIPE_TYPE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1, 0, 64 * 1024, 0, nullptr);
    if (read == INVALID_HANDLE_VALUE) {
        read = nullptr;
        return false;
    }
    // TRUE makes just the write end inheritable. The read end was made with no security
    // attributes, so the child does not get it.
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    write = ::CreateFileW(name.c_str(), GENERIC_WRITE, 0, &inherited, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // On failure both handles are null again, so the caller can close whatever is not null without
    // knowing how far this came.
    if (write == INVALID_HANDLE_VALUE) {
        write = nullptr;
        ::CloseHandle(read);
        read = nullptr;
        return false;
    }
    return true;
}

} // namespace

std::unique_ptr<TBackground> TBackground::Create(HINSTANCE instance, std::wstring engine, std::wstring window)
{
    // The constructor is private, so std::make_unique could not call it. The raw pointer given to
    // CreateWindowExW below is what the window procedure finds the object by; the returned
    // unique_ptr owns it.
    std::unique_ptr<TBackground> background(new TBackground(instance, std::move(engine), std::move(window)));
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &TBackground::Procedure;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = kBackgroundClass;
    ::RegisterClassExW(&windowClass);
    // A top-level window that is never shown: a message-only window would
    // not hear that the taskbar was made again.
    background->FHandle = ::CreateWindowExW(0, kBackgroundClass, L"Velmora", WS_OVERLAPPED, 0, 0, 0, 0, nullptr,
                                            nullptr, instance, background.get());
    // This check also covers a class that could not be registered, as no window can then be made.
    // The destructor copes with the half-made object: no process, icon or window to take down.
    if (!background->FHandle)
        return nullptr;
    return background;
}

TBackground::TBackground(HINSTANCE instance, std::wstring engine, std::wstring window)
    : FInstance(instance), FEngine(std::move(engine)), FWindow(std::move(window)),
      FPolicy(*this, FTexts, std::u16string(FEngine.begin(), FEngine.end())),
      FTaskbarCreated(::RegisterWindowMessageW(L"TaskbarCreated"))
{
}

TBackground::~TBackground()
{
    // The instance ends: the watch is stopped and waited for here, its
    // journal closed before the job object goes, its last batch told.
    FPolicy.Closing();
    StopEngine();
    FinishStop();
    if (FIconShown) {
        NOTIFYICONDATAW icon{};
        icon.cbSize = sizeof icon;
        icon.hWnd = FHandle;
        icon.uID = kIconId;
        ::Shell_NotifyIconW(NIM_DELETE, &icon);
    }
    if (FHandle) {
        ::SetWindowLongPtrW(FHandle, GWLP_USERDATA, 0);
        ::DestroyWindow(FHandle);
    }
}

std::wstring TBackground::EngineBeside(const std::wstring &program)
{
    // C:\Apps\Velmora.exe gives C:\Apps\velmora-cli.exe, as the slash itself is kept. A name
    // without a slash gives the bare file name.
    const std::size_t slash = program.find_last_of(L"\\/");
    return (slash == std::wstring::npos ? std::wstring() : program.substr(0, slash + 1)) + L"velmora-cli.exe";
}

void TBackground::Start()
{
    ShowIcon();
    FPolicy.Start();
}

WatchSettings TBackground::ReadSettings() const
{
    return ReadWatchSettings(RegistrySettingsStore());
}

void TBackground::WriteSettings(const WatchSettings &settings)
{
    RegistrySettingsStore store;
    WriteWatchSettings(store, settings);
}

std::vector<std::u16string> TBackground::LogLines() const
{
    return FLog;
}

void TBackground::ShowIcon()
{
    NOTIFYICONDATAW icon{};
    icon.cbSize = sizeof icon;
    icon.hWnd = FHandle;
    icon.uID = kIconId;
    icon.uFlags = NIF_ICON | NIF_MESSAGE | NIF_TIP;
    icon.uCallbackMessage = kIconMessage;
    icon.hIcon = ::LoadIconW(FInstance, MAKEINTRESOURCEW(1));
    if (!icon.hIcon)
        icon.hIcon = ::LoadIconW(nullptr, IDI_APPLICATION);
    ::wcsncpy(icon.szTip, L"Velmora", std::size(icon.szTip) - 1);
    FIconShown = ::Shell_NotifyIconW(NIM_ADD, &icon) != FALSE;
    if (FIconShown) {
        icon.uVersion = NOTIFYICON_VERSION_4;
        ::Shell_NotifyIconW(NIM_SETVERSION, &icon);
        ::KillTimer(FHandle, kIconTimer);
        return;
    }
    // At logon the taskbar may not be up yet: tried again for a while,
    // then the watch goes on without an icon, and says so once.
    if (++FIconTries < kIconTries) {
        ::SetTimer(FHandle, kIconTimer, kIconRetryMs, nullptr);
    } else {
        ::KillTimer(FHandle, kIconTimer);
        Log(platform::Rendered(platform::Said(WindowMessageId::WatchNoTray), FTexts));
    }
}

void TBackground::StartEngine(const std::vector<std::u16string> &folders)
{
    std::wstring command = Quoted(FEngine) + L" --watch --json --";
    for (const std::u16string &folder : folders)
        command += L" " + Quoted(Wide(folder));

    // Its way to stop: an event it waits on, named in its environment.
    static LONG engines = 0;
    const std::wstring stopName = L"Local\\VelmoraWatchStop-" + std::to_wstring(::GetCurrentProcessId()) + L"-"
                                  + std::to_wstring(::InterlockedIncrement(&engines));
    FStop = ::CreateEventW(nullptr, TRUE, FALSE, stopName.c_str());
    HANDLE outRead = nullptr;
    HANDLE outWrite = nullptr;
    HANDLE errRead = nullptr;
    HANDLE errWrite = nullptr;
    const bool piped = MakePipe(outRead, outWrite) && MakePipe(errRead, errWrite);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nullptr;
    startup.hStdOutput = outWrite;
    startup.hStdError = errWrite;
    PROCESS_INFORMATION started{};
    ::SetEnvironmentVariableW(L"VELMORA_STOP_EVENT", stopName.c_str());
    const bool ran = FStop && piped
                     && ::CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE,
                                         CREATE_NO_WINDOW | CREATE_SUSPENDED | CREATE_UNICODE_ENVIRONMENT, nullptr,
                                         nullptr, &startup, &started);
    ::SetEnvironmentVariableW(L"VELMORA_STOP_EVENT", nullptr);
    for (HANDLE end : {outWrite, errWrite}) {
        if (end)
            ::CloseHandle(end);
    }
    if (!ran) {
        for (HANDLE end : {outRead, errRead, FStop}) {
            if (end)
                ::CloseHandle(end);
        }
        FStop = nullptr;
        FPolicy.EngineCouldNotStart();
        return;
    }
    // The watch goes with this program, however this program ends.
    FJob = ::CreateJobObjectW(nullptr, nullptr);
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (FJob) {
        ::SetInformationJobObject(FJob, JobObjectExtendedLimitInformation, &limits, sizeof limits);
        ::AssignProcessToJobObject(FJob, started.hProcess);
    }
    ::ResumeThread(started.hThread);
    ::CloseHandle(started.hThread);
    FProcess = started.hProcess;
    FStopping = false;
    ++FGeneration;
    // The readers are given the window they tell, once: its handle is
    // written by the window's thread alone.
    FOutReader = std::thread([this, window = FHandle, outRead, process = FProcess, generation = FGeneration] {
        Read(window, outRead, process, false, generation);
    });
    FErrReader = std::thread([this, window = FHandle, errRead, process = FProcess, generation = FGeneration] {
        Read(window, errRead, process, true, generation);
    });
}

// On a reader's own thread: the pipe's lines, handed to the window's thread.
void TBackground::Read(HWND window, HANDLE pipe, HANDLE process, bool errors, WPARAM generation)
{
    std::string pending;
    char buffer[4096];
    OVERLAPPED reading{};
    reading.hEvent = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    for (;;) {
        DWORD got = 0;
        ::ResetEvent(reading.hEvent);
        if (!::ReadFile(pipe, buffer, sizeof buffer, &got, &reading)) {
            if (::GetLastError() != ERROR_IO_PENDING)
                break;  // the watch's end closed its end
            const HANDLE waits[] = {reading.hEvent, process};
            if (::WaitForMultipleObjects(2, waits, FALSE, INFINITE) != WAIT_OBJECT_0
                && ::WaitForSingleObject(reading.hEvent, 200) != WAIT_OBJECT_0) {
                // The watch has ended and wrote nothing more.
                ::CancelIo(pipe);
                ::GetOverlappedResult(pipe, &reading, &got, TRUE);
                if (got == 0)
                    break;
            } else if (!::GetOverlappedResult(pipe, &reading, &got, TRUE)) {
                break;
            }
        }
        if (got == 0)
            continue;
        pending.append(buffer, got);
        bool any = false;
        for (std::size_t end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
            std::string line = pending.substr(0, end);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            pending.erase(0, end + 1);
            const std::lock_guard lock(FMutex);
            FLines.emplace_back(errors, std::move(line));
            any = true;
        }
        if (any)
            ::PostMessageW(window, kLinesMessage, 0, 0);
    }
    ::CloseHandle(reading.hEvent);
    ::CloseHandle(pipe);
    // Told with the watch it was: a watch stopped and started again since
    // has ended nothing.
    if (!errors)
        ::PostMessageW(window, kEndedMessage, generation, 0);
}

// Asks the watch to stop, and waits for it off the window's thread: the
// watch finishes the entry in hand and closes its journal, which may take a
// while, and the icon and its menu answer meanwhile. kStoppedMessage says
// when it has ended.
void TBackground::StopEngine()
{
    if (!FProcess || FStopping)
        return;
    FStopping = true;
    ::SetEvent(FStop);
    FStopper = std::thread([window = FHandle, process = FProcess] {
        if (::WaitForSingleObject(process, static_cast<DWORD>(companion::kStopGrace.count())) != WAIT_OBJECT_0)
            ::TerminateProcess(process, 1);
        ::WaitForSingleObject(process, 2000);
        ::PostMessageW(window, kStoppedMessage, 0, 0);
    });
}

// On the window's thread, once the stopper is done (or, at the end, waited
// for): the watch closed, its last lines told, and the next one started
// when the settings ask for one.
void TBackground::FinishStop()
{
    if (!FStopper.joinable())
        return;
    FStopper.join();
    const int status = CloseEngine();
    FStopping = false;
    FPolicy.EngineEnded(status);
}

// Once the watch has ended: its readers joined, its last lines told; what
// it ended with.
int TBackground::CloseEngine()
{
    if (FOutReader.joinable())
        FOutReader.join();
    if (FErrReader.joinable())
        FErrReader.join();
    TakeLines();
    DWORD status = 0;
    if (FProcess)
        ::GetExitCodeProcess(FProcess, &status);
    for (HANDLE *handle : {&FProcess, &FJob, &FStop}) {
        if (*handle)
            ::CloseHandle(*handle);
        *handle = nullptr;
    }
    return static_cast<int>(status);
}

void TBackground::TakeLines()
{
    std::deque<std::pair<bool, std::string>> lines;
    {
        const std::lock_guard lock(FMutex);
        lines.swap(FLines);
    }
    for (const auto &[errors, line] : lines)
        errors ? FPolicy.EngineErrorLine(line) : FPolicy.EngineLine(line);
}

// The watch ended by itself.
void TBackground::EngineEnded()
{
    if (!FProcess || FStopping)
        return;
    ::WaitForSingleObject(FProcess, static_cast<DWORD>(companion::kStopGrace.count()));
    FPolicy.EngineEnded(CloseEngine());
}

void TBackground::StartTimer(CompanionTimer timer, std::chrono::milliseconds after)
{
    ::SetTimer(FHandle, TimerId(timer), static_cast<UINT>(after.count()), nullptr);
}

void TBackground::StopTimer(CompanionTimer timer)
{
    ::KillTimer(FHandle, TimerId(timer));
}

bool TBackground::Notify(const std::u16string &text)
{
    if (!FIconShown)
        return false;
    NOTIFYICONDATAW icon{};
    icon.cbSize = sizeof icon;
    icon.hWnd = FHandle;
    icon.uID = kIconId;
    icon.uFlags = NIF_INFO;
    icon.dwInfoFlags = NIIF_INFO;
    ::wcsncpy(icon.szInfoTitle, L"Velmora", std::size(icon.szInfoTitle) - 1);
    const std::wstring wide = Wide(text);
    ::wcsncpy(icon.szInfo, wide.c_str(), std::size(icon.szInfo) - 1);
    return ::Shell_NotifyIconW(NIM_MODIFY, &icon) != FALSE;
}

HMENU TBackground::BuildMenu() const
{
    const HMENU menu = ::CreatePopupMenu();
    const HMENU folders = ::CreatePopupMenu();
    if (!menu || !folders)
        return menu;
    ::AppendMenuW(menu, MF_STRING, CommandOpen, LoadWideText(IDS_WATCH_OPEN_VELMORA).c_str());
    UINT id = CommandFolderFirst;
    const FolderStates states = FPolicy.States();
    for (const auto &[folder, state] : states)
        ::AppendMenuW(folders, MF_STRING | MF_GRAYED, id++, Wide(FolderWithStateText(folder, state, FTexts)).c_str());
    if (!states.empty())
        ::AppendMenuW(folders, MF_SEPARATOR, 0, nullptr);
    ::AppendMenuW(folders, MF_STRING, CommandFolders, LoadWideText(IDS_WATCHED_FOLDERS).c_str());
    ::AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(folders), LoadWideText(IDS_WATCH_FOLDERS).c_str());
    ::AppendMenuW(menu, MF_STRING, CommandPause,
                  LoadWideText(FPolicy.Settings().paused ? IDS_WATCH_RESUME : IDS_WATCH_PAUSE).c_str());
    ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    ::AppendMenuW(menu, MF_STRING, CommandQuit, LoadWideText(IDS_WATCH_QUIT).c_str());
    return menu;
}

void TBackground::OpenWindow(const std::wstring &arguments) const
{
    ::ShellExecuteW(nullptr, nullptr, FWindow.c_str(), arguments.empty() ? nullptr : arguments.c_str(), nullptr,
                    SW_SHOWNORMAL);
}

// At 1001 lines the oldest 500 go and 501 stay, so the log stays bounded without an erase at each
// new line.
void TBackground::Log(const std::u16string &line)
{
    FLog.push_back(line);
    if (FLog.size() > 1000)
        FLog.erase(FLog.begin(), FLog.begin() + 500);
    ::OutputDebugStringW(Wide(line + u"\n").c_str());
}

LRESULT CALLBACK TBackground::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept
{
    TBackground *self = FormOfWindow<TBackground>(window, message, lParam);
    if (!self)
        return ::DefWindowProcW(window, message, wParam, lParam);
    // Written once, before any reader is started with it.
    if (message == WM_NCCREATE)
        self->FHandle = window;
    // Its window is never shown: an error box has no owner.
    return HandledAtBoundary(nullptr, message, [&] { return self->Handle(message, wParam, lParam); });
}

LRESULT TBackground::Handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == FTaskbarCreated && FTaskbarCreated != 0) {
        // Explorer started again: the icon it lost is put back.
        FIconShown = false;
        FIconTries = 0;
        ShowIcon();
        return 0;
    }
    switch (message) {
    case WM_COPYDATA: {
        const auto &data = *reinterpret_cast<const COPYDATASTRUCT *>(lParam);
        // The dialog's question, answered to the window it names while it waits.
        if (AsksForStates(data))
            return AnswerStates(FHandle, reinterpret_cast<HWND>(wParam), FPolicy.StateAnswer()) ? TRUE : FALSE;
        const std::optional<std::vector<std::u16string>> folders = HandedOverPaths(data);
        if (!folders)
            return FALSE;
        // Answered first: the start that sent them is waiting.
        ::ReplyMessage(TRUE);
        folders->empty() ? Reload() : AddFolders(*folders);
        return TRUE;
    }
    // Asked to close (by the session's end, or by another program): the
    // watch is stopped politely as the instance ends.
    case WM_CLOSE: ::PostQuitMessage(0); return 0;
    case kLinesMessage: TakeLines(); return 0;
    case kStoppedMessage: FinishStop(); return 0;
    case kEndedMessage:
        if (wParam == FGeneration)
            EngineEnded();
        return 0;
    case WM_TIMER:
        if (wParam == kBatchTimer)
            FPolicy.TimerFired(CompanionTimer::Batch);
        else if (wParam == kRestartTimer)
            FPolicy.TimerFired(CompanionTimer::Restart);
        else if (wParam == kIconTimer)
            ShowIcon();
        return 0;
    case kIconMessage:
        switch (LOWORD(lParam)) {
        case NIN_BALLOONUSERCLICK: OpenWindow(L"--watched-folders"); break;
        case WM_LBUTTONDBLCLK: OpenWindow({}); break;
        case WM_CONTEXTMENU:
        case WM_RBUTTONUP: {
            const HMENU menu = BuildMenu();
            POINT at{};
            ::GetCursorPos(&at);
            // The menu closes when the user clicks elsewhere only if this
            // window is in front.
            ::SetForegroundWindow(FHandle);
            const UINT command = static_cast<UINT>(
                ::TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y, 0, FHandle, nullptr));
            ::DestroyMenu(menu);
            switch (command) {
            case CommandOpen: OpenWindow({}); break;
            case CommandFolders: OpenWindow(L"--watched-folders"); break;
            case CommandPause: FPolicy.TogglePause(); break;
            case CommandQuit: ::PostQuitMessage(0); break;
            default: break;
            }
            break;
        }
        default: break;
        }
        return 0;
    default: return ::DefWindowProcW(FHandle, message, wParam, lParam);
    }
}

} // namespace velmora
