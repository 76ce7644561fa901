// The Windows window, driven by its own messages under wine: drops through
// its drop target, clicks on its buttons, then the disk, the grid's texts
// and the log. Every wait is for a message of the window, never a sleep.

#include "DraggedData.h"
#include "MessagePump.h"
#include "app/common/LocalTime.h"
#include "app/windows/ErrorBox.h"
#include "app/windows/StringIds.h"
#include "app/windows/StringTable.h"
#include "app/windows/TFormHistory.h"
#include "app/windows/UnitFormMain.h"
#include "app/windows/Windowing.h"
#include "app/common/WindowPlan.h"
#include "model/Journal.h"
#include "model/ThreadStart.h"
#include "platform/EntryFacts.h"
#include "platform/FileOperations.h"
#include "platform/JournalFiles.h"
#include "support/Entries.h"
#include "support/Messages.h"
#include "support/Program.h"
#include "support/TempDir.h"
#include "support/Utf.h"

#include <gtest/gtest.h>

#include <commctrl.h>
#include <ole2.h>
#include <shlobj.h>

#include <atomic>
#include <filesystem>
#include <iostream>
#include <map>
#include <set>
#include <cstring>
#include <system_error>
#include <thread>

namespace velmora {
namespace {

using test::Pump;
using test::PumpUntil;

using test::DraggedData;
using test::Escaped;
using test::kComposed;
using test::kDecomposed;
using test::Names;
using test::ReadFile;
using test::TempDir;

class WindowEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        ASSERT_TRUE(StartWindowing());
    }
    void TearDown() override { EndWindowing(); }
};
const auto *const kEnvironment = ::testing::AddGlobalTestEnvironment(new WindowEnvironment);


std::u16string TextOf(HWND control)
{
    const int length = ::GetWindowTextLengthW(control);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    ::GetWindowTextW(control, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(length));
    return std::u16string(text.begin(), text.end());
}

// What a tooltip says for one of its tools; a tool whose text is asked for
// when shown is asked now.
std::u16string TipOf(HWND tips, HWND owner, UINT_PTR id)
{
    wchar_t text[1024] = {};
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = owner;
    tool.uId = id;
    tool.lpszText = text;
    ::SendMessageW(tips, TTM_GETTEXTW, std::size(text), reinterpret_cast<LPARAM>(&tool));
    return std::u16string(text, text + std::wcslen(text));
}

class WindowsForm : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test's window starts as a new user's does.
        ::RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Velmora");
        form = TFormMain::Create(::GetModuleHandleW(nullptr));
        form->QuitOnDestroy = false;
        form->RenameRunCompleted = [this] { ++completedRuns; };
        ::ShowWindow(form->Handle(), SW_SHOWNORMAL);
        Pump();
    }

    // A drag over the window and its drop, as the system's drag-and-drop
    // makes them; the effects the target answered.
    std::pair<DWORD, DWORD> DragAndDrop(IDataObject *data)
    {
        IDropTarget *target = form->DropTargetOfWindow();
        DWORD entered = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
        target->DragEnter(data, MK_LBUTTON, POINTL{100, 100}, &entered);
        DWORD dropped = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
        target->Drop(data, 0, POINTL{100, 100}, &dropped);
        data->Release();
        Pump();
        return {entered, dropped};
    }

    void Click(HWND button)
    {
        ::SendMessageW(form->Handle(), WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(button), BN_CLICKED),
                       reinterpret_cast<LPARAM>(button));
    }

    void RunAndWait()
    {
        const int before = completedRuns;
        Click(form->SpeedButton1);
        PumpUntil([&] { return completedRuns > before; });
    }

    std::u16string Cell(int row, int column)
    {
        wchar_t text[512] = {};
        ListView_GetItemText(form->GridFile, row, column, text, 512);
        return std::u16string(text, text + std::wcslen(text));
    }

    TempDir dir;
    std::unique_ptr<TFormMain> form;
    int completedRuns = 0;
};

TEST_F(WindowsForm, OpensWithTheLayoutsTextsAndNothingListed)
{
    EXPECT_EQ(TextOf(form->Handle()), u"Velmora");
    EXPECT_EQ(TextOf(form->SpeedButton3), u"ファイル選択");
    EXPECT_EQ(TextOf(form->SpeedButton4), u"フォルダー選択");
    EXPECT_EQ(TextOf(form->SpeedButton1), u"リネーム開始");
    EXPECT_EQ(TextOf(form->SpeedButton2), u"ファイル一覧クリア");
    EXPECT_FALSE(::IsWindowVisible(form->ProgressBar1));
    EXPECT_FALSE(::IsWindowVisible(form->SpeedButton6));
    EXPECT_EQ(ListView_GetItemCount(form->GridFile), 0);
    EXPECT_EQ(TextOf(form->MemoLog), u"");

    wchar_t title[64] = {};
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.pszText = title;
    column.cchTextMax = 64;
    ASSERT_TRUE(ListView_GetColumn(form->GridFile, 1, &column));
    EXPECT_EQ(std::u16string(title, title + std::wcslen(title)), u"変換元ファイル名");
    ASSERT_TRUE(ListView_GetColumn(form->GridFile, 2, &column));
    EXPECT_EQ(std::u16string(title, title + std::wcslen(title)), u"変換後ファイル名");

    RECT client{};
    ::GetClientRect(form->Handle(), &client);
    const int dpi = static_cast<int>(::GetDpiForWindow(form->Handle()));
    EXPECT_EQ(client.right, ::MulDiv(648, dpi, 96));
    EXPECT_EQ(client.bottom, ::MulDiv(334, dpi, 96));
}

// The window in the user's UI language, which under wine is the locale wine
// started in: this test runs once a language (see tests/CMakeLists.txt).
// Labels, a run's summary, and the tool bar inside the planned window.
TEST_F(WindowsForm, SpeaksTheUsersLanguage)
{
    struct Texts {
        std::u16string start, subfolders, column, summary;
    };
    const Texts japanese{u"リネーム開始", u"サブフォルダー", u"変換元ファイル名", u"完了: 1 件リネーム、0 件失敗、0 件は変更不要"};
    const Texts korean{u"이름 바꾸기", u"하위 폴더", u"원래 이름", u"완료: 1개 바꿈, 0개 실패, 0개 변경 불필요"};
    const Texts english{u"Rename", u"Subfolders", u"Name", u"Done: 1 renamed, 0 failed, 0 unchanged"};
    const LANGID language = PRIMARYLANGID(::GetUserDefaultUILanguage());
    const Texts &expected = language == LANG_JAPANESE ? japanese : language == LANG_KOREAN ? korean : english;
    EXPECT_EQ(TextOf(form->SpeedButton1), expected.start);
    EXPECT_EQ(TextOf(form->SpeedButton5), expected.subfolders);
    wchar_t title[64] = {};
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT;
    column.pszText = title;
    column.cchTextMax = 64;
    ASSERT_TRUE(ListView_GetColumn(form->GridFile, 1, &column));
    EXPECT_EQ(std::u16string(title, title + std::wcslen(title)), expected.column);

    RECT client{};
    ::GetClientRect(form->Handle(), &client);
    for (const HWND button : {form->SpeedButton3, form->SpeedButton4, form->SpeedButton1, form->SpeedButton2,
                              form->SpeedButton5, form->SpeedButton7}) {
        RECT place{};
        ::GetWindowRect(button, &place);
        ::MapWindowPoints(HWND_DESKTOP, form->Handle(), reinterpret_cast<POINT *>(&place), 2);
        EXPECT_LE(place.right, client.right) << Escaped(TextOf(button));
    }

    const std::u16string file = dir.MakeFile(kDecomposed + u".txt", "file");
    DragAndDrop(DraggedData::Files({file}));
    RunAndWait();
    EXPECT_EQ(TextOf(form->LabelSummary), expected.summary);
}

// Every message of the core has its text in the string table, with a place
// for each of its arguments; a gap would show as "#<id>".
TEST(WindowsStringTable, HoldsEveryMessageOfTheCore)
{
    const StringTableCatalogue texts;
    for (const platform::MessageId id : test::EveryMessageId()) {
        const std::u16string text = texts.Template(id);
        EXPECT_FALSE(text.empty() || text.starts_with(u"#")) << Escaped(test::NameOf(id));
        const std::u16string spelled = test::SpellingCatalogue().Template(id);
        for (char16_t n = u'1'; n <= u'9'; ++n) {
            const std::u16string place{u'%', n};
            EXPECT_EQ(text.find(place) != std::u16string::npos, spelled.find(place) != std::u16string::npos)
                << Escaped(test::NameOf(id)) << " " << Escaped(place);
        }
    }
    // The tests run in Japanese unless one asks otherwise.
    EXPECT_EQ(texts.Template(platform::MessageId::NameNotUtf8), u"名前が UTF-8 ではないため変換できません");
}

