// The background instance and the watched folders' dialog under wine, on
// real folders: Velmora.exe --background renames a decomposed file written
// into a watched folder, its icon's menu lists the folder, a second start
// makes no second instance, and the dialog sets and removes the Run value.
#include "app/windows/BackgroundInstance.h"
#include "app/common/WindowMessageIds.h"
#include "app/windows/ErrorBox.h"
#include "platform/Exceptions.h"
#include "app/windows/RegistrySettings.h"
#include "app/windows/SecondStart.h"
#include "app/windows/StartAtLogon.h"
#include "app/windows/StringIds.h"
#include "app/windows/StringTable.h"
#include "app/windows/TFormWatch.h"
#include "support/Entries.h"
#include "support/Program.h"
#include "support/TempDir.h"
#include "support/Utf.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <chrono>
#include <fstream>
#include <thread>

namespace velmora {
namespace {

using namespace std::chrono_literals;
using test::kComposed;
using test::kDecomposed;
using test::TempDir;

// Runs this thread's messages until `done` holds or `limit` has passed.
template <typename Condition>
bool PumpUntil(Condition done, std::chrono::milliseconds limit = 30s)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    // GetMessageW blocks while the queue is empty. This timer posts a message about every 50 ms,
    // so that the condition and the deadline are looked at even when nothing else arrives.
    const UINT_PTR tick = ::SetTimer(nullptr, 0, 50, nullptr);
    MSG message{};
    // A condition that holds already returns true without handling a single message.
    bool held = done();
    // WM_QUIT makes GetMessageW return 0 and an error makes it return -1; both end the wait early,
    // with the result of the last check.
    while (!held && std::chrono::steady_clock::now() < end && ::GetMessageW(&message, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
        held = done();
    }
    ::KillTimer(nullptr, tick);
    return held;
}

// The same for what another process does, without messages of ours.
template <typename Condition>
bool WaitUntil(Condition done, std::chrono::milliseconds limit = 30s)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    // The condition is tried before the clock, so it is tested at least once whatever the limit.
    // As no messages are dispatched here, it must not depend on a window of this thread.
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(50ms);
    }
    return true;
}

// A text of the catalogue, as the string table of the session's language has it.
std::u16string Text(platform::MessageId id, std::initializer_list<platform::Message> args = {})
{
    return platform::Rendered(platform::Said(id, args), StringTableCatalogue());
}

// True for folders as well as files.
bool Exists(const std::u16string &path)
{
    return ::GetFileAttributesW(reinterpret_cast<const wchar_t *>(path.c_str())) != INVALID_FILE_ATTRIBUTES;
}

void Write(const std::u16string &path, const std::string &bytes)
{
    // The stream is a temporary, so the file is flushed and closed by the end of this statement
    // and the watcher can then rename it.
    std::ofstream(test::Fs(path), std::ios::binary) << bytes;
}

std::wstring Wide(const std::u16string &text)
{
    return std::wstring(text.begin(), text.end());
}

std::u16string MenuText(HMENU menu, int position)
{
    // Zeroed, so an item without text reads as an empty string.
    wchar_t text[1024] = {};
    ::GetMenuStringW(menu, static_cast<UINT>(position), text, static_cast<int>(std::size(text)), MF_BYPOSITION);
    return std::u16string(text, text + std::wcslen(text));
}

std::u16string ListText(HWND list, int row, int column)
{
    wchar_t text[1024] = {};
    ListView_GetItemText(list, row, column, text, static_cast<int>(std::size(text)));
    return std::u16string(text, text + std::wcslen(text));
}

// Counts top-level windows of every process, this one included, so an instance made inside the
// test would count too.
int BackgroundWindows()
{
    int count = 0;
    ::EnumWindows(
        [](HWND window, LPARAM found) -> BOOL {
            wchar_t name[64] = {};
            ::GetClassNameW(window, name, static_cast<int>(std::size(name)));
            if (std::wstring(name) == kBackgroundClass)
                ++*reinterpret_cast<int *>(found);
            // Returning FALSE would stop at the first match, and a second instance would never be
            // noticed.
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&count));
    return count;
}

