// The archives' session both windows share, with a view that records what
// it is told and a hand-over the test drains itself, on real zip files in
// a temp folder, each test with journals of its own.

#include "app/common/ArchiveSession.h"
#include "archive/ZipArchive.h"
#include "platform/JournalFiles.h"
#include "platform/PathRules.h"
#include "support/Messages.h"
#include "support/Program.h"
#include "support/QueuedCaller.h"
#include "support/TempDir.h"
#include "support/Utf.h"
#include "support/ZipBuilder.h"
#include "support/ZipSamples.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace velmora {
namespace {

using test::BuildZip;
using test::kComposedGa;
using test::kDecomposedGa;
using test::kMitsumoriCp932;
using test::kShiryo;
using test::kShiryoCp932;
using test::Names;
using test::U16;

// The session reports to this view, and the tests then read what was recorded. Repeated reports
// are handled in two ways: row count, progress and status keep the latest value, while the log and
// the working flags grow in the order they came. `completed` rises by one for each finished piece
// of work and is what the fixture waits on.
class RecordingView final : public ArchiveView {
public:
    void ShowArchiveRows(int count) override { rows = count; }
    void ShowArchiveWorking(bool on) override { working.push_back(on); }
    void ShowArchiveProgress(int value, int all) override
    {
        // A negative `all` leaves the last total standing, so a report can move the value alone.
        // `total` starts at -1, which tells "no total reported yet" from a real total.
        done = value;
        if (all >= 0)
            total = all;
    }
    void AppendArchiveLog(const std::u16string &line) override { log.push_back(line); }
    void ShowArchiveStatus(const std::u16string &text) override { status = text; }
    void ArchiveWorkDone() override { ++completed; }

    int rows = 0;
    std::vector<bool> working;
    int done = 0;
    int total = -1;
    std::vector<std::u16string> log;
    std::u16string status;
    int completed = 0;
};


// The order of the entries is part of the contract, because the tests address them by row: 0 the
// folder, 1 the file with the decomposed name, 2 the plain ASCII file, 3 and 4 the Finder's own
// entries. Inserting an entry anywhere but at the end shifts those rows, and any insertion changes
// the expected counts.
std::string FinderZip()
{
    return BuildZip({
                        {.name = kShiryo + "/", .data = {}, .externalAttributes = 040755U << 16},
                        {.name = kShiryo + "/" + kDecomposedGa + ".txt", .data = "contents"},
                        {.name = "readme.txt", .data = "plain"},
                        {.name = "__MACOSX/", .data = {}},
                        {.name = "__MACOSX/" + kShiryo + "/._" + kDecomposedGa + ".txt", .data = "resource fork"},
                    },
                    "made on a Mac")
        .bytes;
}

// The order of the members matters, since they are built from top to bottom and destroyed in
// reverse. The environment variable points at the temporary state folder before the session exists
// and is restored after the session is gone. The session comes last because it is handed `caller`,
// `view` and `texts`, which must outlive it.
class ArchiveSessionTest : public ::testing::Test {
protected:
    test::TempDir state;
    // Kept as a member because the environment guard below is given a pointer into this string.
    const std::string stateText = test::ToUtf8(state.Path());
#ifdef _WIN32
    const test::ScopedEnvironment ownJournals{{"LOCALAPPDATA", stateText.c_str()}};
#else
    const test::ScopedEnvironment ownJournals{{"XDG_STATE_HOME", stateText.c_str()}};
#endif

    // `count` is the total since the fixture was built, not the number of further completions: a
    // test that opens, repairs and undoes waits for 1, then 2, then 3. Work is reported through
    // the queued caller, so its results show up while this drains.
    bool WaitForWork(int count) { return caller.DrainUntil([&] { return view.completed >= count; }); }

    // The archive on the disk, read back: its entries' names and flags.
    archive::ZipDirectory ReadBack(const std::u16string &path)
    {
        // The read is capped at 1 GiB. The checks here are EXPECT rather than ASSERT because
        // gtest's ASSERT macros return without a value and cannot be used in a function that
        // returns one.
        const std::optional<std::string> bytes = platform::ReadWholeFile(path, 1U << 30);
        EXPECT_TRUE(bytes);
        archive::MemorySource source(*bytes);
        archive::ZipRead read = archive::ReadZip(source);
        EXPECT_TRUE(read.directory);
        // A failed parse yields an empty directory, so the caller's check of the entry count fails
        // instead of a missing value being read.
        return read.directory ? std::move(*read.directory) : archive::ZipDirectory{};
    }

