// A path names what it named when it was listed, or nothing is done with it:
// folders swapped for links between the walk and the run or during the walk,
// files replaced, and a folder reached by a link alias, on real files.

#include "model/Model.h"
#include "model/RenameFileList.h"
#include "model/RenameRun.h"
#include "model/TreeScan.h"
#include "platform/Exceptions.h"
#include "platform/FileOperations.h"
#include "platform/FileSystemEncoding.h"
#include "platform/posix/SystemCalls.h"
#include "support/Entries.h"
#include "support/Messages.h"
#include "support/TempDir.h"
#include "support/Utf.h"

#include <gtest/gtest.h>

#include <fcntl.h>

#include <cstring>
#include <filesystem>
#include <future>

namespace velmora {
namespace {

using test::kComposed;
using test::kDecomposed;
using test::Names;
using test::ReadFile;
using test::TempDir;
using platform::MessageId;
using platform::Said;

class ListedObjectTest : public ::testing::Test {
protected:
    // tree/a/b/fé and tree/a/gé, and the same names in outside/, which is
    // no part of what the user chose.
    void MakeTrees()
    {
        for (const std::u16string root : {u"tree/a", u"outside"}) {
            dir.MakeFile(root + u"/b/f" + kDecomposed, "in " + test::Fs(root).string());
            dir.MakeFile(root + u"/g" + kDecomposed, "in " + test::Fs(root).string());
        }
    }

    ScanResult Walk()
    {
        const std::atomic<bool> stop{false};
        return TreeScan::Walk({dir / u"tree"}, stop, [](std::int64_t, std::int64_t) {});
    }

    RunSummary Run(std::vector<std::unique_ptr<TRenameFile>> entries)
    {
        for (auto &entry : entries)
            list.Add(std::move(entry));
        struct Direct final : MainThreadCaller {
            void Post(std::function<void()> procedure) override { procedure(); }
        } caller;
        std::promise<RunSummary> done;
        RenameRun run(list, caller,
                      {[](RunProgress &) {}, [this](const LogLine &line) { log.push_back(Rendered(line, test::SpellingCatalogue())); },
                       [&done](const RunSummary &summary) { done.set_value(summary); }});
        run.Start();
        return done.get_future().get();
    }

    // Nothing outside the chosen tree was renamed.
    void ExpectOutsideUntouched()
    {
        EXPECT_EQ(Names(dir / u"outside"), (std::vector<std::u16string>{u"b", u"g" + kDecomposed}));
        EXPECT_EQ(Names(dir / u"outside/b"), std::vector<std::u16string>{u"f" + kDecomposed});
    }

