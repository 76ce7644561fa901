#include "SecondStart.h"

#include "UnitFormMain.h"

#include <memory>

namespace velmora {

namespace {

// "VLM1": the data is the paths, each ended by U+0000.
constexpr ULONG_PTR kPathsTag = 0x564C4D31;
// "VLMQ": how is each folder? "VLMA": the answer, UTF-16 units as they are.
constexpr ULONG_PTR kStatesQuestionTag = 0x564C4D51;
constexpr ULONG_PTR kStatesAnswerTag = 0x564C4D41;
constexpr UINT kAnswerWaitMs = 3000;
constexpr const wchar_t *kAnswerClass = L"VelmoraStatesAnswer";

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

namespace {

// The window an answer comes to: message-only, made for one question.
// Its data is where the answer goes.
LRESULT CALLBACK AnswerProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept
{
    if (message != WM_COPYDATA)
        return ::DefWindowProcW(window, message, wParam, lParam);
    auto *answer = reinterpret_cast<std::optional<std::u16string> *>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    const auto &data = *reinterpret_cast<const COPYDATASTRUCT *>(lParam);
    const HWND from = reinterpret_cast<HWND>(wParam);
    if (!answer || data.dwData != kStatesAnswerTag || data.cbData % sizeof(char16_t) != 0
        || (data.cbData > 0 && !data.lpData) || !from || !IsOurs(from))
        return FALSE;
    try {
        answer->emplace(static_cast<const char16_t *>(data.lpData), data.cbData / sizeof(char16_t));
    } catch (...) {
        return FALSE;  // no room for it: as if none had come
    }
    return TRUE;
}

} // namespace

std::optional<std::u16string> AskBackground()
{
    const HWND open = ::FindWindowW(kBackgroundClass, nullptr);
    if (!open || !IsOurs(open))
        return std::nullopt;
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &AnswerProcedure;
    windowClass.hInstance = ::GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kAnswerClass;
    ::RegisterClassExW(&windowClass);  // fails harmlessly once it is registered
    const HWND reply = ::CreateWindowExW(0, kAnswerClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                         ::GetModuleHandleW(nullptr), nullptr);
    if (!reply)
        return std::nullopt;
    std::optional<std::u16string> answer;
    ::SetWindowLongPtrW(reply, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&answer));
    COPYDATASTRUCT question{};
    question.dwData = kStatesQuestionTag;
    DWORD_PTR taken = 0;
    // Not SMTO_BLOCK: the answer is a message sent to this thread meanwhile.
    const bool asked = ::SendMessageTimeoutW(open, WM_COPYDATA, reinterpret_cast<WPARAM>(reply),
                                             reinterpret_cast<LPARAM>(&question), SMTO_ABORTIFHUNG, kAnswerWaitMs,
                                             &taken)
                       && taken == TRUE;
    ::SetWindowLongPtrW(reply, GWLP_USERDATA, 0);
    ::DestroyWindow(reply);
    return asked ? answer : std::nullopt;
}

bool AsksForStates(const COPYDATASTRUCT &data)
{
    return data.dwData == kStatesQuestionTag;
}

bool AnswerStates(HWND from, HWND asker, const std::u16string &answer)
{
    if (!asker || !::IsWindow(asker) || !IsOurs(asker))
        return false;
    COPYDATASTRUCT copy{};
    copy.dwData = kStatesAnswerTag;
    copy.cbData = static_cast<DWORD>(answer.size() * sizeof(char16_t));
    copy.lpData = const_cast<char16_t *>(answer.data());
    DWORD_PTR taken = 0;
    return ::SendMessageTimeoutW(asker, WM_COPYDATA, reinterpret_cast<WPARAM>(from), reinterpret_cast<LPARAM>(&copy),
                                 SMTO_ABORTIFHUNG, kAnswerWaitMs, &taken)
           && taken == TRUE;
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