    std::vector<std::u16string> Column(ArchiveColumn column) const
    {
        // The cells are asked of the session itself, as the view is told no more than the number
        // of rows. The index into the result is the row number.
        std::vector<std::u16string> cells;
        for (int row = 0; row < session.RowCount(); ++row)
            cells.push_back(session.Cell(row, column));
        return cells;
    }

    test::TempDir dir;
    test::QueuedCaller caller;
    RecordingView view;
    // The expected texts are a message's key with its arguments, such as `ZipRepaired(path, 3)`,
    // so the tests pin which message was chosen and with what numbers, not a translated wording.
    test::SpellingCatalogue texts;
    ArchiveSession session{caller, view, texts};
};

TEST_F(ArchiveSessionTest, ListsEachEntryBesideItsRightNameAndWhereItIs)
{
    const std::u16string path = dir.MakeFile(u"finder.zip", FinderZip());
    session.Open({path});
    // The session counts as working until its completion has been drained, so this holds however
    // fast the reading is.
    EXPECT_TRUE(session.Working());
    ASSERT_TRUE(WaitForWork(1));
    EXPECT_FALSE(session.Working());
    // ASSERT, because the lines after it index rows 1 and 2 directly.
    ASSERT_EQ(view.rows, 5);
    EXPECT_EQ(Column(ArchiveColumn::Name)[1], U16(kDecomposedGa + ".txt"));
    EXPECT_EQ(Column(ArchiveColumn::NewName)[1], U16(kComposedGa + ".txt"));
    // The folder's spelling comes out as it went in, yet the summary below still counts it among
    // the three changes.
    EXPECT_EQ(Column(ArchiveColumn::NewName)[0], U16(kShiryo + "/"));
    // The location is the archive's file name followed by the parent folder inside it; an entry at
    // the top level, such as row 2, shows the archive's name alone.
    EXPECT_EQ(Column(ArchiveColumn::Folder)[1], U16("finder.zip \u203A " + kShiryo + "/"));
    EXPECT_EQ(Column(ArchiveColumn::Folder)[2], u"finder.zip");
    EXPECT_EQ(session.StateAt(1), ArchiveRowState::Changes);
    EXPECT_EQ(session.StateAt(2), ArchiveRowState::Unchanged);
    EXPECT_EQ(Column(ArchiveColumn::Mark)[1], u"\u2714");
    EXPECT_EQ(Column(ArchiveColumn::Mark)[2], u"");
    EXPECT_TRUE(session.AnyMacMetadata());
    // Changes: the folder, the file, and the Finder's copy of its name.
    EXPECT_EQ(view.status, u"ArchiveSummary(1, 3, 0, 0, 0)");
    EXPECT_TRUE(session.CanRepair());
    EXPECT_FALSE(session.CanUndo());

    // The Finder's entries left out, when asked: marked so, and counted.
    session.SetDropMacMetadata(true);
    EXPECT_EQ(session.StateAt(3), ArchiveRowState::Dropped);
    EXPECT_EQ(session.StateAt(4), ArchiveRowState::Dropped);
    EXPECT_EQ(Column(ArchiveColumn::Mark)[4], u"ArchiveMarkDropped");
    // Leaving out rows 3 and 4 makes the last number 2. The changes fall from 3 to 2, because the
    // Finder's copy in row 4 was one of them and `__MACOSX/` in row 3 was not.
    EXPECT_EQ(view.status, u"ArchiveSummary(1, 2, 0, 0, 2)");

    // A second opening of the same archive lists it once.
    session.Open({path});
    // No work is started for a path already listed, so there is no second completion to wait for.
    EXPECT_FALSE(session.Working());
    EXPECT_EQ(session.Paths().size(), 1U);
}

TEST_F(ArchiveSessionTest, RepairsInPlaceJournaledAndUndoGivesTheOriginalBack)
{
    const std::string original = FinderZip();
    const std::u16string path = dir.MakeFile(u"finder.zip", original);
    session.Open({path});
    ASSERT_TRUE(WaitForWork(1));
    session.Repair();
    EXPECT_TRUE(session.Working());
    // Progress counts archives, not entries: one archive with five entries gives a total of 1.
    EXPECT_EQ(view.total, 1);
    ASSERT_TRUE(WaitForWork(2));
    EXPECT_EQ(view.done, 1);
    ASSERT_EQ(view.log.size(), 1U) << test::ToUtf8(view.log.back());
    EXPECT_EQ(view.log[0], u"ZipRepaired(" + path + u", 3)");

    // Every name NFC UTF-8 with the flag, the bytes of each entry as they were.
    const archive::ZipDirectory repaired = ReadBack(path);
    ASSERT_EQ(repaired.entries.size(), 5U);
    EXPECT_EQ(repaired.entries[1].name, kShiryo + "/" + kComposedGa + ".txt");
    for (const archive::ZipEntry &entry : repaired.entries) {
        // The flag is expected exactly where a name has a byte of 0x80 or above, so `readme.txt`
        // must come out without it. The cast is needed because `char` may be signed: such bytes
        // would then be negative and pass as ASCII.
        const bool ascii = std::all_of(entry.name.begin(), entry.name.end(),
                                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        EXPECT_EQ((entry.flags & archive::kFlagUtf8) != 0, !ascii) << entry.name;
    }
    EXPECT_EQ(repaired.comment, "made on a Mac");
#ifndef _WIN32
    if (std::filesystem::exists("/usr/bin/python3")) {
        // Python's zipfile serves as an independent reader. `testzip` checks every entry's CRC and
        // returns None when all match; a failed assert ends the script with a non-zero status.
        // Only names carrying the UTF-8 flag (0x800) are printed, so finding the name also proves
        // its flag.
        const test::ProgramRun check = test::RunProgram(
            u"/usr/bin/python3",
            {u"-c", u"import sys, zipfile\nz = zipfile.ZipFile(sys.argv[1])\nassert z.testzip() is None\n"
                    u"print('\\n'.join(i.filename for i in z.infolist() if i.flag_bits & 0x800))",
             path});
        EXPECT_EQ(check.status, 0) << check.err;
        EXPECT_NE(check.out.find(kShiryo + "/" + kComposedGa + ".txt\n"), std::string::npos) << check.out;
    }
#endif
    // The archive is listed again as it is now: nothing left to change.
    EXPECT_FALSE(session.CanRepair());
    EXPECT_EQ(session.Cell(1, ArchiveColumn::Name), U16(kComposedGa + ".txt"));
    ASSERT_TRUE(session.CanUndo());

    session.Undo();
    ASSERT_TRUE(WaitForWork(3));
    // The whole file is compared byte for byte with what was first written. A failed read gives an
    // empty optional, which never equals the string.
    EXPECT_EQ(platform::ReadWholeFile(path, 1U << 20), original);
    EXPECT_EQ(view.log.back(), u"ArchiveUndone(" + path + u")");
    EXPECT_FALSE(session.CanUndo());
    EXPECT_TRUE(session.CanRepair());
    // Nothing of ours is left beside it.
    std::vector<std::u16string> left;
    // The journals live in the separate state folder, so a second name here would be a working
    // file or backup left next to the archive.
    for (const auto &file : std::filesystem::directory_iterator(std::filesystem::path(test::ToUtf8(dir.Path()))))
        left.push_back(U16(file.path().filename().string()));
    EXPECT_EQ(left, std::vector<std::u16string>{u"finder.zip"});
}

TEST_F(ArchiveSessionTest, ExtractsWithTheRightNamesBesideTheArchiveAndRefusesWhatWouldLeaveIt)
{
    const std::u16string path = dir.MakeFile(
        u"finder.zip", BuildZip({
                                    {.name = kShiryo + "/", .data = {}, .externalAttributes = 040755U << 16},
                                    {.name = kShiryo + "/" + kDecomposedGa + ".txt", .data = "contents"},
                                    {.name = "../outside.txt", .data = "escape"},
                                    {.name = "__MACOSX/._" + kDecomposedGa + ".txt", .data = "fork"},
                                })
                           .bytes);
    // A folder of the archive's name is there already: the next name is taken.
    dir.MakeDir(u"finder");
    session.Open({path});
    ASSERT_TRUE(WaitForWork(1));
    session.SetDropMacMetadata(true);
    ASSERT_TRUE(session.CanExtract());
    session.Extract();
    EXPECT_TRUE(session.Working());
    ASSERT_TRUE(WaitForWork(2));
    const std::u16string target = dir / u"finder (2)";
    const std::u16string separator(1, platform::kHostSeparator);
    EXPECT_EQ(platform::ReadWholeFile(target + separator + U16(kShiryo) + separator + U16(kComposedGa + ".txt"), 1U << 20),
              "contents");
    // Neither `__MACOSX` nor the refused entry may appear in the target.
    EXPECT_EQ(Names(target), std::vector<std::u16string>{U16(kShiryo)});
    // `../outside.txt` resolved from `finder (2)` would land in this folder, so the exact listing
    // also proves that nothing was written outside the target.
    EXPECT_EQ(Names(dir.Path()), (std::vector<std::u16string>{u"finder", u"finder (2)", u"finder.zip"}));
    EXPECT_TRUE(Names(dir / u"finder").empty());
    // The entry that would leave the target is named, the summary says so.
    ASSERT_EQ(view.log.size(), 2U) << test::ToUtf8(view.log.back());
    EXPECT_EQ(view.log[0], u"ERROR:ZipUnsafeName: " + path + u" \u203A ../outside.txt");
    // The four entries account for the numbers: one file extracted, with its folder not counted,
    // one refused and one Finder entry dropped.
    EXPECT_EQ(view.log[1], u"NextSentence(NextSentence(ZipExtracted(" + path + u", " + target
                               + u", 1), ZipSomeNotExtracted(1)), ZipMacDropped(1))");
    // The archive itself is as it was.
    EXPECT_TRUE(session.CanRepair());
}

TEST_F(ArchiveSessionTest, LeavesTheFinderEntriesOutWhenAsked)
{
    const std::u16string path = dir.MakeFile(u"finder.zip", FinderZip());
    session.Open({path});
    ASSERT_TRUE(WaitForWork(1));
    session.SetDropMacMetadata(true);
    session.Repair();
    ASSERT_TRUE(WaitForWork(2));
    ASSERT_EQ(view.log.size(), 1U);
    EXPECT_EQ(view.log[0], u"NextSentence(ZipRepaired(" + path + u", 2), ZipMacDropped(2))");
    const archive::ZipDirectory repaired = ReadBack(path);
    // Five entries less the two dropped leave three, and the rest keep their order, which moves
    // `readme.txt` to index 2.
    ASSERT_EQ(repaired.entries.size(), 3U);
    EXPECT_EQ(repaired.entries[2].name, "readme.txt");
}

TEST_F(ArchiveSessionTest, ReadsAJapaneseWindowsArchiveDetectedOrAsChosen)
{
    const std::u16string path = dir.MakeFile(
        u"windows.zip", BuildZip({
                                     {.name = kMitsumoriCp932 + "/", .data = {}, .madeBy = 0x0014,
                                      .externalAttributes = 0x10},
                                     {.name = kMitsumoriCp932 + "/" + kShiryoCp932 + ".txt", .data = "estimate",
                                      .madeBy = 0x0014, .externalAttributes = 0x20},
                                 })
                            .bytes);
    session.Open({path});
    ASSERT_TRUE(WaitForWork(1));
    ASSERT_EQ(view.rows, 2);
    // The raw name as its bytes, the right one as Japanese Windows meant it.
    EXPECT_EQ(session.Cell(1, ArchiveColumn::Name), u"\\x8E\\x91\\x97\\xBF.txt");
    EXPECT_EQ(session.Cell(1, ArchiveColumn::NewName), u"資料.txt");
    EXPECT_EQ(session.Cell(1, ArchiveColumn::Folder), u"windows.zip \u203A 見積/");
    // The closing part of the message is left out of the search, so whatever follows the
    // encoding's name is not pinned here.
    EXPECT_NE(view.status.find(u"ArchiveReadIn(windows.zip, Shift_JIS"), std::u16string::npos)
        << test::ToUtf8(view.status);

    // Another encoding chosen: the names are read again in it, at once.
    NameDecoding decoding;
    decoding.mode = NameDecoding::Mode::One;
    decoding.encoding = platform::LegacyEncoding::EucJp;
    session.SetNameDecoding(decoding);
    // Choosing an encoding starts no background work, so the cells can be read without waiting.
    EXPECT_FALSE(session.Working());
    EXPECT_NE(session.Cell(1, ArchiveColumn::NewName), u"資料.txt");
    // "Not read" is no choice for an archive: its names are detected then.
    decoding.mode = NameDecoding::Mode::Refuse;
    session.SetNameDecoding(decoding);
    EXPECT_EQ(session.Decoding().mode, NameDecoding::Mode::Auto);
    EXPECT_EQ(session.Cell(1, ArchiveColumn::NewName), u"資料.txt");
}

TEST_F(ArchiveSessionTest, TwinsAreLeftOrNumberedAsChosen)
{
    // Both names compose to the same one. The first already has that spelling and the UTF-8 flag,
    // so it stays unchanged and the second becomes the twin.
    const std::u16string path = dir.MakeFile(
        u"twins.zip", BuildZip({
                                   {.name = kComposedGa + ".txt", .data = "one", .flags = archive::kFlagUtf8},
                                   {.name = kDecomposedGa + ".txt", .data = "two"},
                               })
                          .bytes);
    session.Open({path});
    ASSERT_TRUE(WaitForWork(1));
    EXPECT_EQ(session.StateAt(0), ArchiveRowState::Unchanged);
    EXPECT_EQ(session.StateAt(1), ArchiveRowState::Twin);
    EXPECT_EQ(session.Cell(1, ArchiveColumn::Mark), u"MarkConflict");
    EXPECT_EQ(session.Hint(1).substr(0, 13), u"ZipTwinEntry(");
    // The third number counts the twin. With no changes in the second, there is nothing to repair
    // until both are to be kept.
    EXPECT_EQ(view.status, u"ArchiveSummary(1, 0, 1, 0, 0)");
    EXPECT_FALSE(session.CanRepair());

    session.SetKeepBoth(true);
    EXPECT_EQ(session.StateAt(1), ArchiveRowState::Changes);
    // Just the difference is checked, so the form of the numbering can change without breaking
    // this test.
    EXPECT_NE(session.Cell(1, ArchiveColumn::NewName), session.Cell(0, ArchiveColumn::NewName));
    EXPECT_TRUE(session.CanRepair());
}

TEST_F(ArchiveSessionTest, WhatIsNoArchiveIsNamedAndNotListed)
{
    const std::u16string text = dir.MakeFile(u"notes.zip", "just some text, no zip records");
    const std::u16string good = dir.MakeFile(u"finder.zip", FinderZip());
    session.Open({text, good});
    // Both paths go in with one call and finish as one piece of work, so a single completion
    // covers the refused file and the listed one.
    ASSERT_TRUE(WaitForWork(1));
    ASSERT_EQ(view.log.size(), 1U);
    EXPECT_EQ(view.log[0], u"ERROR:ArchiveNotListed(" + text + u", ZipNotArchive)");
    EXPECT_EQ(session.Paths(), std::vector<std::u16string>{good});
    EXPECT_EQ(view.rows, 5);
}

TEST_F(ArchiveSessionTest, AnArchiveReplacedSinceListedIsLeftAsItIsNow)
{
    const std::u16string path = dir.MakeFile(u"finder.zip", FinderZip());
    session.Open({path});
    ASSERT_TRUE(WaitForWork(1));
    // Another program puts another file in its place.
    const std::string other = BuildZip({{.name = kDecomposedGa + ".txt", .data = "other"}}).bytes;
    const std::u16string replacement = dir.MakeFile(u"other.zip", other);
    // The rename puts a different file under the listed path. Its entry has a decomposed name too,
    // so it would have something to repair: finding its bytes unchanged below shows that the
    // repair was refused, not that it had nothing to do.
    std::filesystem::rename(std::filesystem::path(test::ToUtf8(replacement)),
                            std::filesystem::path(test::ToUtf8(path)));
    session.Repair();
    ASSERT_TRUE(WaitForWork(2));
    ASSERT_EQ(view.log.size(), 1U);
    EXPECT_EQ(view.log[0].substr(0, 20), u"ERROR:ZipNotRepaired");
    EXPECT_EQ(platform::ReadWholeFile(path, 1U << 20), other);
    // A refused repair leaves nothing to undo.
    EXPECT_FALSE(session.CanUndo());
}

} // namespace
} // namespace velmora
