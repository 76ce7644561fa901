// velmora-cli.exe: arguments as Windows hands them over, in UTF-16; the
// texts from the string table; to a console as UTF-16, elsewhere as UTF-8;
// Ctrl+C as a stop after the entry in hand.

#include "CliRun.h"
#include "PathList.h"
#include "app/windows/StringTable.h"

#include <windows.h>

#include <atomic>
#include <cstdio>
#include <exception>

namespace {

std::atomic<bool> gInterrupted{false};

BOOL WINAPI OnConsoleEvent(DWORD event)
{
    if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) {
        gInterrupted.store(true);
        velmora::cli::WakeTheWatch();
        velmora::cli::WakeTheListReader();
        return TRUE;
    }
    return FALSE;
}

class StandardStreams final : public velmora::cli::CliOutput {
public:
    StandardStreams()
        : out_(::GetStdHandle(STD_OUTPUT_HANDLE)), err_(::GetStdHandle(STD_ERROR_HANDLE)),
          progress_(IsConsole(err_)), colour_(TakesColour(out_))
    {
    }

    void Line(const std::string &text) override { Write(out_, text + '\n'); }
    void Bytes(const std::string &bytes) override { Write(out_, bytes); }
    void ErrorLine(const std::string &text) override
    {
        EndProgress();
        Write(err_, text + '\n');
    }
    bool ShowsProgress() const override { return progress_; }
    bool ShowsColour() const override { return colour_; }
    bool IsTerminal() const override { return IsConsole(out_); }
    void Progress(const std::string &text) override
    {
        Write(err_, "\r" + text + "   ");
        shown_ = true;
    }
    void EndProgress() override
    {
        if (shown_)
            Write(err_, "\r" + std::string(79, ' ') + "\r");
        shown_ = false;
    }

private:
    // A console shows colour once it is asked to read escape sequences.
    static bool TakesColour(HANDLE handle) noexcept
    {
        DWORD mode = 0;
        return handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode) != 0
               && ::SetConsoleMode(handle, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
    }

    static bool IsConsole(HANDLE handle) noexcept
    {
        DWORD mode = 0;
        return handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode) != 0;
    }

    static void Write(HANDLE handle, const std::string &utf8)
    {
        if (handle == INVALID_HANDLE_VALUE || handle == nullptr || utf8.empty())
            return;
        DWORD written = 0;
        if (IsConsole(handle)) {
            const int length = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
            std::wstring wide(static_cast<std::size_t>(length), L'\0');
            ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), length);
            ::WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
            return;
        }
        ::WriteFile(handle, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr);
    }

    HANDLE out_;
    HANDLE err_;
    bool progress_;
    bool colour_;
    bool shown_ = false;
};

// The program that started this one without a console (the background
// instance) stops it as Ctrl+C would, by setting the event it names in
// VELMORA_STOP_EVENT: a process with no console of its own gets no
// console event.
void StopOnEvent()
{
    wchar_t name[256] = {};
    const DWORD length = ::GetEnvironmentVariableW(L"VELMORA_STOP_EVENT", name, 256);
    if (length == 0 || length >= 256)
        return;
    const HANDLE stop = ::OpenEventW(SYNCHRONIZE, FALSE, name);
    if (!stop)
        return;
    // Waits for the life of the process; the thread owns the handle.
    const HANDLE waiter = ::CreateThread(
        nullptr, 0,
        [](LPVOID event) -> DWORD {
            if (::WaitForSingleObject(static_cast<HANDLE>(event), INFINITE) == WAIT_OBJECT_0) {
                gInterrupted.store(true);
                velmora::cli::WakeTheWatch();
                velmora::cli::WakeTheListReader();
            }
            return 0;
        },
        stop, 0, nullptr);
    if (waiter)
        ::CloseHandle(waiter);
    else
        ::CloseHandle(stop);
}

} // namespace

int wmain(int argc, wchar_t *argv[])
{
    try {
        std::vector<std::u16string> arguments;
        for (int i = 1; i < argc; ++i)
            arguments.emplace_back(reinterpret_cast<const char16_t *>(argv[i]));
        ::SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
        StopOnEvent();
        StandardStreams output;
        const velmora::StringTableCatalogue texts;
        const velmora::StringTableCatalogue english(velmora::LanguageFor(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US)));
        return velmora::cli::RunCommandLine(arguments, output, texts, gInterrupted, u"" VELMORA_VERSION, &english);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "velmora-cli: %s\n", e.what());
        return velmora::cli::kExitFailed;
    }
}