// Each language's table holds every text: the core's messages and the
// window's own, none left out (it would show as "#<id>").
TEST(WindowsStringTable, EveryLanguageHoldsEveryText)
{
    std::vector<UINT> ids;
    for (const platform::MessageId id : test::EveryMessageId())
        ids.push_back(static_cast<UINT>(id));
    for (UINT id = IDS_SELECT_FILE; id <= IDS_RECOVERY_BUTTONS; ++id)
        ids.push_back(id);
    for (UINT id = IDS_TIP_SELECT_FILE; id <= IDS_TIP_RENAME_STOP; ++id)
        ids.push_back(id);
    const LANGID languages[] = {static_cast<LANGID>(MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT)),
                                static_cast<LANGID>(MAKELANGID(LANG_KOREAN, SUBLANG_DEFAULT)),
                                static_cast<LANGID>(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US))};
    for (const LANGID language : languages) {
        for (const UINT id : ids) {
            const std::u16string text = LoadText(id, language);
            EXPECT_FALSE(text.empty() || text.starts_with(u"#")) << std::hex << language << " " << std::dec << id;
        }
    }
    // Another language reads the English table.
    EXPECT_EQ(LanguageFor(static_cast<LANGID>(MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN))), languages[2]);
    EXPECT_EQ(LoadText(IDS_RENAME_START, languages[1]), u"이름 바꾸기");
}

TEST_F(WindowsForm, DroppedFilesAreListedAsACopyAndRenamedByTheRun)
{
    const std::u16string file = dir.MakeFile(kDecomposed + u".txt", "file");
    const std::u16string folder = dir.MakeDir(u"d" + kDecomposed);
    dir.MakeFile(u"d" + kDecomposed + u"\\" + kDecomposed, "inside");
    const std::u16string plain = dir.MakeFile(u"plain.txt", "plain");
    const std::u16string taken = dir.MakeFile(u"t" + kDecomposed, "old");
    dir.MakeFile(u"t" + kComposed, "taken");

    const auto [entered, dropped] = DragAndDrop(DraggedData::Files({file, folder, plain, taken}));
    EXPECT_EQ(entered, static_cast<DWORD>(DROPEFFECT_COPY));
    EXPECT_EQ(dropped, static_cast<DWORD>(DROPEFFECT_COPY));  // never a move: the source keeps its files
    ASSERT_EQ(ListView_GetItemCount(form->GridFile), 4);
    EXPECT_EQ(Cell(0, 0), u"\u2714");
    EXPECT_EQ(Cell(0, 1), kDecomposed + u".txt");
    EXPECT_EQ(Cell(0, 2), kComposed + u".txt");
    EXPECT_EQ(Cell(2, 0), u"");
    // Its NFC name is another file's: marked before the run.
    EXPECT_EQ(Cell(3, 0), u"!");

    RunAndWait();

    EXPECT_EQ(ReadFile(dir / (kComposed + u".txt")), "file");
    EXPECT_EQ(Names(dir / (u"d" + kComposed)), std::vector<std::u16string>{kDecomposed});
    EXPECT_EQ(ReadFile(dir / (u"t" + kDecomposed)), "old");
    EXPECT_EQ(ReadFile(dir / (u"t" + kComposed)), "taken");
    // Which name is NFC and which decomposed, with each one's size and time.
    const auto date = [](const std::u16string &path) { return LocalTimeText(platform::FactsOf(path)->modified); };
    const std::u16string twin = dir / (u"t" + kComposed);
    EXPECT_EQ(TextOf(form->MemoLog), u"WARNING:同じ名前 (NFC) の別のファイルが既にあります: " + twin
                                         + u" (既にある名前 (NFC): ファイル、5 バイト、更新 " + date(twin)
                                         + u"、この名前 (NFD、分解された形): ファイル、3 バイト、更新 " + date(taken)
                                         + u"、内容は異なります): " + taken + u"\r\n");
    // Renamed, renamed, nothing to do, left beside its twin as asked (not
    // failed: counted apart, with where the choice to keep both is).
    EXPECT_EQ(Cell(0, 0), u"済");
    EXPECT_EQ(Cell(1, 0), u"済");
    EXPECT_EQ(Cell(2, 0), u"");
    EXPECT_EQ(Cell(3, 0), u"!");
    EXPECT_EQ(TextOf(form->LabelSummary),
              u"完了: 2 件リネーム、0 件失敗、1 件は変更不要 | 1 件はそのままにしました: 同じ名前 (NFC) のものがある 1 件、"
              u"UTF-8 ではない名前 0 件 | （右クリックの「両方残す」で、番号を付けた名前にして両方残せます）");
    // Too long for the window: it ends in "…" and the tooltip holds it whole.
    EXPECT_NE(::GetWindowLongW(form->LabelSummary, GWL_STYLE) & SS_ENDELLIPSIS, 0);
    EXPECT_TRUE(form->SummaryCut());
    EXPECT_FALSE(::IsWindowVisible(form->ProgressBar1));
    EXPECT_TRUE(::IsWindowEnabled(form->SpeedButton1));
}

TEST_F(WindowsForm, ADragWithoutFilesIsRefused)
{
    const auto [entered, dropped] = DragAndDrop(DraggedData::Text());
    EXPECT_EQ(entered, static_cast<DWORD>(DROPEFFECT_NONE));
    EXPECT_EQ(dropped, static_cast<DWORD>(DROPEFFECT_NONE));
    EXPECT_EQ(ListView_GetItemCount(form->GridFile), 0);
}

TEST_F(WindowsForm, RefusedPathsOfADropAreReportedOnceAndTheOthersAdded)
{
    std::vector<std::u16string> reports;
    const ScopedErrorBoxHandler box([&](HWND, const std::u16string &message) { reports.push_back(message); });
    const std::u16string good = dir.MakeFile(kDecomposed);
    const std::u16string bad = dir.Path() + u"\\a|b";
    DragAndDrop(DraggedData::Files({bad, good}));
    EXPECT_EQ(ListView_GetItemCount(form->GridFile), 1);
    ASSERT_EQ(reports.size(), 1U);
    EXPECT_EQ(reports[0], u"ファイル名に無効な文字が含まれています: " + bad) << Escaped(reports[0]);
}

// A second start of the program hands its paths to this window and ends;
// the paths join the list as a drop's do.
TEST_F(WindowsForm, ASecondStartHandsItsPathsToTheOpenWindow)
{
    const std::u16string first = dir.MakeFile(kDecomposed + u"1", "one");
    const std::u16string second = dir.MakeFile(u"nfc.txt", "two");
    std::u16string program = u"Z:";
    for (const char c : std::string(VELMORA_PROGRAM))
        program += c == '/' ? u'\\' : static_cast<char16_t>(c);

    std::atomic<bool> ended{false};
    int status = -1;
    const DWORD self = ::GetCurrentThreadId();
    std::thread start([&] {
        status = test::RunProgram(program, {first, second}).status;
        ended = true;
        ::PostThreadMessageW(self, WM_NULL, 0, 0);
    });
    PumpUntil([&] { return ended.load(); });
    start.join();
    Pump();
    EXPECT_EQ(status, 0);
    ASSERT_EQ(ListView_GetItemCount(form->GridFile), 2);
    EXPECT_EQ(Cell(0, 1), kDecomposed + u"1");
    EXPECT_EQ(Cell(1, 1), u"nfc.txt");
}

// A start with --watched-folders (a click on the background instance's
// notification) opens the watched folders' dialog in the window already
// open, lists nothing, and ends.
TEST_F(WindowsForm, WatchedFoldersOpenInTheOpenWindow)
{
    std::atomic<bool> ended{false};
    int status = -1;
    const DWORD self = ::GetCurrentThreadId();
    std::thread start([&] {
        status = test::RunProgram(test::BuiltProgram(VELMORA_PROGRAM), {u"--watched-folders"}).status;
        ended = true;
        ::PostThreadMessageW(self, WM_NULL, 0, 0);
    });
    // The dialog is modal: it is looked for, and closed, from within it.
    static bool shown;
    shown = false;
    const UINT_PTR look = ::SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR, DWORD) {
        const HWND dialog = ::FindWindowW(L"VelmoraWatchedFolders", nullptr);
        if (dialog && ::IsWindowVisible(dialog)) {
            shown = true;
            ::PostMessageW(dialog, WM_CLOSE, 0, 0);
        }
    });
    PumpUntil([&] { return ended.load() && shown; });
    ::KillTimer(nullptr, look);
    start.join();
    Pump();
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(shown);
    EXPECT_EQ(ListView_GetItemCount(form->GridFile), 0);
}

