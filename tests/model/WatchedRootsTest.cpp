// A watch's roots on real folders: a name below a root is reached from the
// root's own folder, never through a link, and nothing outside is reached.

#include "model/NameExclusions.h"
#include "model/WatchedRoots.h"
#include "model/TreeScan.h"
#include "platform/OpenFolder.h"
#include "support/TempDir.h"
#include "support/Utf.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <system_error>

namespace velmora {
namespace {

using test::TempDir;

const std::u16string kSeparator(1, platform::kHostSeparator);

// Makes a link to a folder, as the host allows; false where it cannot (a
// Windows without the right to make links).
bool LinkFolder(const std::u16string &target, const std::u16string &link)
{
    std::error_code error;
    std::filesystem::create_directory_symlink(test::Fs(target), test::Fs(link), error);
    return !error;
}

TEST(WatchedRoots, ANameBelowARootIsReachedInTheFolderThatHoldsIt)
{
    TempDir dir;
    dir.MakeFile(u"a/b/name", "x");
    WatchedRoots roots;
    roots.Add(dir.Path());
    const std::u16string path = dir.Path() + kSeparator + u"a" + kSeparator + u"b" + kSeparator + u"name";
    const std::optional<WatchedRoots::Reached> reached = roots.Reach(path);
    ASSERT_TRUE(reached);
    EXPECT_EQ(reached->name, u"name");
    EXPECT_EQ(reached->folder.Identity(), platform::OpenFolder::Open(dir / u"a/b").Identity());
    const std::optional<platform::ListedIdentity> listed = reached->Listed();
    ASSERT_TRUE(listed);
    EXPECT_EQ(listed->folder, reached->folder.Identity());
    EXPECT_EQ(listed->object, reached->folder.IdentityOf(u"name"));
    // A name not there is reached, and names nothing.
    const std::optional<WatchedRoots::Reached> none = roots.Reach(dir.Path() + kSeparator + u"missing");
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->Listed());
}

TEST(WatchedRoots, NeitherTheRootItselfNorWhatIsOutsideIsReached)
{
    TempDir dir;
    TempDir outside;
    outside.MakeFile(u"far", "x");
    WatchedRoots roots;
    roots.Add(dir.Path() + kSeparator);
    EXPECT_TRUE(roots.IsRoot(dir.Path()));
    EXPECT_FALSE(roots.Reach(dir.Path()));
    EXPECT_FALSE(roots.Reach(outside / u"far"));
    // A name that merely begins like the root is no name below it.
    EXPECT_FALSE(roots.Reach(dir.Path() + u"-twin" + kSeparator + u"x"));
    EXPECT_FALSE(roots.Reach(dir.Path() + kSeparator + u".." + kSeparator + u"x"));
}

TEST(WatchedRoots, AFolderSwappedForALinkOnTheWayIsNotFollowed)
{
    TempDir dir;
    TempDir outside;
    dir.MakeFile(u"a/name", "inside");
    outside.MakeFile(u"name", "outside");
    WatchedRoots roots;
    roots.Add(dir.Path());
    std::filesystem::rename(test::Fs(dir / u"a"), test::Fs(dir / u"a.moved"));
    if (!LinkFolder(outside.Path(), dir / u"a"))
        GTEST_SKIP() << "this system does not let the test make a link";
    EXPECT_FALSE(roots.Reach(dir.Path() + kSeparator + u"a" + kSeparator + u"name"));
    // The link itself is a name in the root, reached as such.
    const std::optional<WatchedRoots::Reached> link = roots.Reach(dir.Path() + kSeparator + u"a");
    ASSERT_TRUE(link);
    EXPECT_EQ(link->folder.Identity(), platform::OpenFolder::Open(dir.Path()).Identity());
}

TEST(WatchedRoots, ARootReplacedByAnotherFolderIsNotTheRootWatched)
{
    TempDir dir;
    const std::u16string root = dir.MakeDir(u"root");
    dir.MakeFile(u"root/name", "x");
    WatchedRoots roots;
    roots.Add(root);
    ASSERT_TRUE(roots.OpenRoot(root));
    std::filesystem::rename(test::Fs(root), test::Fs(dir / u"away"));
    dir.MakeFile(u"root/name", "another");
    EXPECT_FALSE(roots.OpenRoot(root));
    EXPECT_FALSE(roots.Reach(root + kSeparator + u"name"));
    // Taken up again, it is the folder there now.
    roots.Add(root);
    EXPECT_TRUE(roots.Reach(root + kSeparator + u"name"));
    roots.Remove(root);
    EXPECT_TRUE(roots.Empty());
}

TEST(WatchedRoots, AnExcludedNameOnTheWayLeavesOutWhatIsBelowItAtAnyDepth)
{
    TempDir dir;
    WatchedRoots roots;
    roots.Add(dir.Path());
    const NameExclusions excluded({u"@eaDir"});
    const auto below = [&dir](std::initializer_list<std::u16string_view> names) {
        std::u16string path = dir.Path();
        for (std::u16string_view name : names)
            path += kSeparator + std::u16string(name);
        return path;
    };
    EXPECT_TRUE(roots.ExcludedOnTheWay(below({u"@eaDir"}), excluded));
    EXPECT_TRUE(roots.ExcludedOnTheWay(below({u"new", u"@eaDir", u"thumb"}), excluded));
    EXPECT_TRUE(roots.ExcludedOnTheWay(below({u"new", u"@eaDir", u"deep", u"deeper", u"thumb"}), excluded));
    EXPECT_FALSE(roots.ExcludedOnTheWay(below({u"new", u"eaDir", u"thumb"}), excluded));
    EXPECT_FALSE(roots.ExcludedOnTheWay(below({u"new", u"thumb"}), NameExclusions()));
}

// The walk of a folder reached by handle lists what it holds, not itself,
// and gives each folder it enters as it opened it.
TEST(WatchedRoots, AWalkInsideAFolderListsWhatItHoldsAndEntersByHandle)
{
    TempDir dir;
    const std::u16string decomposed = u"e\u0301";
    dir.MakeFile(u"top" + decomposed + u"/inner" + decomposed + u"/f" + decomposed, "x");
    const platform::OpenFolder top = platform::OpenFolder::Open(dir / (u"top" + decomposed));
    const std::atomic<bool> stop{false};
    std::vector<platform::ObjectIdentity> entered;
    const ScanResult result = TreeScan::WalkInside(
        top, dir / (u"top" + decomposed), stop, {}, NameExclusions(),
        [&entered](const std::u16string &, const platform::OpenFolder &opened) { entered.push_back(opened.Identity()); });
    ASSERT_EQ(result.entries.size(), 2U);
    EXPECT_EQ(test::Fs(result.entries[0]->SourceName()).filename(), test::Fs(u"f" + decomposed));
    EXPECT_EQ(test::Fs(result.entries[1]->SourceName()).filename(), test::Fs(u"inner" + decomposed));
    ASSERT_EQ(entered.size(), 2U);
    EXPECT_EQ(entered[0], top.Identity());
    EXPECT_EQ(entered[1], top.Child(u"inner" + decomposed).Identity());
}

} // namespace
} // namespace velmora