// Velmora.exe started as Explorer starts it, not waited for.
HANDLE StartProgram(const std::vector<std::wstring> &arguments)
{
    const std::u16string program = test::BuiltProgram(VELMORA_PROGRAM);
    // The program is named only in the command line, so it is quoted to keep a path with blanks in
    // one piece. The string must be writable, because CreateProcessW may change it.
    std::wstring command = L"\"" + Wide(program) + L"\"";
    for (const std::wstring &argument : arguments)
        command += L" \"" + argument + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (!::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started))
        return nullptr;
    ::CloseHandle(started.hThread);
    // The caller owns this handle and closes it; a failed start gives null instead.
    return started.hProcess;
}

// Each test begins as a new user's session does: no settings, no Run value,
// no background instance.
class WindowsBackground : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::RegDeleteTreeW(HKEY_CURRENT_USER, RegistrySettingsStore::kKey);
        SetStartAtLogon(false, {});
    }
    void TearDown() override
    {
        // Closes the instances one after another until none is found.
        for (HWND open = ::FindWindowW(kBackgroundClass, nullptr); open; open = ::FindWindowW(kBackgroundClass, nullptr)) {
            DWORD process = 0;
            ::GetWindowThreadProcessId(open, &process);
            // WaitUntil dispatches no messages, so a window of this thread could not act on the
            // WM_CLOSE while being waited for.
            if (process == ::GetCurrentProcessId())
                break;
            ::PostMessageW(open, WM_CLOSE, 0, 0);
            // A window that will not close ends the loop, as FindWindowW would otherwise keep
            // finding it.
            if (!WaitUntil([open] { return !::IsWindow(open); }, 10s))
                break;
        }
        ::RegDeleteTreeW(HKEY_CURRENT_USER, RegistrySettingsStore::kKey);
        SetStartAtLogon(false, {});
    }
};