// A second start in another folder, with a command line as long as Windows
// takes: each relative path names the file in that start's folder, never
// the file of the same name where this window was started, and all of them
// reach this one window.
TEST_F(WindowsForm, ASecondStartElsewhereHandsOverWhatItsPathsNamedThere)
{
    const std::u16string first = dir.MakeDir(u"first");
    const std::u16string second = dir.MakeDir(u"second");
    dir.MakeFile(u"first\\" + kDecomposed, "first");
    dir.MakeFile(u"second\\" + kDecomposed, "second");
    std::vector<std::u16string> arguments{kDecomposed};
    // About 25,000 characters of paths: a hand-over the size of a full
    // command line.
    for (int i = 0; i < 240; ++i) {
        const std::u16string name = std::u16string(96, u'n') + test::U16(std::to_string(1000 + i));
        dir.MakeFile(u"second\\" + name);
        arguments.push_back(name);
    }
    std::vector<std::u16string> reports;
    const ScopedErrorBoxHandler box([&](HWND, const std::u16string &message) { reports.push_back(message); });
    // This window's own folder is `first`.
    std::wstring before(MAX_PATH, L'\0');
    before.resize(::GetCurrentDirectoryW(MAX_PATH, before.data()));
    ASSERT_TRUE(::SetCurrentDirectoryW(std::wstring(first.begin(), first.end()).c_str()));

    std::atomic<bool> ended{false};
    int status = -1;
    const DWORD self = ::GetCurrentThreadId();
    std::thread start([&] {
        status = test::RunProgram(test::BuiltProgram(VELMORA_PROGRAM), arguments, second).status;
        ended = true;
        ::PostThreadMessageW(self, WM_NULL, 0, 0);
    });
    PumpUntil([&] { return ended.load(); });
    start.join();
    Pump();
    ::SetCurrentDirectoryW(before.c_str());
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(reports.empty()) << Escaped(reports.empty() ? u"" : reports[0]);
    ASSERT_EQ(form->Entries().Count(), 241);
    EXPECT_EQ(form->Entries().Items(0).SourceName(), second + u"\\" + kDecomposed);
    EXPECT_EQ(form->Entries().Items(240).SourceName(), second + u"\\" + arguments.back());

    RunAndWait();
    EXPECT_EQ(ReadFile(dir / (u"second\\" + kComposed)), "second");
    EXPECT_EQ(ReadFile(dir / (u"first\\" + kDecomposed)), "first");
}

// A run cut off at an earlier start (its writer gone without its end) is
// offered once the window has read the journals, on a thread of their own;
// 元に戻す (No) takes back what it did.
TEST_F(WindowsForm, ARunCutOffEarlierIsOfferedAndUndone)
{
    const TempDir state;
    const std::string stateText = test::ToUtf8(state.Path());
    const test::ScopedEnvironment environment{{"LOCALAPPDATA", stateText.c_str()}};
    const std::u16string from = dir.MakeFile(kDecomposed, "cut");
    const std::u16string to = dir / kComposed;
    {
        auto journal = RunJournal::Begin(platform::JournalFolder().value_or(u""), 1);
        ASSERT_TRUE(journal);
        journal->Intend(0, from, to, platform::IdentityOf(from));
        ASSERT_TRUE(journal->CommitPlan(1));
        ASSERT_TRUE(::MoveFileW(std::wstring(from.begin(), from.end()).c_str(),
                                std::wstring(to.begin(), to.end()).c_str()));
        journal->Done(0);
        ASSERT_TRUE(journal->WriteOut());
    }

    // The question is a message box of the window's thread: answered from another.
    std::atomic<bool> asked{false};
    std::atomic<bool> over{false};
    std::thread answer([&] {
        while (!over) {
            if (const HWND box = ::FindWindowW(L"#32770", L"Velmora")) {
                asked = true;
                ::PostMessageW(box, WM_COMMAND, IDNO, 0);
                return;
            }
            ::Sleep(20);
        }
    });
    const int before = completedRuns;
    form->OfferRecovery();
    const bool askedAtOnce = asked;
    PumpUntil([&] { return completedRuns > before; });
    over = true;
    answer.join();
    EXPECT_FALSE(askedAtOnce);
    EXPECT_TRUE(asked);
    EXPECT_EQ(ReadFile(from), "cut");
    EXPECT_EQ(Names(dir.Path()), std::vector<std::u16string>{kDecomposed});
}

