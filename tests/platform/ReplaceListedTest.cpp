// Putting a new file in place of the one listed, as a zip repair and its undo
// do: the name goes to the new file only while it still names the listed
// object, and nothing else in the folder is written over or left behind.

#include "platform/ArchiveFiles.h"
#include "support/Messages.h"
#include "support/TempDir.h"
#include "support/Utf.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmora {
namespace {

using test::Names;
using test::ReadFile;
using test::TempDir;

platform::ObjectIdentity IdentityAt(const std::u16string &path)
{
    const platform::FileReader reader(path);
    EXPECT_TRUE(reader.Opened()) << "cannot open the file listed";
    return reader.Identity();
}

TEST(ReplaceListed, TheNewFileTakesTheNameAndTheOldOneLivesOnOnlyUnderItsOtherName)
{
    const TempDir dir;
    const std::u16string archive = dir.MakeFile(u"a.zip", "old bytes");
    const std::u16string made = dir.MakeFile(u"new.tmp", "new bytes");
    const platform::ObjectIdentity listed = IdentityAt(archive);
    ASSERT_TRUE(platform::KeepUnder(archive, dir / u".a.zip.kept").Empty());

    const platform::Message failure = platform::ReplaceListed(made, archive, listed);

    EXPECT_TRUE(failure.Empty()) << test::ToUtf8(test::Spelled(failure));
    EXPECT_EQ(ReadFile(archive), "new bytes");
    EXPECT_EQ(ReadFile(dir / u".a.zip.kept"), "old bytes");
    EXPECT_EQ(Names(dir.Path()), (std::vector<std::u16string>{u".a.zip.kept", u"a.zip"}));
}

// Another program saved a file of its own under the name after the listing:
// that file keeps its name and its bytes, and so does ours.
TEST(ReplaceListed, ANameThatHoldsAnotherFileByNowIsLeftAsItIs)
{
    const TempDir dir;
    const std::u16string archive = dir.MakeFile(u"a.zip", "old bytes");
    const std::u16string made = dir.MakeFile(u"new.tmp", "new bytes");
    const platform::ObjectIdentity listed = IdentityAt(archive);
    ASSERT_TRUE(platform::KeepUnder(archive, dir / u".a.zip.kept").Empty());
    ASSERT_TRUE(platform::RemoveOwnFile(archive, listed).Empty());
    dir.MakeFile(u"a.zip", "their bytes");

    const platform::Message failure = platform::ReplaceListed(made, archive, listed);

    EXPECT_FALSE(failure.Empty());
    EXPECT_EQ(ReadFile(archive), "their bytes");
    EXPECT_EQ(ReadFile(made), "new bytes");
    EXPECT_EQ(ReadFile(dir / u".a.zip.kept"), "old bytes");
    EXPECT_EQ(Names(dir.Path()), (std::vector<std::u16string>{u".a.zip.kept", u"a.zip", u"new.tmp"}));
}

TEST(ReplaceListed, ANameThatIsGoneIsAFailureAndTheNewFileStays)
{
    const TempDir dir;
    const std::u16string archive = dir.MakeFile(u"a.zip", "old bytes");
    const std::u16string made = dir.MakeFile(u"new.tmp", "new bytes");
    const platform::ObjectIdentity listed = IdentityAt(archive);
    ASSERT_TRUE(platform::RemoveOwnFile(archive, listed).Empty());

    EXPECT_FALSE(platform::ReplaceListed(made, archive, listed).Empty());
    EXPECT_EQ(Names(dir.Path()), std::vector<std::u16string>{u"new.tmp"});
}

} // namespace
} // namespace velmora