    TempDir dir;
    TRenameFileList list;
    std::vector<std::u16string> log;
};

// The folder is moved away and a link to another tree put in its place
// after the walk: the run renames nothing through the link, names each
// entry, and keeps its mark.
TEST_F(ListedObjectTest, FolderSwappedForALinkAfterTheWalk)
{
    MakeTrees();
    ScanResult result = Walk();
    ASSERT_EQ(result.entries.size(), 3U);  // fé, gé and the chosen folder itself
    std::filesystem::rename(test::Fs(dir / u"tree/a"), test::Fs(dir / u"tree/a.moved"));
    dir.MakeSymlink(u"tree/a", u"../outside");

    const RunSummary summary = Run(std::move(result.entries));
    EXPECT_EQ(summary.renamed, 0);
    EXPECT_EQ(summary.failed, 2);
    ExpectOutsideUntouched();
    ASSERT_EQ(log.size(), 2U);
    for (const std::u16string &line : log)
        EXPECT_TRUE(line.starts_with(u"ERROR:" + test::NameOf(MessageId::ReplacedSinceListed))) << test::Escaped(line);
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(list.Items(i).IsDifferent());
    // The user's own files, moved along with their folder, are as they were.
    EXPECT_EQ(ReadFile(dir / (u"tree/a.moved/g" + kDecomposed)), "in tree/a");
}

// The swap comes while the walk is under way, just before it opens the
// folder: the walk does not enter the link and says why.
TEST_F(ListedObjectTest, FolderSwappedForALinkDuringTheWalk)
{
    MakeTrees();
    platform::SystemCalls calls = platform::RealSystemCalls();
    bool swapped = false;
    calls.openat = [&, real = calls.openat](int folder, const char *name, int flags, mode_t mode) {
        if (!swapped && std::strcmp(name, "a") == 0 && (flags & O_DIRECTORY) != 0) {
            swapped = true;
            std::filesystem::rename(test::Fs(dir / u"tree/a"), test::Fs(dir / u"tree/a.moved"));
            dir.MakeSymlink(u"tree/a", u"../outside");
        }
        return real(folder, name, flags, mode);
    };
    ScanResult result;
    {
        platform::ScopedSystemCalls seam(calls);
        result = Walk();
    }
    ASSERT_TRUE(swapped);
    ASSERT_EQ(result.entries.size(), 1U);  // the chosen folder itself
    EXPECT_EQ(result.entries[0]->SourceName(), dir / u"tree");
    ASSERT_EQ(result.errorLines.size(), 1U);
    EXPECT_EQ(result.errorLines[0], ErrorLine(platform::Said(MessageId::FolderBecameLink), dir / u"tree/a"));
    Run(std::move(result.entries));
    ExpectOutsideUntouched();
}

// A folder above a listed entry moved away and back again in another form:
// the path still reads the same, but leads to another folder.
TEST_F(ListedObjectTest, PathLeadingToAnotherFolderIsRefused)
{
    dir.MakeFile(u"d/" + kDecomposed, "chosen");
    auto entry = TRenameFile::Create(dir / (u"d/" + kDecomposed));
    std::filesystem::rename(test::Fs(dir / u"d"), test::Fs(dir / u"d.old"));
    dir.MakeFile(u"d/" + kDecomposed, "another");
    EXPECT_EQ(test::RenameError(*entry), MessageId::ReplacedSinceListed);
    EXPECT_TRUE(entry->IsDifferent());
    EXPECT_EQ(Names(dir / u"d"), std::vector<std::u16string>{kDecomposed});
    EXPECT_EQ(Names(dir / u"d.old"), std::vector<std::u16string>{kDecomposed});
}

// Another file now has the listed name (saved over it, as editors do): it
// was never chosen and is not renamed.
TEST_F(ListedObjectTest, FileReplacedAfterItWasListedIsRefused)
{
    dir.MakeFile(kDecomposed, "listed");
    auto entry = TRenameFile::Create(dir / kDecomposed);
    dir.MakeFile(u"save.tmp", "saved later");
    std::filesystem::rename(test::Fs(dir / u"save.tmp"), test::Fs(dir / kDecomposed));
    EXPECT_EQ(test::RenameError(*entry), MessageId::ReplacedSinceListed);
    EXPECT_EQ(ReadFile(dir / kDecomposed), "saved later");
    EXPECT_FALSE(test::Exists(dir / kComposed));
}

// tree/Dé dropped, then link/Dé/fé through a link to tree: the file lies
// inside the folder as the kernel sees it, and is renamed first.
TEST_F(ListedObjectTest, ContentsReachedThroughALinkAliasComeBeforeTheFolder)
{
    dir.MakeFile(u"tree/D" + kDecomposed + u"/f" + kDecomposed, "inner");
    dir.MakeSymlink(u"link", dir / u"tree");
    std::vector<std::unique_ptr<TRenameFile>> entries;
    entries.push_back(TRenameFile::Create(dir / (u"tree/D" + kDecomposed)));
    entries.push_back(TRenameFile::Create(dir / (u"link/D" + kDecomposed + u"/f" + kDecomposed)));
    const RunSummary summary = Run(std::move(entries));
    EXPECT_EQ(summary.renamed, 2) << (log.empty() ? "" : test::Escaped(log[0]));
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(ReadFile(dir / (u"tree/D" + kComposed + u"/f" + kComposed)), "inner");
}

// A run keeps the folder it last renamed in, but takes it again only while
// the folder's path leads to it: moved away and replaced by a link to
// another folder holding the same name, it is not the folder the user chose,
// and neither copy of that name is renamed.
TEST_F(ListedObjectTest, AFolderKeptBetweenMovesIsTakenOnlyWhileItsPathLeadsToIt)
{
    const std::u16string first = dir.MakeFile(u"a/1" + kDecomposed, "first");
    const std::u16string second = dir.MakeFile(u"a/2" + kDecomposed, "second");
    const std::u16string third = dir.MakeFile(u"a/3" + kDecomposed, "third");
    dir.MakeFile(u"other/2" + kDecomposed, "other's");
    const auto listedSecond = platform::IdentityOf(second);
    const auto listedThird = platform::IdentityOf(third);
    ASSERT_TRUE(listedSecond && listedThird);

    const platform::FolderReuse folders;
    const auto listedFirst = platform::IdentityOf(first);
    EXPECT_TRUE(platform::MoveEntry(first, dir / (u"a/1" + kComposed), &*listedFirst).Empty());

    std::filesystem::rename(test::Fs(dir / u"a"), test::Fs(dir / u"moved"));
    std::filesystem::create_directory_symlink(test::Fs(dir / u"other"), test::Fs(dir / u"a"));
    EXPECT_THROW(platform::MoveEntry(second, dir / (u"a/2" + kComposed), &*listedSecond), platform::Exception);
    EXPECT_EQ(Names(dir / u"moved"), (std::vector<std::u16string>{u"1" + kComposed, u"2" + kDecomposed, u"3" + kDecomposed}));
    EXPECT_EQ(Names(dir / u"other"), std::vector<std::u16string>{u"2" + kDecomposed});

    // Back where it was: the folder is the user's again.
    std::filesystem::remove(test::Fs(dir / u"a"));
    std::filesystem::rename(test::Fs(dir / u"moved"), test::Fs(dir / u"a"));
    EXPECT_TRUE(platform::MoveEntry(third, dir / (u"a/3" + kComposed), &*listedThird).Empty());
    EXPECT_EQ(ReadFile(dir / (u"a/3" + kComposed)), "third");
}

} // namespace
} // namespace velmora
