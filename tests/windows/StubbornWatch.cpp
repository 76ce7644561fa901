// A stand-in for velmora-cli.exe --watch that takes its time to stop: it
// waits for the stop event it is given (VELMORA_STOP_EVENT), says it has
// seen it (VELMORA_TEST_STOP_SEEN), and ends only once the test lets it go
// (VELMORA_TEST_RELEASE), leaving a file (VELMORA_TEST_MARKER) to show that
// it ended by itself and was not killed.

#include <windows.h>

#include <string>

namespace {

std::wstring Variable(const wchar_t *name)
{
    wchar_t value[1024] = {};
    const DWORD length = ::GetEnvironmentVariableW(name, value, 1024);
    return length > 0 && length < 1024 ? std::wstring(value, length) : std::wstring();
}

HANDLE Event(const wchar_t *variable)
{
    const std::wstring name = Variable(variable);
    return name.empty() ? nullptr : ::OpenEventW(SYNCHRONIZE | EVENT_MODIFY_STATE, FALSE, name.c_str());
}

} // namespace

int main()
{
    const HANDLE stop = Event(L"VELMORA_STOP_EVENT");
    const HANDLE seen = Event(L"VELMORA_TEST_STOP_SEEN");
    const HANDLE release = Event(L"VELMORA_TEST_RELEASE");
    if (!stop || !seen || !release)
        return 3;
    ::WaitForSingleObject(stop, INFINITE);
    ::SetEvent(seen);
    ::WaitForSingleObject(release, INFINITE);
    const HANDLE marker = ::CreateFileW(Variable(L"VELMORA_TEST_MARKER").c_str(), GENERIC_WRITE, 0, nullptr,
                                        CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (marker == INVALID_HANDLE_VALUE)
        return 4;
    ::CloseHandle(marker);
    return 0;
}
