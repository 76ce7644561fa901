// Zip archives dropped on the Windows window under wine: listed in the
// archives' window beside their right names, repaired in place and taken
// back, driven by the windows' own messages. Every wait is for what the
// window tells, never a sleep.

#include "DraggedData.h"
#include "MessagePump.h"
#include "app/windows/TFormArchive.h"
#include "app/windows/UnitFormMain.h"
#include "archive/ZipArchive.h"
#include "platform/JournalFiles.h"
#include "support/Entries.h"
#include "support/TempDir.h"
#include "support/Utf.h"
#include "support/ZipBuilder.h"
#include "support/ZipSamples.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <cstring>

namespace velmora {
namespace {

using test::Pump;
using test::PumpUntil;

using test::BuildZip;
using test::kComposedGa;
using test::kDecomposedGa;
using test::kMitsumoriCp932;
using test::kShiryo;
using test::kShiryoCp932;
using test::DraggedData;
using test::Names;
using test::TempDir;
using test::U16;


// The tests rely on the order of these four entries: 0 is the folder, 1 the file with the
// decomposed name, 2 the ASCII folder and 3 the fork beside the file. Rows of the list and entries
// read back are addressed by these indices, so a new entry belongs at the end, and the counts of 4
// and 3 have to follow it.
std::string FinderZip()
{
    return BuildZip({
                        {.name = kShiryo + "/", .data = {}, .externalAttributes = 040755U << 16},
                        {.name = kShiryo + "/" + kDecomposedGa + ".txt", .data = "contents"},
                        {.name = "__MACOSX/", .data = {}},
                        {.name = "__MACOSX/._" + kDecomposedGa + ".txt", .data = "fork"},
                    })
        .bytes;
}

// The text is copied unit by unit, which keeps it whole because wchar_t is 16 bits wide on
// Windows. A control without text gives an empty string.
std::u16string TextOf(HWND control)
{
    const int length = ::GetWindowTextLengthW(control);
    // GetWindowTextLengthW leaves out the terminating null, but GetWindowTextW writes one, hence
    // one unit more here and the resize back afterwards.
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    ::GetWindowTextW(control, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(length));
    return std::u16string(text.begin(), text.end());
}

class WindowsArchives : public ::testing::Test {
protected:
    // The registry key is deleted before the window is created, so that nothing an earlier test
    // stored there is present when it starts.
    void SetUp() override
    {
        ::RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Velmora");
        form = TFormMain::Create(::GetModuleHandleW(nullptr));
        // The tests share one thread and its message queue. A WM_QUIT left by one test's window
        // would make GetMessageW return 0 in the next test and end its waits before their
        // condition holds.
        form->QuitOnDestroy = false;
        // These are counters, not flags, so that a test can note the value before an action and
        // wait until it has grown, however often the same work was done before.
        form->RenameRunCompleted = [this] { ++completedRuns; };
        form->ArchiveWorkDone = [this] { ++archiveWork; };
        form->HistoryRead = [this] { ++historyReads; };
        ::ShowWindow(form->Handle(), SW_SHOWNORMAL);
        Pump();
    }

    // Calls the drop target in the order OLE does, DragEnter and then Drop, without a real mouse.
    // It runs only the messages already waiting, so the reading of an archive may still be going
    // on when it returns; WaitForListing waits for that.
    void Drop(const std::vector<std::u16string> &paths)
    {
        IDataObject *data = DraggedData::Files(paths);
        IDropTarget *target = form->DropTargetOfWindow();
        DWORD entered = DROPEFFECT_COPY;
        target->DragEnter(data, MK_LBUTTON, POINTL{100, 100}, &entered);
        DWORD dropped = DROPEFFECT_COPY;
        // The key state is 0 here because the left button, held down in DragEnter, has been let go
        // by the time of a drop.
        target->Drop(data, 0, POINTL{100, 100}, &dropped);
        data->Release();
        Pump();
    }

    // Clicks a control of the archives' window and waits for the work it began.
    void Click(TFormArchive::Control control)
    {
        // Noted before the click: work that ended while the message was still being handled would
        // otherwise already be in the count, and the wait below would not end.
        const int before = archiveWork;
        const HWND button = form->Archives()->Item(control);
        // The WM_COMMAND below goes straight to the window and would arrive even for a disabled
        // button, which a user could not press. A failed ASSERT leaves this helper only, not the
        // test that called it.
        ASSERT_TRUE(::IsWindowEnabled(button));
        ::SendMessageW(form->Archives()->Handle(), WM_COMMAND, MAKEWPARAM(control, BN_CLICKED),
                       reinterpret_cast<LPARAM>(button));
        PumpUntil([&] { return archiveWork > before; });
    }

