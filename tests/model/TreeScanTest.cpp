// Whole trees on real folders: what a walk lists, in which order, and what
// a run over its list leaves on disk.

#include "model/RenameFileList.h"
#include "model/RenameRun.h"
#include "model/TreeScan.h"
#include "platform/Exceptions.h"
#include "platform/SystemErrorText.h"
#include "support/Entries.h"
#include "support/Messages.h"
#include "support/TempDir.h"
#include "support/Unprivileged.h"
#include "support/Utf.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <future>

namespace velmora {
namespace {

using test::kComposed;
using test::kDecomposed;
using test::Names;
using test::ReadFile;
using test::TempDir;

// Turns the entries into paths relative to the test folder and keeps the walk's order, so a test
// can compare whole lists or positions. The prefix must not be longer than a source name, or
// substr throws std::out_of_range.
std::vector<std::u16string> Sources(const ScanResult &result, std::size_t prefix)
{
    std::vector<std::u16string> sources;
    for (const auto &entry : result.entries)
        sources.push_back(entry->SourceName().substr(prefix));
    return sources;
}

// Walks with a stop flag that stays false and a progress callback that ignores its counts. It
// passes no name decoding, so mojibake is not repaired here; a test that needs either calls
// TreeScan::Walk itself.
ScanResult Walk(const std::vector<std::u16string> &roots)
{
    const std::atomic<bool> stop{false};
    return TreeScan::Walk(roots, stop, [](std::int64_t, std::int64_t) {});
}

class TreeScanTest : public ::testing::Test {
protected:
    // A tree as a Mac leaves it: decomposed names at every depth among NFC ones.
    //   D/ (decomposed)  D/a.txt  D/D.txt  D/sub/  D/sub/D/  D/sub/D/D.txt  D/nfc/
    void MakeTree()
    {
        dir.MakeFile(kDecomposed + u"/a.txt", "a");
        dir.MakeFile(kDecomposed + u"/" + kDecomposed + u".txt", "1");
        dir.MakeFile(kDecomposed + u"/sub/" + kDecomposed + u"/" + kDecomposed + u".txt", "3");
        dir.MakeDir(kDecomposed + u"/nfc");
    }
    // One more than the folder's length, for the separator: with a folder of 6 characters such as
    // /tmp/x, cutting 7 from /tmp/x/root/a leaves root/a.
    std::size_t Prefix() const { return dir.Path().size() + 1; }

