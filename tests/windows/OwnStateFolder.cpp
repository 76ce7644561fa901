// For the scripts that run our Windows programs under wine: runs a program
// with the journals of its runs in a state folder of the caller's, not the
// wine user's own. Wine gives a program it starts from Unix the profile's
// LOCALAPPDATA whatever the Unix environment says, but a program started by
// a Windows one inherits that one's environment, as on Windows.
//   windows_own_state.exe <state folder> <program> [arguments...]
// Its exit status is the program's; 126 when it could not be started.

#include <windows.h>

#include <string>

namespace {

// Quoted as CommandLineToArgvW reads it back.
std::wstring Quoted(const wchar_t *argument)
{
    std::wstring out = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t *c = argument; *c; ++c) {
        if (*c == L'\\') {
            ++backslashes;
            continue;
        }
        out.append(*c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        out += *c;
    }
    out.append(backslashes * 2, L'\\');
    return out + L"\"";
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    if (argc < 3)
        return 2;
    if (!::SetEnvironmentVariableW(L"LOCALAPPDATA", argv[1]))
        return 126;
    std::wstring command = Quoted(argv[2]);
    for (int i = 3; i < argc; ++i)
        command += L" " + Quoted(argv[i]);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = ::GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(argv[2], command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process))
        return 126;
    ::CloseHandle(process.hThread);
    ::WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 126;
    ::GetExitCodeProcess(process.hProcess, &status);
    ::CloseHandle(process.hProcess);
    return static_cast<int>(status);
}