    // The number is the total of finished works since SetUp, not how many more to wait for; 1
    // therefore means the first listing of a test.
    void WaitForListing(int works)
    {
        PumpUntil([&] { return archiveWork >= works; });
        ASSERT_NE(form->Archives(), nullptr);
    }

    // Rows count from 0, and the column's enumerator is used directly as the list's subitem index.
    // Text beyond 511 characters would be cut off.
    std::u16string Cell(int row, ArchiveColumn column)
    {
        wchar_t text[512] = {};
        ListView_GetItemText(form->Archives()->Item(TFormArchive::GridArchive), row, static_cast<int>(column), text,
                             512);
        return std::u16string(text, text + std::wcslen(text));
    }

    int Rows() { return ListView_GetItemCount(form->Archives()->Item(TFormArchive::GridArchive)); }

    // A file that cannot be read or parsed is recorded as a failure and gives an empty directory.
    // Callers therefore assert the number of entries before they index into them.
    archive::ZipDirectory ReadBack(const std::u16string &path)
    {
        const std::optional<std::string> bytes = platform::ReadWholeFile(path, 1U << 20);
        EXPECT_TRUE(bytes);
        const std::string held = bytes.value_or("");
        archive::MemorySource source(held);
        archive::ZipRead read = archive::ReadZip(source);
        EXPECT_TRUE(read.directory);
        return read.directory ? std::move(*read.directory) : archive::ZipDirectory{};
    }