    TempDir dir;
};

TEST_F(TreeScanTest, ListsOnlyWhatChangesDeepestFirstThenTheFolder)
{
    MakeTree();
    const ScanResult result = Walk({dir / kDecomposed});
    // The root, three folders below it and three files are examined, though only the four with a
    // decomposed last name are listed. An NFC name below a decomposed folder, like a.txt, needs no
    // entry of its own.
    EXPECT_EQ(result.examined, 7);
    EXPECT_TRUE(result.errorLines.empty());
    const std::vector<std::u16string> sources = Sources(result, Prefix());
    ASSERT_EQ(sources.size(), 4U) << ::testing::PrintToString(sources.size());
    // Whatever the system's listing order, everything comes before the
    // folder that holds it, and the root comes last.
    const auto at = [&](const std::u16string &relative) {
        // A name that is not listed yields the list's size, here 4, so a missing child cannot pass
        // for one that comes before its folder.
        return std::find(sources.begin(), sources.end(), relative) - sources.begin();
    };
    const std::u16string deep = kDecomposed + u"/sub/" + kDecomposed;
    EXPECT_LT(at(deep + u"/" + kDecomposed + u".txt"), at(deep));
    EXPECT_LT(at(deep), at(kDecomposed));
    EXPECT_LT(at(kDecomposed + u"/" + kDecomposed + u".txt"), at(kDecomposed));
    EXPECT_EQ(at(kDecomposed), 3);
}

TEST_F(TreeScanTest, ARunOverTheListLeavesEveryNameNfc)
{
    MakeTree();
    ScanResult result = Walk({dir / kDecomposed});
    TRenameFileList list;
    // The entries are moved into the list, which is why the result is not const; it is not read
    // after this.
    for (auto &entry : result.entries)
        list.Add(std::move(entry));
    std::promise<RunSummary> done;
    // Runs each procedure on the thread that posts it, so the promise is fulfilled without a
    // message loop while the test waits on its future.
    struct Direct final : MainThreadCaller {
        void Post(std::function<void()> procedure) override { procedure(); }
    } caller;
    // Declared after the list, the promise and the caller, because it refers to all three and must
    // be destroyed before them.
    RenameRun run(list, caller, {[](RunProgress &) {}, [](const LogLine &) {}, [&](const RunSummary &s) { done.set_value(s); }});
    run.Start();
    const RunSummary summary = done.get_future().get();
    EXPECT_EQ(summary.renamed, 4);
    EXPECT_EQ(summary.failed, 0);
    // Reached through two renamed folders, so this shows that the entries below a renamed folder
    // were found and kept their contents.
    EXPECT_EQ(ReadFile(dir / (kComposed + u"/sub/" + kComposed + u"/" + kComposed + u".txt")), "3");
    EXPECT_EQ(ReadFile(dir / (kComposed + u"/" + kComposed + u".txt")), "1");
    EXPECT_EQ(ReadFile(dir / (kComposed + u"/a.txt")), "a");
}

// A link is an entry of its own, renamed as itself; what it points to is
// not walked through it.
TEST_F(TreeScanTest, LinksAreListedNeverFollowed)
{
    dir.MakeFile(u"outside/" + kDecomposed, "outside");
    dir.MakeDir(u"root");
    dir.MakeSymlink(u"root/" + kDecomposed, dir / u"outside");
    // Points back at its own parent, so a walk that followed links would come round to the root
    // again.
    dir.MakeSymlink(u"root/loop", dir / u"root");
    const ScanResult result = Walk({dir / u"root"});
    // The root is listed although its own name is plain, while the loop link, just as plain, is
    // only counted. Nothing from the outside folder appears.
    EXPECT_EQ(Sources(result, Prefix()), (std::vector<std::u16string>{u"root/" + kDecomposed, u"root"}));
    EXPECT_EQ(result.examined, 3);
}

TEST_F(TreeScanTest, NamesThatAreNotUtf8AreListedWithTheirBytes)
{
    // The lone surrogate DCE9 carries the single byte E9, which is not valid UTF-8 by itself.
    dir.MakeFile(u"root/caf\xDCE9", "latin-1");
    dir.MakeFile(u"root/plain", "plain");
    const ScanResult result = Walk({dir / u"root"});
    ASSERT_EQ(result.entries.size(), 2U);
    EXPECT_EQ(result.entries[0]->SourceName(), dir / u"root/caf\xDCE9");
    EXPECT_TRUE(result.entries[0]->NameIsNotUtf8());
}

TEST_F(TreeScanTest, AFolderThatCannotBeReadIsNamedAndTheWalkGoesOn)
{
    // The walk below runs as another user, who must be able to pass through every folder down to
    // the open one. Only the locked folder, at 0700, keeps that user out.
    std::filesystem::permissions(test::Fs(dir.Path()), std::filesystem::perms(0755));
    dir.MakeFile(u"root/locked/" + kDecomposed, "hidden");
    dir.MakeFile(u"root/open/" + kDecomposed, "seen");
    std::filesystem::permissions(test::Fs(dir / u"root"), std::filesystem::perms(0755));
    std::filesystem::permissions(test::Fs(dir / u"root/open"), std::filesystem::perms(0755));
    std::filesystem::permissions(test::Fs(dir / u"root/locked"), std::filesystem::perms(0700));
    const std::u16string outcome = test::AsUnprivilegedUser([&] {
        const ScanResult result = Walk({dir / u"root"});
        // Error lines go first and sources after them, so one comparison covers both what was
        // refused and what was still listed.
        std::u16string text;
        for (const LogLine &line : result.errorLines)
            text += Rendered(line, test::SpellingCatalogue()) + u"\n";
        for (const std::u16string &source : Sources(result, Prefix()))
            text += source + u"\n";
        return text;
    });
    std::filesystem::permissions(test::Fs(dir / u"root/locked"), std::filesystem::perms(0755));
    EXPECT_EQ(outcome, u"ERROR:" + test::Spelled(platform::SystemErrorText(EACCES)) + u": " + dir / u"root/locked\n" + u"root/open/"
                           + kDecomposed + u"\nroot\n")
        << test::Escaped(outcome);
}

TEST_F(TreeScanTest, AFileOrARefusedPathAsRoot)
{
    dir.MakeFile(u"nfc.txt", "x");
    // The length of 4 keeps the null character inside the path; without it the string would end at
    // /a and be another path. The good root before it is still listed.
    const ScanResult result = Walk({dir / u"nfc.txt", std::u16string(u"/a\0b", 4)});
    EXPECT_EQ(Sources(result, Prefix()), std::vector<std::u16string>{u"nfc.txt"});
    ASSERT_EQ(result.errorLines.size(), 1U);
    EXPECT_EQ(result.errorLines[0].message, platform::MessageId::InvalidFileNameChars);
}

// With mojibake to be repaired, a walk lists the names it would repair,
// though they are NFC already (UTF-8 shown as CP1252, "cafÃ©"); without,
// it leaves them out.
TEST_F(TreeScanTest, WithMojibakeRepairedAWalkListsTheNamesItWouldRepair)
{
    // The UTF-8 bytes of é are C3 and A9, which CP1252 shows as two characters. Repair joins them
    // again into the single U+00E9 expected below.
    const std::u16string shown = u"caf\u00C3\u00A9.txt";
    dir.MakeFile(u"root/" + shown, "m");
    dir.MakeFile(u"root/plain.txt", "p");
    const std::atomic<bool> stop{false};
    NameDecoding repair;
    repair.fixMojibake = true;
    const ScanResult repaired = TreeScan::Walk({dir / u"root"}, stop, [](std::int64_t, std::int64_t) {}, repair);
    EXPECT_EQ(Sources(repaired, Prefix()), (std::vector<std::u16string>{u"root/" + shown, u"root"}));
    // Ends the test here if nothing was listed, since front() on an empty vector is undefined.
    ASSERT_FALSE(repaired.entries.empty());
    EXPECT_TRUE(repaired.entries.front()->IsDifferent());
    EXPECT_EQ(repaired.entries.front()->DestName(), dir / u"root/caf\u00E9.txt");

    // The same tree without repair: both file names are NFC, so the root alone remains.
    const ScanResult plain = Walk({dir / u"root"});
    EXPECT_EQ(Sources(plain, Prefix()), std::vector<std::u16string>{u"root"});
}

TEST_F(TreeScanTest, StoppedWalkListsNothing)
{
    MakeTree();
    // Set before the walk begins. This tree would otherwise give four entries, so the empty list
    // comes from the stop, and even the root is left out.
    const std::atomic<bool> stop{true};
    const ScanResult result = TreeScan::Walk({dir / kDecomposed}, stop, [](std::int64_t, std::int64_t) {});
    EXPECT_TRUE(result.stopped);
    EXPECT_TRUE(result.entries.empty());
}

} // namespace
} // namespace velmora