// An error in WM_NCCREATE or WM_CREATE fails the window's creation, and is
// told: a window that goes on half made (a form with no session) is none.
// Any other message is answered 0 after its error.
TEST(WindowBoundary, AnErrorWhileTheWindowIsMadeFailsItsCreation)
{
    static UINT throwAt = 0;
    const auto procedure = [](HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept -> LRESULT {
        return HandledAtBoundary(nullptr, message, [&]() -> LRESULT {
            if (message == throwAt)
                throw platform::Exception(platform::Verbatim(u"made in part"));
            return ::DefWindowProcW(window, message, wParam, lParam);
        });
    };
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = ::GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"VelmoraBoundaryTest";
    ASSERT_NE(::RegisterClassExW(&windowClass), 0);
    std::vector<std::u16string> reports;
    const ScopedErrorBoxHandler box([&](HWND, const std::u16string &message) { reports.push_back(message); });
    const auto made = [] {
        return ::CreateWindowExW(0, L"VelmoraBoundaryTest", L"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                                 ::GetModuleHandleW(nullptr), nullptr);
    };
    // A message after the window is made is answered 0 after its error.
    throwAt = WM_APP + 7;
    const HWND window = made();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(::SendMessageW(window, WM_APP + 7, 0, 0), 0);
    EXPECT_EQ(reports, std::vector<std::u16string>{u"made in part"});
    ::DestroyWindow(window);
    for (const UINT message : {static_cast<UINT>(WM_NCCREATE), static_cast<UINT>(WM_CREATE)}) {
        throwAt = message;
        reports.clear();
        const HWND half = made();
        EXPECT_EQ(half, nullptr) << message;
        if (half)
            ::DestroyWindow(half);
        EXPECT_EQ(reports, std::vector<std::u16string>{u"made in part"}) << message;
    }
    ::UnregisterClassW(L"VelmoraBoundaryTest", ::GetModuleHandleW(nullptr));
}

TEST_F(WindowsBackground, RenamesWhatArrivesAndItsMenuListsTheFolder)
{
    TempDir dir;
    const std::u16string folder = dir.MakeDir(u"Sync");
    {
        RegistrySettingsStore store;
        WriteWatchSettings(store, WatchSettings{{folder}, false});
    }
    const std::unique_ptr<TBackground> background = TBackground::Create(
        ::GetModuleHandleW(nullptr), Wide(test::BuiltProgram(VELMORA_CLI)), Wide(test::BuiltProgram(VELMORA_PROGRAM)));
    ASSERT_TRUE(background);
    background->Start();
    ASSERT_TRUE(background->Watching());

    // The icon's menu: the window, the folders (each with its state), pause, quit.
    const HMENU menu = background->BuildMenu();
    ASSERT_EQ(::GetMenuItemCount(menu), 5);
    const HMENU folders = ::GetSubMenu(menu, 1);
    ASSERT_NE(folders, nullptr);
    EXPECT_EQ(MenuText(folders, 0), folder + u" (" + Text(WindowMessageId::WatchStateWatching) + u")");
    EXPECT_EQ(MenuText(menu, 2), LoadText(IDS_WATCH_PAUSE));
    ::DestroyMenu(menu);

    // The watch's word that it watches, passed on to the log.
    const std::u16string watching =
        platform::Rendered(platform::Said(platform::MessageId::WatchWatching), StringTableCatalogue());
    ASSERT_TRUE(PumpUntil([&] {
        const std::vector<std::u16string> lines = background->LogLines();
        return std::find(lines.begin(), lines.end(), watching) != lines.end();
    }));
    Write(folder + u"\\" + kDecomposed + u".txt", "x");
    ASSERT_TRUE(PumpUntil([&] { return Exists(folder + u"\\" + kComposed + u".txt"); }));
    EXPECT_FALSE(Exists(folder + u"\\" + kDecomposed + u".txt"));
    // One line for the batch, after it has settled.
    const std::u16string told = platform::Rendered(
        platform::Said(WindowMessageId::WatchBatchDone, {platform::Count(1)}), StringTableCatalogue());
    ASSERT_TRUE(PumpUntil([&] {
        const std::vector<std::u16string> lines = background->LogLines();
        return std::find(lines.begin(), lines.end(), told) != lines.end();
    }, 10s));
}

// Pausing stops the watch without holding the window's thread: the call
// returns while the watch is still finishing, the window goes on answering,
// and the watch, given the time it takes, ends by itself (never killed).
TEST_F(WindowsBackground, AStopWaitsForTheWatchOffTheWindowsThread)
{
    TempDir dir;
    const std::u16string folder = dir.MakeDir(u"Sync");
    const std::u16string marker = dir / u"ended-by-itself";
    {
        RegistrySettingsStore store;
        WriteWatchSettings(store, WatchSettings{{folder}, false});
    }
    const std::wstring suffix = std::to_wstring(::GetCurrentProcessId());
    const std::wstring seenName = L"velmora-test-seen-" + suffix;
    const std::wstring releaseName = L"velmora-test-release-" + suffix;
    const HANDLE seen = ::CreateEventW(nullptr, TRUE, FALSE, seenName.c_str());
    const HANDLE release = ::CreateEventW(nullptr, TRUE, FALSE, releaseName.c_str());
    ASSERT_TRUE(seen && release);
    const std::string seenText(seenName.begin(), seenName.end());
    const std::string releaseText(releaseName.begin(), releaseName.end());
    const std::string markerText = test::ToUtf8(marker);
    const test::ScopedEnvironment environment{{"VELMORA_TEST_STOP_SEEN", seenText.c_str()},
                                              {"VELMORA_TEST_RELEASE", releaseText.c_str()},
                                              {"VELMORA_TEST_MARKER", markerText.c_str()}};
    const std::unique_ptr<TBackground> background =
        TBackground::Create(::GetModuleHandleW(nullptr), Wide(test::BuiltProgram(VELMORA_STUBBORN_WATCH)),
                            Wide(test::BuiltProgram(VELMORA_PROGRAM)));
    ASSERT_TRUE(background);
    background->Start();
    ASSERT_TRUE(background->Watching());
    {
        RegistrySettingsStore store;
        WriteWatchSettings(store, WatchSettings{{folder}, true});
    }
    background->Reload();
    // Back from the pause while the watch, told to stop, is still at it.
    EXPECT_EQ(::WaitForSingleObject(seen, 30000), static_cast<DWORD>(WAIT_OBJECT_0));
    EXPECT_FALSE(Exists(marker));
    ::SetEvent(release);
    EXPECT_TRUE(PumpUntil([&] { return !background->Watching(); }));
    EXPECT_TRUE(Exists(marker));
    ::CloseHandle(seen);
    ::CloseHandle(release);
}

TEST_F(WindowsBackground, ASecondStartMakesNoSecondInstance)
{
    TempDir dir;
    const std::u16string first = dir.MakeDir(u"Sync");
    const std::u16string second = dir.MakeDir(u"Downloads");
    // A name already there is renamed by the watch's first look, which it
    // takes only once the folder is watched: its new name says that what
    // arrives from then on is seen.
    Write(second + u"\\" + kDecomposed + u"-there.txt", "there");
    const HANDLE process = StartProgram({L"--background", Wide(first)});
    ASSERT_NE(process, nullptr);
    ASSERT_TRUE(WaitUntil([] { return BackgroundWindows() == 1; }));
    const test::ProgramRun again =
        test::RunProgram(test::BuiltProgram(VELMORA_PROGRAM), {u"--background", second});
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(BackgroundWindows(), 1);
    EXPECT_EQ(::WaitForSingleObject(process, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    // The first instance took the second start's folder.
    ASSERT_TRUE(WaitUntil([&] { return Exists(second + u"\\" + kComposed + u"-there.txt"); }));
    Write(second + u"\\" + kDecomposed + u".pdf", "pdf");
    EXPECT_TRUE(WaitUntil([&] { return Exists(second + u"\\" + kComposed + u".pdf"); }));
    // Asked to close, it ends, and its watch with it.
    const HWND open = ::FindWindowW(kBackgroundClass, nullptr);
    ::PostMessageW(open, WM_CLOSE, 0, 0);
    EXPECT_TRUE(WaitUntil([open] { return !::IsWindow(open); }, 15s));
    EXPECT_EQ(::WaitForSingleObject(process, 15000), static_cast<DWORD>(WAIT_OBJECT_0));
    ::CloseHandle(process);
}

TEST_F(WindowsBackground, TheDialogSetsAndRemovesTheRunValueAndListsTheFolders)
{
    TempDir dir;
    const std::u16string folder = dir.MakeDir(u"Share");
    Write(folder + u"\\" + kDecomposed + u"-there.doc", "there");
    const std::wstring program = Wide(test::BuiltProgram(VELMORA_PROGRAM));
    const std::unique_ptr<TFormWatch> dialog = TFormWatch::Create(::GetModuleHandleW(nullptr), nullptr, {{}, {}, program});
    ASSERT_TRUE(dialog);
    const HWND atLogon = dialog->Item(TFormWatch::StartAtLogon);
    EXPECT_EQ(::SendMessageW(atLogon, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    const auto click = [&](HWND button) {
        ::SendMessageW(button, BM_CLICK, 0, 0);
    };
    click(atLogon);
    wchar_t value[1024] = {};
    DWORD size = sizeof value;
    ASSERT_EQ(::RegGetValueW(HKEY_CURRENT_USER, kRunKey, kRunValue, RRF_RT_REG_SZ, nullptr, value, &size), ERROR_SUCCESS);
    EXPECT_EQ(std::wstring(value), L"\"" + program + L"\" --background");
    click(atLogon);
    EXPECT_FALSE(StartsAtLogon());
    EXPECT_EQ(::SendMessageW(atLogon, BM_GETCHECK, 0, 0), BST_UNCHECKED);

    // A folder added starts the background instance, which watches it.
    dialog->AddFolders({folder, dir / u"missing"});
    const HWND list = dialog->Item(TFormWatch::FolderList);
    ASSERT_EQ(ListView_GetItemCount(list), 2);
    EXPECT_EQ(ListText(list, 0, 0), folder);
    const std::u16string failed = Text(WindowMessageId::WatchStateFailed, {platform::Verbatim(u"")});
    EXPECT_EQ(ListText(list, 1, 1).rfind(failed, 0), 0U) << test::ToUtf8(ListText(list, 1, 1));
    ASSERT_TRUE(WaitUntil([] { return BackgroundWindows() == 1; }));
    // As the instance says once it has taken the folder up.
    const std::u16string watching = Text(WindowMessageId::WatchStateWatching);
    ASSERT_TRUE(WaitUntil([&] {
        dialog->Refresh();
        return ListText(list, 0, 1) == watching;
    })) << test::ToUtf8(ListText(list, 0, 1));
    // Renamed by the watch's first look: the folder is watched.
    ASSERT_TRUE(WaitUntil([&] { return Exists(folder + u"\\" + kComposed + u"-there.doc"); }));
    // The missing folder made now is there, but the instance left it out
    // when its watch started: it is not said to be watched.
    ASSERT_TRUE(::CreateDirectoryW(Wide(dir / u"missing").c_str(), nullptr));
    dialog->Refresh();
    EXPECT_EQ(ListText(list, 0, 1), watching);
    EXPECT_EQ(ListText(list, 1, 1), Text(WindowMessageId::WatchStateStopped));
    Write(folder + u"\\" + kDecomposed + u".doc", "doc");
    EXPECT_TRUE(WaitUntil([&] { return Exists(folder + u"\\" + kComposed + u".doc"); }));
}

// The dialog asks the running instance how each folder is: an instance
// whose watch could not start watches nothing, and a pause it took is said
// at once, whatever window is open.
TEST_F(WindowsBackground, TheDialogSaysEachFolderAsTheRunningInstanceWatchesIt)
{
    TempDir dir;
    const std::u16string folder = dir.MakeDir(u"Share");
    {
        RegistrySettingsStore store;
        WriteWatchSettings(store, WatchSettings{{folder}, false});
    }
    const std::wstring program = Wide(test::BuiltProgram(VELMORA_PROGRAM));
    const auto stateShown = [&] {
        const std::unique_ptr<TFormWatch> dialog =
            TFormWatch::Create(::GetModuleHandleW(nullptr), nullptr, {{}, {}, program});
        return dialog ? ListText(dialog->Item(TFormWatch::FolderList), 0, 1) : u"no dialog";
    };
    {
        const std::unique_ptr<TBackground> background =
            TBackground::Create(::GetModuleHandleW(nullptr), Wide(dir / u"nowhere\\velmora-cli.exe"), program);
        ASSERT_TRUE(background);
        background->Start();
        ASSERT_FALSE(background->Watching());
        EXPECT_EQ(stateShown(), Text(WindowMessageId::WatchStateStopped));
    }
    const std::unique_ptr<TBackground> background =
        TBackground::Create(::GetModuleHandleW(nullptr), Wide(test::BuiltProgram(VELMORA_CLI)), program);
    ASSERT_TRUE(background);
    background->Start();
    ASSERT_TRUE(background->Watching());
    EXPECT_EQ(stateShown(), Text(WindowMessageId::WatchStateWatching));
    {
        RegistrySettingsStore store;
        WriteWatchSettings(store, WatchSettings{{folder}, true});
    }
    background->Reload();
    EXPECT_EQ(stateShown(), Text(WindowMessageId::WatchStatePaused));
    EXPECT_TRUE(PumpUntil([&] { return !background->Watching(); }));
}

} // namespace
} // namespace velmora