// The log follows each new line while it shows its end; scrolled up, it
// stays there. After a run with errors the strip says how many, and a click
// on that part of it, or F8, shows the first of this run's ERROR lines
// selected and in sight, and its entry's row; a twin left alone is not
// counted.
TEST_F(WindowsForm, TheLogFollowsUnlessScrolledUpAndTheStripGoesToTheFirstError)
{
    dir.MakeFile(kComposed, "twin");
    std::vector<std::u16string> paths{dir.MakeFile(kDecomposed, "mine")};
    for (int i = 0; i < 30; ++i)
        paths.push_back(dir.MakeFile(kDecomposed + test::U16(std::to_string(100 + i)), "gone"));
    DragAndDrop(DraggedData::Files(paths));
    ASSERT_EQ(ListView_GetItemCount(form->GridFile), 31);
    // Gone since they were listed: each an ERROR line of every run.
    for (std::size_t i = 1; i < paths.size(); ++i)
        ASSERT_TRUE(std::filesystem::remove(std::filesystem::path(paths[i])));
    EXPECT_FALSE(::IsWindowVisible(form->LabelFailures));

    const auto lines = [&] {
        std::vector<std::u16string> split;
        const std::u16string text = TextOf(form->MemoLog);
        for (std::size_t start = 0, end; (end = text.find(u"\r\n", start)) != std::u16string::npos; start = end + 2)
            split.push_back(text.substr(start, end - start));
        return split;
    };
    const auto scroll = [&] {
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_ALL;
        EXPECT_TRUE(::GetScrollInfo(form->MemoLog, SB_VERT, &info));
        return info;
    };
    RunAndWait();
    ASSERT_EQ(lines().size(), 31U);
    SCROLLINFO after = scroll();
    EXPECT_GT(after.nMax, static_cast<int>(after.nPage));
    EXPECT_EQ(after.nPos, after.nMax - static_cast<int>(after.nPage) + 1);
    EXPECT_TRUE(::IsWindowVisible(form->LabelFailures));
    EXPECT_EQ(TextOf(form->LabelFailures), u"ログのエラー 30 件: クリックか F8 で最初のエラーへ");

    // Scrolled up: the next run's lines come without moving the log.
    ::SendMessageW(form->MemoLog, WM_VSCROLL, SB_TOP, 0);
    ASSERT_EQ(scroll().nPos, 0);
    RunAndWait();
    const std::vector<std::u16string> all = lines();
    ASSERT_EQ(all.size(), 62U);
    EXPECT_EQ(scroll().nPos, 0);
    EXPECT_EQ(::SendMessageW(form->MemoLog, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
    EXPECT_EQ(TextOf(form->LabelFailures), u"ログのエラー 30 件: クリックか F8 で最初のエラーへ");

    // The first ERROR line of the second run: selected, in sight, its row too.
    std::size_t first = 31;
    while (first < all.size() && !all[first].starts_with(u"ERROR:"))
        ++first;
    ASSERT_LT(first, all.size());
    const auto expectShown = [&] {
        DWORD start = 0;
        DWORD end = 0;
        ::SendMessageW(form->MemoLog, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        const std::u16string text = TextOf(form->MemoLog);
        EXPECT_EQ(text.substr(start, end - start), all[first]);
        const auto line = static_cast<int>(::SendMessageW(form->MemoLog, EM_LINEFROMCHAR, start, 0));
        const SCROLLINFO now = scroll();
        EXPECT_GE(line, now.nPos);
        EXPECT_LT(line, now.nPos + static_cast<int>(now.nPage));
        const int row = ListView_GetNextItem(form->GridFile, -1, LVNI_SELECTED);
        ASSERT_GE(row, 0);
        EXPECT_TRUE(all[first].ends_with(u"\\" + Cell(row, 1))) << test::ToUtf8(all[first]);
        EXPECT_EQ(::GetFocus(), form->MemoLog);
    };
    // A click on the count, as the static control tells its parent.
    ::SendMessageW(form->LabelFailures, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    ::SendMessageW(form->LabelFailures, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    Pump();
    expectShown();

    // The key does the same.
    ::SendMessageW(form->MemoLog, EM_SETSEL, 0, 0);
    ::SendMessageW(form->MemoLog, WM_VSCROLL, SB_BOTTOM, 0);
    ListView_SetItemState(form->GridFile, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    ::SetFocus(form->GridFile);
    MSG f8{form->GridFile, WM_KEYDOWN, VK_F8, 0, 0, {}};
    EXPECT_TRUE(::TranslateAcceleratorW(form->Handle(), form->Shortcuts(), &f8));
    Pump();
    expectShown();

    // A run that fails nothing hides the count.
    Click(form->SpeedButton2);
    DragAndDrop(DraggedData::Files({dir.MakeFile(kDecomposed + u"ok", "ok")}));
    RunAndWait();
    EXPECT_FALSE(::IsWindowVisible(form->LabelFailures));
}

TEST_F(WindowsForm, ClearEmptiesTheList)
{
    DragAndDrop(DraggedData::Files({dir.MakeFile(kDecomposed)}));
    ASSERT_EQ(ListView_GetItemCount(form->GridFile), 1);
    Click(form->SpeedButton2);
    EXPECT_EQ(ListView_GetItemCount(form->GridFile), 0);
}

// The log shows several lines from the start; neither the splitter nor a
// shrinking window takes the grid's header and first rows, or the log's
// last line.
TEST_F(WindowsForm, TheSplitterAndASmallWindowKeepTheGridAndTheLogUsable)
{
    const HWND window = form->Handle();
    RECT client{};
    ::GetClientRect(window, &client);
    const int dpi = static_cast<int>(::GetDpiForWindow(window));
    EXPECT_EQ(form->LogPanelHeight(), 110);
    const int splitterMiddle = client.bottom - ::MulDiv(110 + 4, dpi, 96);
    ::SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, splitterMiddle));
    ::SendMessageW(window, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(10, client.bottom));
    EXPECT_EQ(form->LogPanelHeight(), 40);
    ::SendMessageW(window, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(10, 0));
    EXPECT_EQ(form->LogPanelHeight(), ::MulDiv(client.bottom, 96, dpi) - 128);
    ::SendMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(10, 0));

    // The window as small as it goes: the grid keeps its least height.
    MINMAXINFO limits{};
    ::SendMessageW(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    RECT frame{};
    ::GetWindowRect(window, &frame);
    ::SetWindowPos(window, nullptr, 0, 0, frame.right - frame.left, limits.ptMinTrackSize.y,
                   SWP_NOMOVE | SWP_NOZORDER);
    Pump();
    RECT grid{};
    ::GetWindowRect(form->GridFile, &grid);
    EXPECT_GE(grid.bottom - grid.top, ::MulDiv(80, dpi, 96) - 1);
    RECT log{};
    ::GetWindowRect(form->MemoLog, &log);
    EXPECT_GT(log.bottom - log.top, 0);
}

// Closing during a run: the run stops after the entry in hand, the window
// goes once the completion is shown, and nothing hangs.
TEST_F(WindowsForm, ClosingDuringARunEndsItAndThenTheWindow)
{
    std::vector<std::u16string> paths;
    for (int i = 0; i < 200; ++i)
        paths.push_back(dir.MakeFile(kDecomposed + std::u16string(u"-") + test::U16(std::to_string(i))));
    DragAndDrop(DraggedData::Files(paths));
    Click(form->SpeedButton1);
    EXPECT_TRUE(form->IsRunning());
    // Every drag is refused while the run goes on.
    IDataObject *data = DraggedData::Files({dir.MakeFile(u"late")});
    DWORD effect = DROPEFFECT_COPY;
    form->DropTargetOfWindow()->DragEnter(data, MK_LBUTTON, POINTL{1, 1}, &effect);
    form->DropTargetOfWindow()->DragLeave();
    data->Release();
    EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_NONE));

    ::PostMessageW(form->Handle(), WM_CLOSE, 0, 0);
    PumpUntil([&] { return !form->IsOpen(); });
    EXPECT_EQ(completedRuns, 1);
    int renamed = 0;
    for (const std::u16string &name : Names(dir.Path()))
        renamed += name.starts_with(kComposed) ? 1 : 0;
    int pending = 0;
    for (int i = 0; i < form->Entries().Count(); ++i)
        pending += form->Entries().Items(i).IsDifferent() ? 1 : 0;
    EXPECT_EQ(renamed + pending, 200);
}

TEST_F(WindowsForm, WithSubfoldersADroppedFolderBringsWhatChangesInside)
{
    dir.MakeFile(u"root\\" + kDecomposed + u"\\" + kDecomposed + u".txt", "deep");
    dir.MakeFile(u"root\\plain.txt");
    ::SendMessageW(form->SpeedButton5, BM_CLICK, 0, 0);
    ASSERT_EQ(::SendMessageW(form->SpeedButton5, BM_GETCHECK, 0, 0), BST_CHECKED);
    DragAndDrop(DraggedData::Files({dir / u"root"}));
    PumpUntil([&] { return completedRuns == 1; });
    // Deepest first, then the folder itself; the NFC file is left out.
    ASSERT_EQ(ListView_GetItemCount(form->GridFile), 3);
    EXPECT_EQ(Cell(0, 1), kDecomposed + u".txt");
    EXPECT_EQ(Cell(1, 1), kDecomposed);
    EXPECT_EQ(Cell(2, 1), u"root");
    EXPECT_EQ(TextOf(form->LabelSummary).substr(0, 2), u"4 ");

    RunAndWait();
    EXPECT_EQ(ReadFile(dir / (u"root\\" + kComposed + u"\\" + kComposed + u".txt")), "deep");
}

// With the switch off, a single folder whose own name is right (opened
// from Explorer, sent to Velmora, dropped alone) is walked whole; folders
// listed with it off bring their contents when it is turned on.
TEST_F(WindowsForm, ASingleFolderIsWalkedWholeAndTheSwitchWalksWhatIsListed)
{
    dir.MakeFile(u"share\\" + kDecomposed + u"\\" + kDecomposed + u".txt", "deep");
    dir.MakeFile(u"share\\plain.txt");
    ASSERT_EQ(::SendMessageW(form->SpeedButton5, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    DragAndDrop(DraggedData::Files({dir / u"share"}));
    PumpUntil([&] { return completedRuns == 1; });
    ASSERT_EQ(ListView_GetItemCount(form->GridFile), 3);
    EXPECT_EQ(Cell(0, 1), kDecomposed + u".txt");
    EXPECT_EQ(Cell(2, 1), u"share");

    ::SendMessageW(form->Handle(), WM_COMMAND, MAKEWPARAM(TFormMain::ActionRenameClear, 1), 0);
    ASSERT_EQ(ListView_GetItemCount(form->GridFile), 0);
    // A status that fits is whole, and needs no tooltip.
    dir.MakeFile(u"one\\" + kDecomposed, "1");
    dir.MakeFile(u"two\\" + kDecomposed, "2");
    DragAndDrop(DraggedData::Files({dir / u"one", dir / u"two"}));
    ASSERT_EQ(ListView_GetItemCount(form->GridFile), 2);
    EXPECT_FALSE(form->SummaryCut()) << test::ToUtf8(TextOf(form->LabelSummary));
    ::SendMessageW(form->SpeedButton5, BM_CLICK, 0, 0);
    ASSERT_EQ(::SendMessageW(form->SpeedButton5, BM_GETCHECK, 0, 0), BST_CHECKED);
    PumpUntil([&] { return completedRuns == 2; });
    ASSERT_EQ(ListView_GetItemCount(form->GridFile), 4);
    EXPECT_EQ(Cell(2, 1), kDecomposed);
    EXPECT_EQ(Cell(3, 1), kDecomposed);
}

TEST_F(WindowsForm, PendingOnlyShowsTheEntriesStillToBeRenamed)
{
    DragAndDrop(DraggedData::Files({dir.MakeFile(u"plain"), dir.MakeFile(kDecomposed)}));
    ASSERT_EQ(ListView_GetItemCount(form->GridFile), 2);
    ::SendMessageW(form->SpeedButton7, BM_CLICK, 0, 0);
    ASSERT_EQ(ListView_GetItemCount(form->GridFile), 1);
    EXPECT_EQ(Cell(0, 1), kDecomposed);
    ::SendMessageW(form->SpeedButton7, BM_CLICK, 0, 0);
    EXPECT_EQ(ListView_GetItemCount(form->GridFile), 2);
}

// After a run over a twin, a file gone before the run, a renamed and a
// right name: the arrow's menu counts each choice, a choice shows its rows
// and labels the pressed switch, and a title's click sorts by its column.
TEST_F(WindowsForm, FiltersWithCountsAndSortingFindTheRowsThatNeedYou)
{
    dir.MakeFile(kComposed + u"2", "twin");
    const std::u16string gone = dir.MakeFile(kDecomposed + u"3", "gone");
    DragAndDrop(DraggedData::Files({dir.MakeFile(kDecomposed + u"1", "renamed"), dir / (kComposed + u"2"),
                                    dir.MakeFile(kDecomposed + u"2", "mine"), gone, dir.MakeFile(u"a.txt")}));
    ASSERT_EQ(ListView_GetItemCount(form->GridFile), 5);
    std::filesystem::remove(test::Fs(gone));
    RunAndWait();
    EXPECT_EQ(Cell(0, 3), dir.Path());

    const HMENU menu = form->MakeFilterMenu();
    ASSERT_NE(menu, nullptr);
    std::vector<std::u16string> choices;
    for (int item = 0; item < ::GetMenuItemCount(menu); ++item) {
        wchar_t text[128] = {};
        ::GetMenuStringW(menu, static_cast<UINT>(item), text, 128, MF_BYPOSITION);
        choices.emplace_back(text, text + std::wcslen(text));
    }
    EXPECT_EQ(::GetMenuState(menu, 0, MF_BYPOSITION) & MF_CHECKED, static_cast<UINT>(MF_CHECKED));
    ::DestroyMenu(menu);
    EXPECT_EQ(choices, (std::vector<std::u16string>{u"すべて — 5 件", u"未処理のみ — 2 件", u"同名あり ! — 1 件",
                                                    u"UTF-8 以外 ? — 0 件", u"互換漢字 漢 — 0 件", u"失敗 × — 1 件",
                                                    u"リネーム済み — 1 件"}));

    ::SendMessageW(form->Handle(), WM_COMMAND, MAKEWPARAM(TFormMain::ActionFilterFirst + 5, 0), 0);
    ASSERT_EQ(ListView_GetItemCount(form->GridFile), 1);
    EXPECT_EQ(Cell(0, 1), kDecomposed + u"3");
    EXPECT_EQ(Cell(0, 0), u"\u00D7");
    EXPECT_EQ(TextOf(form->SpeedButton7), u"失敗 ×");
    EXPECT_EQ(::SendMessageW(form->SpeedButton7, BM_GETCHECK, 0, 0), BST_CHECKED);
    // The pressed switch, clicked, shows every row again.
    ::SendMessageW(form->SpeedButton7, BM_CLICK, 0, 0);
    EXPECT_EQ(ListView_GetItemCount(form->GridFile), 5);
    EXPECT_EQ(TextOf(form->SpeedButton7), u"未処理のみ");
    EXPECT_EQ(::SendMessageW(form->SpeedButton7, BM_GETCHECK, 0, 0), BST_UNCHECKED);

    // A click on the mark column's title, as the header sees it.
    const HWND titles = ListView_GetHeader(form->GridFile);
    const auto clickTitle = [&](int column) {
        RECT item{};
        Header_GetItemRect(titles, column, &item);
        const LPARAM at = MAKELPARAM(item.left + 4, (item.top + item.bottom) / 2);
        ::SendMessageW(titles, WM_LBUTTONDOWN, MK_LBUTTON, at);
        ::SendMessageW(titles, WM_LBUTTONUP, 0, at);
    };
    const auto arrow = [&](int column) {
        HDITEMW item{};
        item.mask = HDI_FORMAT;
        Header_GetItem(titles, column, &item);
        return item.fmt & (HDF_SORTUP | HDF_SORTDOWN);
    };
    clickTitle(0);
    EXPECT_EQ(form->Sort(), (GridSort{kColumnDifferent, false}));
    EXPECT_EQ(Cell(0, 0), u"\u00D7");
    EXPECT_EQ(Cell(1, 0), u"!");
    EXPECT_EQ(arrow(0), HDF_SORTUP);
    clickTitle(0);
    EXPECT_EQ(Cell(4, 0), u"\u00D7");
    EXPECT_EQ(arrow(0), HDF_SORTDOWN);
    clickTitle(0);
    EXPECT_EQ(arrow(0), 0);
    EXPECT_EQ(Cell(0, 1), kDecomposed + u"1");
    // By the new name: the twin beside the name it wants.
    clickTitle(2);
    std::vector<std::u16string> byNewName;
    for (int row = 0; row < 5; ++row)
        byNewName.push_back(Cell(row, 1));
    const auto at = [&](const std::u16string &name) {
        return std::find(byNewName.begin(), byNewName.end(), name) - byNewName.begin();
    };
    EXPECT_EQ(std::abs(at(kComposed + u"2") - at(kDecomposed + u"2")), 1);
}

// 神 U+FA19 in a name: its own mark; with 互換漢字はそのまま on, the run
// renames the rest of the name and keeps the ideograph as written.
TEST_F(WindowsForm, ACompatibilityIdeographIsShownApartAndKeptOnRequest)
{
    const std::u16string shrine = dir.MakeFile(u"\uFA19\u793E-" + kDecomposed, "shrine");
    DragAndDrop(DraggedData::Files({shrine, dir.MakeFile(kDecomposed, "plain")}));
    // The filter menu finds the 漢 row, with its count.
    const HMENU menu = form->MakeFilterMenu();
    wchar_t text[128] = {};
    ::GetMenuStringW(menu, 4, text, 128, MF_BYPOSITION);
    ::DestroyMenu(menu);
    EXPECT_EQ(std::u16string(text, text + std::wcslen(text)), u"互換漢字 漢 — 1 件");
    ::SendMessageW(form->Handle(), WM_COMMAND, MAKEWPARAM(TFormMain::ActionFilterFirst + 4, 0), 0);
    ASSERT_EQ(ListView_GetItemCount(form->GridFile), 1);
    EXPECT_EQ(Cell(0, 1), u"\uFA19\u793E-" + kDecomposed);
    EXPECT_EQ(TextOf(form->SpeedButton7), u"互換漢字 漢");
    ::SendMessageW(form->Handle(), WM_COMMAND, MAKEWPARAM(TFormMain::ActionFilterFirst, 0), 0);
    ASSERT_EQ(ListView_GetItemCount(form->GridFile), 2);
    EXPECT_EQ(Cell(0, 0), u"漢");
    EXPECT_EQ(Cell(0, 2), u"\u795E\u793E-" + kComposed);
    ::SendMessageW(form->Handle(), WM_COMMAND, MAKEWPARAM(TFormMain::ActionKeepCjkCompat, 0), 0);
    EXPECT_TRUE(form->Decoding().keepCjkCompat);
    EXPECT_EQ(Cell(0, 0), u"\u2714");
    EXPECT_EQ(Cell(0, 2), u"\uFA19\u793E-" + kComposed);
    RunAndWait();
    EXPECT_EQ(ReadFile(dir / (u"\uFA19\u793E-" + kComposed)), "shrine");
    ::SendMessageW(form->Handle(), WM_COMMAND, MAKEWPARAM(TFormMain::ActionKeepCjkCompat, 0), 0);
}

// The pointer resting on a row, in any column: the grid's tooltip follows
// the row and spells out its change and its path.
TEST_F(WindowsForm, ARowsTipFollowsThePointerInEveryColumn)
{
    const std::u16string first = dir.MakeFile(u"\u304B\u3099.txt");
    const std::u16string second = dir.MakeFile(u"e\u0301");
    DragAndDrop(DraggedData::Files({first, second}));
    const auto pointAt = [&](int row, int column) {
        RECT cell{};
        ListView_GetSubItemRect(form->GridFile, row, column, LVIR_BOUNDS, &cell);
        ::SendMessageW(form->GridFile, WM_MOUSEMOVE, 0, MAKELPARAM(cell.left + 5, (cell.top + cell.bottom) / 2));
        return TipOf(form->ToolTips, form->Handle(), reinterpret_cast<UINT_PTR>(form->GridFile));
    };
    const std::u16string hint = u"か U+304B + \u3099 U+3099 → が U+304C\n" + first;
    for (const int column : {0, 1, 2})
        EXPECT_EQ(pointAt(0, column), hint) << Escaped(pointAt(0, column)) << " column " << column;
    EXPECT_EQ(form->HoveredRow(), 0);
    EXPECT_EQ(pointAt(1, 2), u"e U+0065 + \u0301 U+0301 → é U+00E9\n" + second);
    EXPECT_EQ(form->HoveredRow(), 1);
}

// Each button's tip says what it does and its shortcut.
TEST_F(WindowsForm, ButtonTipsNameTheirShortcuts)
{
    const std::pair<HWND, std::u16string> tips[] = {
        {form->SpeedButton3, u"ファイル選択 (Ctrl+O)"},
        {form->SpeedButton4, u"フォルダー選択 (Ctrl+Shift+O)"},
        {form->SpeedButton1, u"リネーム開始 (Ctrl+R)"},
        {form->SpeedButton2, u"ファイル一覧クリア (Ctrl+Shift+Del)"},
        {form->SpeedButton6, u"中止 (Esc)"},
        {form->SpeedButton7, u"まだリネームされていない項目だけを表示します (Ctrl+P)"},
    };
    for (const auto &[button, tip] : tips)
        EXPECT_EQ(TipOf(form->ToolTips, form->Handle(), reinterpret_cast<UINT_PTR>(button)), tip) << Escaped(tip);
    EXPECT_TRUE(TipOf(form->ToolTips, form->Handle(), reinterpret_cast<UINT_PTR>(form->SpeedButton5))
                    .ends_with(u" (Ctrl+Shift+S)"));
}

// The window's keys are the plan's, the same as the Linux window's: each
// command's key goes to its command, and no other key is taken.
TEST_F(WindowsForm, TheKeysAreThePlansKeys)
{
    const int count = ::CopyAcceleratorTableW(form->Shortcuts(), nullptr, 0);
    ASSERT_EQ(count, static_cast<int>(std::size(plan::kShortcuts)));
    std::vector<ACCEL> keys(static_cast<std::size_t>(count));
    ASSERT_EQ(::CopyAcceleratorTableW(form->Shortcuts(), keys.data(), count), count);
    std::set<std::u16string> spelt;
    for (const ACCEL &key : keys) {
        std::u16string text;
        if (key.fVirt & FCONTROL)
            text += u"Ctrl+";
        if (key.fVirt & FSHIFT)
            text += u"Shift+";
        text += key.key == VK_DELETE   ? std::u16string(u"Del")
                : key.key == VK_ESCAPE ? std::u16string(u"Esc")
                : key.key == VK_F8     ? std::u16string(u"F8")
                                       : std::u16string(1, static_cast<char16_t>(key.key));
        spelt.insert(text + u"=" + test::U16(std::to_string(key.cmd)));
    }
    const std::map<plan::Command, int> commands{
        {plan::Command::SelectFile, TFormMain::ActionSelectFile},
        {plan::Command::SelectFolder, TFormMain::ActionSelectDirectory},
        {plan::Command::RenameStart, TFormMain::ActionRenameStart},
        {plan::Command::RenameClear, TFormMain::ActionRenameClear},
        {plan::Command::RenameStop, TFormMain::ActionRenameStop},
        {plan::Command::IncludeSubfolders, TFormMain::ActionIncludeSubfolders},
        {plan::Command::PendingOnly, TFormMain::ActionShowPendingOnly},
        {plan::Command::ShowChange, TFormMain::ActionShowChange},
        {plan::Command::KeepBoth, TFormMain::ActionKeepBoth},
        {plan::Command::Undo, TFormMain::ActionUndo},
        {plan::Command::FirstFailure, TFormMain::ActionFirstFailure},
    };
    std::set<std::u16string> planned;
    for (const auto &[command, action] : commands)
        planned.insert(plan::ShortcutText(command) + u"=" + test::U16(std::to_string(action)));
    EXPECT_EQ(spelt, planned);
}

// Ctrl+I shows the selected row's hint under it, without the pointer.
TEST_F(WindowsForm, CtrlIShowsTheSelectedRowsChange)
{
    const std::u16string first = dir.MakeFile(u"plain");
    const std::u16string second = dir.MakeFile(u"e\u0301");
    DragAndDrop(DraggedData::Files({first, second}));
    ListView_SetItemState(form->GridFile, 1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    ::SendMessageW(form->Handle(), WM_COMMAND, MAKEWPARAM(TFormMain::ActionShowChange, 1), 0);
    Pump();
    EXPECT_EQ(TipOf(form->ToolTips, form->Handle(), TFormMain::kSelectedRowTip),
              u"e U+0065 + \u0301 U+0301 → é U+00E9\n" + second);
    EXPECT_TRUE(::IsWindowVisible(form->ToolTips));
    // A key in the grid puts it away.
    ::SendMessageW(form->GridFile, WM_KEYDOWN, VK_DOWN, 0);
    Pump();
    EXPECT_FALSE(::IsWindowVisible(form->ToolTips));
}

// Ctrl+K turns "keep both" on: the entry whose NFC name a twin holds takes
// a numbered name, and the twin stays.
TEST_F(WindowsForm, KeepBothGivesANumberedNameBesideTheTwin)
{
    dir.MakeFile(kComposed + u".txt", "twin");
    const std::u16string mine = dir.MakeFile(kDecomposed + u".txt", "mine");
    DragAndDrop(DraggedData::Files({mine}));
    EXPECT_EQ(Cell(0, 0), u"!");
    EXPECT_FALSE(form->KeepBoth());
    ::SendMessageW(form->Handle(), WM_COMMAND, MAKEWPARAM(TFormMain::ActionKeepBoth, 1), 0);
    EXPECT_TRUE(form->KeepBoth());
    RunAndWait();
    EXPECT_EQ(ReadFile(dir / (kComposed + u" (2).txt")), "mine");
    EXPECT_EQ(ReadFile(dir / (kComposed + u".txt")), "twin");
    EXPECT_EQ(Cell(0, 2), kComposed + u" (2).txt");
    // The log names the name it took.
    EXPECT_EQ(TextOf(form->MemoLog), u"WARNING:同じ名前 (NFC) のものが既にあるため、番号を付けた " + kComposed
                                         + u" (2).txt にしました: " + mine + u"\r\n");
}

// Two copies of one file, the NFC name's and a decomposed one: on request
// the decomposed copy goes to the Recycle Bin, and 元に戻す brings it back.
// Where the shell cannot recycle (wine has no such file operation), the
// copy stays, said in the log, and nothing else changes.
TEST_F(WindowsForm, IdenticalTwinsGoToTheRecycleBinOrStayAndSaySo)
{
    const std::u16string twin = dir.MakeFile(kComposed, "same");
    const std::u16string copy = dir.MakeFile(kDecomposed, "same");
    DragAndDrop(DraggedData::Files({copy}));
    EXPECT_EQ(Cell(0, 0), u"!");
    const int before = completedRuns;
    ::SendMessageW(form->Handle(), WM_COMMAND, MAKEWPARAM(TFormMain::ActionTrashSameTwins, 0), 0);
    PumpUntil([&] { return completedRuns > before; });
    EXPECT_EQ(ReadFile(twin), "same");
    if (platform::FactsOf(copy)) {
        EXPECT_EQ(ReadFile(copy), "same");
        EXPECT_EQ(Cell(0, 0), u"!");
        EXPECT_EQ(TextOf(form->MemoLog), u"ERROR:このファイルのあるボリュームには使えるごみ箱がありません: " + copy + u"\r\n");
        EXPECT_EQ(TextOf(form->LabelSummary), u"ごみ箱へ 0 件移しました。1 件は移しませんでした");
        std::cout << "[ NOTE     ] this shell cannot move files to the Recycle Bin; the copy stayed\n";
        return;
    }
    EXPECT_EQ(Cell(0, 0), u"捨");
    EXPECT_EQ(TextOf(form->LabelSummary), u"ごみ箱へ 1 件移しました。0 件は移しませんでした");
    const int undone = completedRuns;
    ::SendMessageW(form->Handle(), WM_COMMAND, MAKEWPARAM(TFormMain::ActionUndo, 0), 0);
    PumpUntil([&] { return completedRuns > undone; });
    EXPECT_EQ(ReadFile(copy), "same");
    EXPECT_EQ(Cell(0, 0), u"!");
}

// Ctrl+Z after a run, on real files: every name it changed goes back.
TEST_F(WindowsForm, CtrlZTakesTheLastRunBack)
{
    const std::u16string folder = dir.MakeDir(u"d" + kDecomposed);
    const std::u16string inner = dir.MakeFile(u"d" + kDecomposed + u"\\" + kDecomposed, "inner");
    DragAndDrop(DraggedData::Files({inner, folder}));
    RunAndWait();
    EXPECT_EQ(ReadFile(dir / (u"d" + kComposed + u"\\" + kComposed)), "inner");
    const int before = completedRuns;
    ::SendMessageW(form->Handle(), WM_COMMAND, MAKEWPARAM(TFormMain::ActionUndo, 1), 0);
    PumpUntil([&] { return completedRuns > before; });
    EXPECT_EQ(ReadFile(inner), "inner");
    EXPECT_EQ(Names(dir.Path()), std::vector<std::u16string>{u"d" + kDecomposed});
    EXPECT_EQ(TextOf(form->LabelSummary), u"元に戻しました: 2 件、0 件は戻せませんでした");
    EXPECT_EQ(Cell(0, 0), u"\u2714");
}

// Ctrl+Z again after an undo: the run before goes back too, newest first,
// until no run is left to undo.
TEST_F(WindowsForm, CtrlZAgainTakesTheRunsBackNewestFirst)
{
    const std::u16string first = dir.MakeFile(kDecomposed + u"1", "one");
    const std::u16string second = dir.MakeFile(kDecomposed + u"2", "two");
    int reads = 0;
    form->HistoryRead = [&] { ++reads; };
    DragAndDrop(DraggedData::Files({first}));
    RunAndWait();
    Click(form->SpeedButton2);
    DragAndDrop(DraggedData::Files({second}));
    RunAndWait();
    for (const std::u16string &back : {second, first}) {
        ASSERT_TRUE(form->CanUndo());
        reads = 0;
        const int before = completedRuns;
        ::SendMessageW(form->Handle(), WM_COMMAND, MAKEWPARAM(TFormMain::ActionUndo, 1), 0);
        PumpUntil([&] { return completedRuns > before; });
        EXPECT_TRUE(platform::FactsOf(back).has_value()) << Escaped(back);
        EXPECT_EQ(TextOf(form->LabelSummary), u"元に戻しました: 1 件、0 件は戻せませんでした");
        // Offered again, or not, once the journals have been read since.
        PumpUntil([&] { return reads > 0; });
    }
    EXPECT_FALSE(form->CanUndo());
    EXPECT_EQ(ReadFile(first), "one");
    EXPECT_EQ(ReadFile(second), "two");
    EXPECT_EQ(Names(dir.Path()), (std::vector<std::u16string>{kDecomposed + u"1", kDecomposed + u"2"}));
}

// 「実行の履歴…」 lists both runs, newest first, by the window; the older
// one chosen goes back, and the newer one's rename stays.
TEST_F(WindowsForm, TheHistoryListsTheRunsAndUndoesTheOneChosen)
{
    const std::u16string first = dir.MakeFile(kDecomposed + u"1", "one");
    const std::u16string second = dir.MakeFile(kDecomposed + u"2", "two");
    DragAndDrop(DraggedData::Files({first}));
    RunAndWait();
    Click(form->SpeedButton2);
    DragAndDrop(DraggedData::Files({second}));
    RunAndWait();
    int reads = 0;
    form->HistoryRead = [&] { ++reads; };
    TFormHistory *dialog = form->OpenHistory();
    ASSERT_NE(dialog, nullptr);
    PumpUntil([&] { return reads > 0; });
    const HWND list = dialog->Item(TFormHistory::RunList);
    ASSERT_EQ(ListView_GetItemCount(list), 2);
    const auto cell = [list](int row, int column) {
        wchar_t text[512] = {};
        ListView_GetItemText(list, row, column, text, 512);
        return std::u16string(text, text + std::wcslen(text));
    };
    for (int row = 0; row < 2; ++row) {
        EXPECT_EQ(cell(row, kHistoryBy), u"ウィンドウ");
        EXPECT_EQ(cell(row, kHistoryRoots), dir.Path());
        EXPECT_EQ(cell(row, kHistoryCounts), u"1 件リネーム、0 件失敗 (全 1 件)");
        EXPECT_EQ(cell(row, kHistoryState), u"完了");
    }
    const HWND undo = dialog->Item(TFormHistory::UndoRun);
    EXPECT_FALSE(::IsWindowEnabled(undo));
    ListView_SetItemState(list, 1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    ASSERT_TRUE(::IsWindowEnabled(undo));
    const int before = completedRuns;
    ::SendMessageW(dialog->Handle(), WM_COMMAND, MAKEWPARAM(TFormHistory::UndoRun, BN_CLICKED),
                   reinterpret_cast<LPARAM>(undo));
    PumpUntil([&] { return completedRuns > before; });
    EXPECT_EQ(ReadFile(first), "one");
    EXPECT_EQ(ReadFile(dir / (kComposed + u"2")), "two");
    EXPECT_FALSE(platform::FactsOf(second).has_value());
}

// What the user set is there at the next start.
TEST_F(WindowsForm, SettingsAreKeptBetweenStarts)
{
    ::SendMessageW(form->SpeedButton5, BM_CLICK, 0, 0);
    ::SendMessageW(form->Handle(), WM_COMMAND, MAKEWPARAM(TFormMain::ActionKeepBoth, 1), 0);
    RECT client{};
    ::GetClientRect(form->Handle(), &client);
    const int dpi = static_cast<int>(::GetDpiForWindow(form->Handle()));
    const int splitterMiddle = client.bottom - ::MulDiv(110 + 4, dpi, 96);
    ::SendMessageW(form->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, splitterMiddle));
    ::SendMessageW(form->Handle(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(10, splitterMiddle - ::MulDiv(40, dpi, 96)));
    ::SendMessageW(form->Handle(), WM_LBUTTONUP, 0, 0);
    const int logHeight = form->LogPanelHeight();
    EXPECT_EQ(logHeight, 150);
    ::SendMessageW(form->Handle(), WM_CLOSE, 0, 0);
    ASSERT_FALSE(form->IsOpen());

    const auto again = TFormMain::Create(::GetModuleHandleW(nullptr));
    again->QuitOnDestroy = false;
    EXPECT_EQ(::SendMessageW(again->SpeedButton5, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(::SendMessageW(again->SpeedButton7, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_TRUE(again->KeepBoth());
    EXPECT_EQ(again->LogPanelHeight(), logHeight);
}

// Another thread plays the user of a file or folder dialog: it waits for the
// dialog, notes what its name box offers, types `typed` there (unless it is
// empty) and presses the dialog's OK button.
class DialogUser {
public:
    explicit DialogUser(std::wstring typed)
        : thread_([this, typed = std::move(typed)] {
              for (int attempt = 0; attempt < 300; ++attempt) {
                  HWND dialog = nullptr;
                  ::EnumWindows(
                      [](HWND window, LPARAM found) -> BOOL {
                          wchar_t name[16] = {};
                          ::GetClassNameW(window, name, 16);
                          if (!::IsWindowVisible(window) || std::wcscmp(name, L"#32770") != 0)
                              return TRUE;
                          *reinterpret_cast<HWND *>(found) = window;
                          return FALSE;
                      },
                      reinterpret_cast<LPARAM>(&dialog));
                  const HWND edit = dialog ? ::FindWindowExW(dialog, nullptr, L"Edit", nullptr) : nullptr;
                  if (edit && ::GetDlgItem(dialog, IDOK)) {
                      wchar_t offered[MAX_PATH] = {};
                      ::SendMessageW(edit, WM_GETTEXT, MAX_PATH, reinterpret_cast<LPARAM>(offered));
                      offered_ = offered;
                      if (!typed.empty())
                          ::SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(typed.c_str()));
                      ::PostMessageW(::GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
                      return;
                  }
                  ::Sleep(50);  // the dialog comes up in its own time
              }
          })
    {
    }
    ~DialogUser()
    {
        if (thread_.joinable())
            thread_.join();
    }
    DialogUser(const DialogUser &) = delete;
    DialogUser &operator=(const DialogUser &) = delete;
    // What the name box held when the dialog came up.
    std::wstring Offered()
    {
        if (thread_.joinable())
            thread_.join();
        return offered_;
    }

private:
    std::wstring offered_;
    std::thread thread_;
};

std::wstring WideOf(const std::u16string &text)
{
    return std::wstring(text.begin(), text.end());
}

TEST_F(WindowsForm, TheFileDialogAddsTheChosenFileAndOffersItAgain)
{
    const std::u16string file = dir.MakeFile(kDecomposed + u".txt");
    {
        DialogUser user(WideOf(file));
        Click(form->SpeedButton3);
        EXPECT_EQ(user.Offered(), L"");
    }
    ASSERT_EQ(form->Entries().Count(), 1);
    EXPECT_EQ(form->Entries().Items(0).SourceName(), file);
    {
        DialogUser user(L"");
        Click(form->SpeedButton3);
        EXPECT_EQ(user.Offered(), WideOf(kDecomposed + u".txt"));
    }
    // The same file chosen again is the same row.
    ASSERT_EQ(form->Entries().Count(), 1);
    EXPECT_EQ(Cell(0, 2), kComposed + u".txt");
}

TEST_F(WindowsForm, TheFolderDialogAddsTheChosenFolder)
{
    const std::u16string folder = dir.MakeDir(kDecomposed);
    DialogUser user(WideOf(folder));
    Click(form->SpeedButton4);
    (void)user.Offered();
    ASSERT_EQ(form->Entries().Count(), 1);
    EXPECT_EQ(form->Entries().Items(0).SourceName(), folder);
}

// A folder whose own name needs no change, chosen with サブフォルダー off,
// is listed by itself: the strip and the row's tip say that nothing inside
// was looked at and point to サブフォルダー; turning it on walks the folder.
TEST_F(WindowsForm, ARightFolderListedAlonePointsToSubfolders)
{
    const std::u16string folder = dir.MakeDir(u"plain");
    dir.MakeFile(u"plain\\" + kDecomposed + u".txt", "inside");
    DialogUser user(WideOf(folder));
    Click(form->SpeedButton4);
    (void)user.Offered();
    ASSERT_EQ(ListView_GetItemCount(form->GridFile), 1);
    EXPECT_EQ(TextOf(form->LabelSummary), u"「plain」の名前は変更不要です。サブフォルダーがオフなので中は調べていません。"
                                          u"中の名前も揃えるには「サブフォルダー」をオンにしてください");
    RECT cell{};
    ListView_GetSubItemRect(form->GridFile, 0, 1, LVIR_BOUNDS, &cell);
    ::SendMessageW(form->GridFile, WM_MOUSEMOVE, 0, MAKELPARAM(cell.left + 5, (cell.top + cell.bottom) / 2));
    EXPECT_EQ(TipOf(form->ToolTips, form->Handle(), reinterpret_cast<UINT_PTR>(form->GridFile)),
              u"名前は既に NFC です。サブフォルダーがオフなので、このフォルダーの中は調べていません "
              u"(中の名前も揃えるには「サブフォルダー」をオンにします)\n" + folder);
    ::SendMessageW(form->SpeedButton5, BM_CLICK, 0, 0);
    PumpUntil([&] { return completedRuns == 1; });
    EXPECT_EQ(ListView_GetItemCount(form->GridFile), 2);
}

// The remembered choices that act on a run are shown beside the tool bar,
// at the next start too: nothing remembered acts unseen.
TEST_F(WindowsForm, RememberedChoicesAreShownBesideTheToolBar)
{
    EXPECT_EQ(TextOf(form->LabelChoices), u"");
    ::SendMessageW(form->Handle(), WM_COMMAND, MAKEWPARAM(TFormMain::ActionKeepBoth, 0), 0);
    EXPECT_EQ(TextOf(form->LabelChoices), u"記憶している設定: 両方残す");
    ::SendMessageW(form->Handle(), WM_COMMAND, MAKEWPARAM(TFormMain::ActionEncodingFirst + 2, 0), 0);
    ::SendMessageW(form->Handle(), WM_COMMAND, MAKEWPARAM(TFormMain::ActionKeepCjkCompat, 0), 0);
    const std::u16string shown = u"記憶している設定: 両方残す、文字コード Shift_JIS (cp932)、互換漢字はそのまま";
    EXPECT_EQ(TextOf(form->LabelChoices), shown);
    EXPECT_TRUE(::IsWindowVisible(form->LabelChoices));
    RECT label{};
    ::GetWindowRect(form->LabelChoices, &label);
    EXPECT_GT(label.right - label.left, 0);
    ::SendMessageW(form->Handle(), WM_CLOSE, 0, 0);
    ASSERT_FALSE(form->IsOpen());
    const auto again = TFormMain::Create(::GetModuleHandleW(nullptr));
    again->QuitOnDestroy = false;
    EXPECT_EQ(TextOf(again->LabelChoices), shown);
}

TEST_F(WindowsForm, EscStopsARunAfterTheEntryInHand)
{
    std::vector<std::u16string> paths;
    for (int i = 0; i < 50; ++i)
        paths.push_back(dir.MakeFile(kDecomposed + std::u16string(u"-") + test::U16(std::to_string(i))));
    DragAndDrop(DraggedData::Files(paths));
    Click(form->SpeedButton1);
    ASSERT_TRUE(::IsWindowVisible(form->SpeedButton6));
    // The key as the message loop meets it, through the window's shortcuts.
    MSG escape{form->GridFile, WM_KEYDOWN, VK_ESCAPE, 0, 0, {}};
    EXPECT_TRUE(::TranslateAcceleratorW(form->Handle(), form->Shortcuts(), &escape));
    PumpUntil([&] { return completedRuns == 1; });
    int pending = 0;
    for (int i = 0; i < form->Entries().Count(); ++i)
        pending += form->Entries().Items(i).IsDifferent() ? 1 : 0;
    // The worker waits for the window after each entry, so at most the
    // first was done before the stop.
    EXPECT_GE(pending, 49);
    EXPECT_TRUE(::IsWindowVisible(form->SpeedButton1));
    EXPECT_FALSE(::IsWindowVisible(form->SpeedButton6));
}

TEST_F(WindowsForm, AThreadThatCannotStartIsReportedAndLeavesTheWindowAsItWas)
{
    std::vector<std::u16string> reports;
    const ScopedErrorBoxHandler box([&](HWND, const std::u16string &message) { reports.push_back(message); });
    const ScopedThreadStarter failing([](std::function<void()>) -> std::thread {
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    });
    DragAndDrop(DraggedData::Files({dir.MakeFile(kDecomposed)}));
    Click(form->SpeedButton1);
    ASSERT_EQ(reports.size(), 1U);
    EXPECT_FALSE(reports[0].empty());
    EXPECT_FALSE(form->IsRunning());
    EXPECT_TRUE(::IsWindowEnabled(form->SpeedButton1));
    EXPECT_TRUE(::IsWindowVisible(form->SpeedButton1));
    EXPECT_FALSE(::IsWindowVisible(form->ProgressBar1));
    EXPECT_TRUE(form->Entries().Items(0).IsDifferent());
}

// Moved to a monitor of twice the DPI: every size doubles, the log panel
// keeps its height in 96-DPI pixels.
TEST_F(WindowsForm, AChangeOfMonitorScalesTheLayout)
{
    const HWND window = form->Handle();
    const int dpi = static_cast<int>(::GetDpiForWindow(window));
    const int markBefore = ListView_GetColumnWidth(form->GridFile, 0);
    RECT frame{};
    ::GetWindowRect(window, &frame);
    RECT suggested{frame.left, frame.top, frame.left + 2 * (frame.right - frame.left),
                   frame.top + 2 * (frame.bottom - frame.top)};
    ::SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(2 * dpi, 2 * dpi), reinterpret_cast<LPARAM>(&suggested));
    EXPECT_EQ(ListView_GetColumnWidth(form->GridFile, 0), 2 * markBefore);
    RECT button{};
    ::GetWindowRect(form->SpeedButton1, &button);
    EXPECT_EQ(button.bottom - button.top, ::MulDiv(40, 2 * dpi, 96));
    RECT memo{};
    ::GetWindowRect(form->MemoLog, &memo);
    EXPECT_EQ(memo.bottom - memo.top, ::MulDiv(110, 2 * dpi, 96));
    EXPECT_EQ(form->LogPanelHeight(), 110);
}

// How many separate stretches of the mark's colour a cell shows, painted
// as the list view paints it (through its parent's custom draw) into a
// bitmap of its own; the letters drawn over a mark do not cut it.
int MarkedStretches(HWND grid, int row, int column)
{
    RECT client{};
    ::GetClientRect(grid, &client);
    const HDC screen = ::GetDC(grid);
    const HDC dc = ::CreateCompatibleDC(screen);
    const HBITMAP bitmap = ::CreateCompatibleBitmap(screen, client.right, client.bottom);
    const HGDIOBJ old = ::SelectObject(dc, bitmap);
    ::SendMessageW(grid, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT | PRF_ERASEBKGND);
    RECT cell{};
    ListView_GetSubItemRect(grid, row, column, LVIR_LABEL, &cell);
    int stretches = 0;
    bool inside = false;
    for (int x = cell.left; x < cell.right; ++x) {
        bool marked = false;
        for (int y = cell.top; y < cell.bottom && !marked; ++y)
            marked = ::GetPixel(dc, x, y) == RGB(255, 222, 159);
        stretches += marked && !inside ? 1 : 0;
        inside = marked;
    }
    ::SelectObject(dc, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
    ::ReleaseDC(grid, screen);
    return stretches;
}

// Each change has a mark of its own in both name columns: names with one,
// two and three changes apart (ロゴ_バージョン with ゴ and ジ decomposed
// shows two marks, not one over "ゴ_バージ").
TEST_F(WindowsForm, EachChangeHasAMarkOfItsOwn)
{
    const std::u16string one = dir.MakeFile(u"\u30ED\u30B4_\u30D0\u30FC\u30B7\u3099\u30E7\u30F3", "1");
    const std::u16string two = dir.MakeFile(u"\u30ED\u30B3\u3099_\u30D0\u30FC\u30B7\u3099\u30E7\u30F3", "2");
    const std::u16string three = dir.MakeFile(u"Tie\u0302\u0301ng Vie\u0323\u0302t \uD55C\u1100\u1161", "3");
    DragAndDrop(DraggedData::Files({one, two, three}));
    ASSERT_EQ(ListView_GetItemCount(form->GridFile), 3);
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(MarkedStretches(form->GridFile, row, 1), row + 1) << row;
        EXPECT_EQ(MarkedStretches(form->GridFile, row, 2), row + 1) << row;
    }
    EXPECT_EQ(MarkedStretches(form->GridFile, 0, 3), 0);
}

} // namespace
} // namespace velmora