    // Members are destroyed in reverse order, so being declared before the form keeps the folder
    // object alive until the window is gone.
    TempDir dir;
    std::unique_ptr<TFormMain> form;
    int completedRuns = 0;
    int archiveWork = 0;
    int historyReads = 0;
};

TEST_F(WindowsArchives, ADroppedZipIsListedRepairedAndTakenBackByTheWindowsUndo)
{
    const std::string original = FinderZip();
    const std::u16string path = dir.MakeFile(u"見積.zip", original);
    Drop({path});
    // The archive's own name on the window's list, its entries in the archives' window.
    EXPECT_EQ(ListView_GetItemCount(form->GridFile), 1);
    WaitForListing(1);
    EXPECT_TRUE(::IsWindowVisible(form->Archives()->Handle()));
    ASSERT_EQ(Rows(), 4);
    EXPECT_EQ(Cell(1, ArchiveColumn::Name), U16(kDecomposedGa + ".txt"));
    EXPECT_EQ(Cell(1, ArchiveColumn::NewName), u"が.txt");
    EXPECT_EQ(Cell(1, ArchiveColumn::Folder), u"見積.zip \u203A 資料/");
    EXPECT_EQ(Cell(1, ArchiveColumn::Mark), u"\u2714");
    // The 22 is the length of the expected beginning in UTF-16 units; whatever the label says
    // after it is not compared. Three names are to be repaired out of four entries, as "__MACOSX/"
    // is plain ASCII.
    EXPECT_EQ(TextOf(form->Archives()->Item(TFormArchive::LabelStatus)).substr(0, 22),
              u"ZIP ファイル 1 個: 直す名前 3 件");
    EXPECT_EQ(TextOf(form->Archives()->Item(TFormArchive::ButtonRepair)), u"実行");

    const int readsBefore = historyReads;
    Click(TFormArchive::ButtonRepair);
    EXPECT_NE(TextOf(form->Archives()->Item(TFormArchive::MemoArchiveLog)).find(u"3 件の名前を直しました"),
              std::u16string::npos)
        << test::ToUtf8(TextOf(form->Archives()->Item(TFormArchive::MemoArchiveLog)));
    const archive::ZipDirectory repaired = ReadBack(path);
    ASSERT_EQ(repaired.entries.size(), 4U);
    EXPECT_EQ(repaired.entries[1].name, kShiryo + "/" + kComposedGa + ".txt");
    EXPECT_NE(repaired.entries[1].flags & archive::kFlagUtf8, 0);
    // The folder's name was composed already, so the flag is the only thing the repair had to
    // change in it.
    EXPECT_NE(repaired.entries[0].flags & archive::kFlagUtf8, 0);
    EXPECT_EQ(repaired.entries[2].flags & archive::kFlagUtf8, 0);  // ASCII: left as it was
    EXPECT_FALSE(::IsWindowEnabled(form->Archives()->Item(TFormArchive::ButtonRepair)));

    // The window's 元に戻す takes back the newest run: this repair.
    PumpUntil([&] { return historyReads > readsBefore && form->CanUndo(); });
    const int before = completedRuns;
    ::SendMessageW(form->Handle(), WM_COMMAND, MAKEWPARAM(TFormMain::ActionUndo, 1), 0);
    PumpUntil([&] { return completedRuns > before; });
    // Compared byte for byte with the archive as it was made. A file that could not be read gives
    // an empty optional, which is unequal too.
    EXPECT_EQ(platform::ReadWholeFile(path, 1U << 20), original);
    // The archive is alone in the folder again: neither the repair nor its undo has left another
    // file beside it.
    EXPECT_EQ(Names(dir.Path()), std::vector<std::u16string>{u"見積.zip"});
}

TEST_F(WindowsArchives, TheArchivesOwnUndoAndTheFinderExtrasLeftOut)
{
    const std::string original = FinderZip();
    const std::u16string path = dir.MakeFile(u"finder.zip", original);
    ::SendMessageW(form->Handle(), WM_COMMAND, MAKEWPARAM(TFormMain::ActionArchives, 0), 0);
    ASSERT_NE(form->Archives(), nullptr);
    EXPECT_TRUE(::IsWindowVisible(form->Archives()->Handle()));
    EXPECT_EQ(Rows(), 0);
    Drop({path});
    WaitForListing(1);
    ASSERT_EQ(Rows(), 4);

    ::SendMessageW(form->Archives()->Item(TFormArchive::CheckDropMac), BM_SETCHECK, BST_CHECKED, 0);
    ::SendMessageW(form->Archives()->Handle(), WM_COMMAND, MAKEWPARAM(TFormArchive::CheckDropMac, BN_CLICKED),
                   reinterpret_cast<LPARAM>(form->Archives()->Item(TFormArchive::CheckDropMac)));
    // BM_SETCHECK does not notify the parent, so BN_CLICKED was sent by hand. SendMessageW returns
    // once it is handled, and the mark is expected to have changed by then, without a wait.
    EXPECT_EQ(Cell(3, ArchiveColumn::Mark), u"除");
    Click(TFormArchive::ButtonRepair);
    const archive::ZipDirectory repaired = ReadBack(path);
    // Four entries less "__MACOSX/" and the fork inside it leave the folder and its file.
    ASSERT_EQ(repaired.entries.size(), 2U);
    EXPECT_EQ(repaired.entries[1].name, kShiryo + "/" + kComposedGa + ".txt");
    EXPECT_EQ(Rows(), 2);

    Click(TFormArchive::ButtonUndo);
    // The undo has to bring back the entries left out as well as the old names, so the whole file
    // is compared.
    EXPECT_EQ(platform::ReadWholeFile(path, 1U << 20), original);
    EXPECT_EQ(Rows(), 4);
    EXPECT_FALSE(::IsWindowEnabled(form->Archives()->Item(TFormArchive::ButtonUndo)));
    EXPECT_EQ(Names(dir.Path()), std::vector<std::u16string>{u"finder.zip"});
}

TEST_F(WindowsArchives, ExtractedWithTheRightNamesAndTakenBackByTheWindowsUndo)
{
    const std::string original = FinderZip();
    const std::u16string path = dir.MakeFile(u"見積.zip", original);
    Drop({path});
    WaitForListing(1);
    EXPECT_EQ(TextOf(form->Archives()->Item(TFormArchive::ButtonExtract)), u"名前を直して展開");
    ::SendMessageW(form->Archives()->Item(TFormArchive::CheckDropMac), BM_SETCHECK, BST_CHECKED, 0);
    ::SendMessageW(form->Archives()->Handle(), WM_COMMAND, MAKEWPARAM(TFormArchive::CheckDropMac, BN_CLICKED),
                   reinterpret_cast<LPARAM>(form->Archives()->Item(TFormArchive::CheckDropMac)));
    // Taken before the click, so that the wait further down sees a reading of the history that
    // came after the extraction and not an earlier one.
    const int readsBefore = historyReads;
    Click(TFormArchive::ButtonExtract);
    // Beside the archive, named after it, every name NFC; the archive as it was.
    EXPECT_EQ(Names(dir.Path()), (std::vector<std::u16string>{u"見積", u"見積.zip"}));
    EXPECT_EQ(platform::ReadWholeFile(dir / u"見積\\資料\\が.txt", 1U << 20), "contents");
    EXPECT_EQ(platform::ReadWholeFile(path, 1U << 20), original);
    // One is counted although a folder was made too: the only file left once the Finder's extras
    // are out is "が.txt".
    EXPECT_NE(TextOf(form->Archives()->Item(TFormArchive::MemoArchiveLog)).find(u"に展開しました (1 件)"),
              std::u16string::npos)
        << test::ToUtf8(TextOf(form->Archives()->Item(TFormArchive::MemoArchiveLog)));

    // The window's 元に戻す removes what the extraction made, and only that.
    PumpUntil([&] { return historyReads > readsBefore && form->CanUndo(); });
    const int before = completedRuns;
    ::SendMessageW(form->Handle(), WM_COMMAND, MAKEWPARAM(TFormMain::ActionUndo, 1), 0);
    PumpUntil([&] { return completedRuns > before; });
    EXPECT_EQ(Names(dir.Path()), std::vector<std::u16string>{u"見積.zip"});
    EXPECT_EQ(platform::ReadWholeFile(path, 1U << 20), original);
}

TEST_F(WindowsArchives, TheEncodingChosenReadsTheNamesAgain)
{
    const std::u16string path = dir.MakeFile(
        u"windows.zip", BuildZip({
                                     {.name = kMitsumoriCp932 + "/" + kShiryoCp932 + ".txt", .data = "estimate",
                                      .madeBy = 0x0014, .externalAttributes = 0x20},
                                 })
                            .bytes);
    Drop({path});
    WaitForListing(1);
    ASSERT_EQ(Rows(), 1);
    // These bytes are not valid UTF-8, so the name column shows each as \xNN, while the new name
    // and the folder are already shown as decoded.
    EXPECT_EQ(Cell(0, ArchiveColumn::Name), u"\\x8E\\x91\\x97\\xBF.txt");
    EXPECT_EQ(Cell(0, ArchiveColumn::NewName), u"資料.txt");
    EXPECT_EQ(Cell(0, ArchiveColumn::Folder), u"windows.zip \u203A 見積/");
    EXPECT_NE(TextOf(form->Archives()->Item(TFormArchive::LabelStatus)).find(u"windows.zip の名前は Shift_JIS"),
              std::u16string::npos);

    const HWND encoding = form->Archives()->Item(TFormArchive::ComboEncoding);
    EXPECT_EQ(::SendMessageW(encoding, CB_GETCURSEL, 0, 0), 0);
    const LRESULT eucJp = ::SendMessageW(encoding, CB_FINDSTRING, static_cast<WPARAM>(-1),
                                         reinterpret_cast<LPARAM>(L"EUC-JP"));
    // CB_FINDSTRING gives -1 when nothing matches, and 0 is the choice selected at the start; a
    // greater index proves that EUC-JP is listed and is a different choice.
    ASSERT_GT(eucJp, 0);
    // CB_SETCURSEL sends no CBN_SELCHANGE of its own, so the window is told by hand, as it would
    // be after a user's choice.
    const auto choose = [&](LRESULT index) {
        ::SendMessageW(encoding, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
        ::SendMessageW(form->Archives()->Handle(), WM_COMMAND, MAKEWPARAM(TFormArchive::ComboEncoding, CBN_SELCHANGE),
                       reinterpret_cast<LPARAM>(encoding));
    };
    choose(eucJp);
    EXPECT_NE(Cell(0, ArchiveColumn::NewName), u"資料.txt");
    // Going back to the first choice must give the first result again, which works only if the
    // names are read from the archive's own bytes and not from the EUC-JP reading.
    choose(0);
    EXPECT_EQ(Cell(0, ArchiveColumn::NewName), u"資料.txt");
}

} // namespace
} // namespace velmora
