#include "SecondStart.h"

#include "UnitFormMain.h"

#include <memory>

namespace velmora {

namespace {

// "VLM1": the data is the paths, each ended by U+0000.
constexpr ULONG_PTR kPathsTag = 0x564C4D31;

// The user a process runs as, or nothing when it cannot be told.
std::unique_ptr<BYTE[]> ProcessUser(HANDLE process)
{
    HANDLE token = nullptr;
    if (!::OpenProcessToken(process, TOKEN_QUERY, &token))
        return nullptr;
    DWORD size = 0;
    ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    auto user = size ? std::make_unique<BYTE[]>(size) : nullptr;
    if (user && !::GetTokenInformation(token, TokenUser, user.get(), size, &size))
        user = nullptr;
    ::CloseHandle(token);
    return user;
}

// Paths go only to a window of this user in this session: a window of the
// same class made by another account on the same desktop ("Run as") is
// passed over, and this start opens its own.
bool IsOurs(HWND window)
{
    DWORD processId = 0;
    ::GetWindowThreadProcessId(window, &processId);
    DWORD theirSession = 0;
    DWORD ourSession = 0;
    if (!processId || !::ProcessIdToSessionId(processId, &theirSession)
        || !::ProcessIdToSessionId(::GetCurrentProcessId(), &ourSession) || theirSession != ourSession)
        return false;
    const HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
    if (!process)
        return false;
    const auto theirs = ProcessUser(process);
    ::CloseHandle(process);
    const auto ours = ProcessUser(::GetCurrentProcess());
    return theirs && ours
           && ::EqualSid(reinterpret_cast<TOKEN_USER *>(theirs.get())->User.Sid,
                         reinterpret_cast<TOKEN_USER *>(ours.get())->User.Sid);
}

// Whether another start holds the session's name; the name is then held by
// this process too, for its life, so that a later start waits for it.
bool AnotherHolds(const wchar_t *sessionName)
{
    const HANDLE name = ::CreateMutexW(nullptr, FALSE, sessionName);
    return name && ::GetLastError() == ERROR_ALREADY_EXISTS;
}

// The window of a start that holds the session's name, waited for a
// little while it is being made; null when no other start holds it.
HWND OpenWindow(const wchar_t *windowClass, bool another)
{
    HWND open = ::FindWindowW(windowClass, nullptr);
    for (int wait = 0; !open && another && wait < 100; ++wait) {
        ::Sleep(50);
        open = ::FindWindowW(windowClass, nullptr);
    }
    return open;
}

// Hands `paths` to the open window of `windowClass`; true when it took them.
bool HandTo(const std::vector<std::u16string> &paths, const wchar_t *windowClass, bool another, bool toFront)
{
    const HWND open = OpenWindow(windowClass, another);
    if (!open || !IsOurs(open))
        return false;
    std::u16string data;
    for (const std::u16string &path : paths) {
        data += path;
        data += u'\0';
    }
    COPYDATASTRUCT copy{};
    copy.dwData = kPathsTag;
    copy.cbData = static_cast<DWORD>(data.size() * sizeof(char16_t));
    copy.lpData = data.data();
    DWORD_PTR taken = 0;
    if (!::SendMessageTimeoutW(open, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&copy), SMTO_ABORTIFHUNG, 5000, &taken))
        return false;
    if (taken != TRUE)
        return false;
    if (!toFront)
        return true;
    // The user started the program to see the window: it comes to the front.
    if (::IsIconic(open))
        ::ShowWindow(open, SW_RESTORE);
    ::SetForegroundWindow(open);
    return true;
}

} // namespace

bool HandToOpenWindow(const std::vector<std::u16string> &paths)
{
    static const bool another = AnotherHolds(L"Local\\VelmoraWindow");
    return HandTo(paths, TFormMain::kWindowClass, another, true);
}

bool HandToBackground(const std::vector<std::u16string> &folders)
{
    static const bool another = AnotherHolds(kBackgroundName);
    return HandTo(folders, kBackgroundClass, another, false);
}

std::optional<std::vector<std::u16string>> HandedOverPaths(const COPYDATASTRUCT &data)
{
    if (data.dwData != kPathsTag || data.cbData % sizeof(char16_t) != 0 || (data.cbData > 0 && !data.lpData))
        return std::nullopt;
    const std::u16string_view all(static_cast<const char16_t *>(data.lpData), data.cbData / sizeof(char16_t));
    std::vector<std::u16string> paths;
    std::size_t start = 0;
    while (start < all.size()) {
        const std::size_t end = all.find(u'\0', start);
        if (end == std::u16string_view::npos)
            return std::nullopt;
        paths.emplace_back(all.substr(start, end - start));
        start = end + 1;
    }
    return paths;
}

} // namespace velmora
