// Renames on a file system that takes a name's two spellings for one name
// (a FUSE file system of our own, as ZFS with normalization=formD and
// shares served by macOS behave): the entry's own name is "taken" by the
// entry itself, and the rename goes through a fresh name of ours.

#include "model/Model.h"
#include "model/Twins.h"
#include "platform/posix/SystemCalls.h"
#include "support/Entries.h"
#include "support/FuseMount.h"
#include "support/Messages.h"
#include "support/TempDir.h"
#include "support/Utf.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdio.h>

#include <cerrno>
#include <filesystem>

namespace velmora {
namespace {

using platform::MessageId;
using test::kComposed;
using test::kDecomposed;
using test::Names;
using test::ReadFile;
using test::RenameError;
using test::TempDir;

class OneNameMountTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir.MakeDir(u"backing");
        dir.MakeDir(u"mnt");
        mount = std::make_unique<test::FuseMount>(dir / u"backing", dir / u"mnt", VELMORA_ONE_NAME_FS);
        if (!mount->Mounted())
            GTEST_SKIP() << "no FUSE mount here: " << mount->Why();
        // The precondition of every test below: both spellings are one name.
        dir.MakeFile(u"mnt/probe" + kDecomposed, "p");
        const bool oneName = test::Exists(mnt(u"probe" + kComposed));
        std::filesystem::remove(test::Fs(mnt(u"probe" + kDecomposed)));
        if (!oneName)
            GTEST_SKIP() << "the mount tells the two spellings apart";
    }
    void TearDown() override { mount.reset(); }

    std::u16string mnt(const std::u16string &relative) const { return dir / (u"mnt/" + relative); }

    TempDir dir;
    std::unique_ptr<test::FuseMount> mount;
};

TEST_F(OneNameMountTest, FileAndFolderTakeTheirNfcSpelling)
{
    dir.MakeFile(u"mnt/" + kDecomposed, "file");
    dir.MakeFile(u"mnt/d" + kDecomposed + u"/inner", "inner");
    auto file = TRenameFile::Create(mnt(kDecomposed));
    auto folder = TRenameFile::Create(mnt(u"d" + kDecomposed));
    // Its own name is no twin: the row is one to rename, not a conflict.
    EXPECT_EQ(TwinOf(*file), std::nullopt);

    EXPECT_EQ(RenameError(*file), u"");
    EXPECT_EQ(RenameError(*folder), u"");
    EXPECT_FALSE(file->IsDifferent());
    // The stored names are the NFC ones now, and nothing of ours is left.
    EXPECT_EQ(Names(dir / u"backing"), (std::vector<std::u16string>{u"d" + kComposed, kComposed}));
    EXPECT_EQ(ReadFile(dir / (u"backing/" + kComposed)), "file");
    EXPECT_EQ(ReadFile(dir / (u"backing/d" + kComposed + u"/inner")), "inner");
}

// Both spellings stored side by side (made before the folder was shared):
// the NFC one is another file, a twin, and is never replaced.
TEST_F(OneNameMountTest, ATwinStoredUnderTheNfcSpellingIsNeverReplaced)
{
    dir.MakeFile(u"backing/" + kDecomposed, "mine");
    dir.MakeFile(u"backing/" + kComposed, "twin");
    auto entry = TRenameFile::Create(mnt(kDecomposed));
    EXPECT_EQ(TwinOf(*entry), mnt(kComposed));
    EXPECT_EQ(RenameError(*entry), TwinSaid(MessageId::TwinFileExists, mnt(kComposed)));
    EXPECT_EQ(ReadFile(dir / (u"backing/" + kDecomposed)), "mine");
    EXPECT_EQ(ReadFile(dir / (u"backing/" + kComposed)), "twin");
    EXPECT_EQ(Names(dir / u"backing").size(), 2U);
}

// The second step fails: the file goes back under its old name, and the
// system's words say which step.
TEST_F(OneNameMountTest, ASecondStepThatFailsPutsTheNameBack)
{
    dir.MakeFile(u"mnt/" + kDecomposed, "file");
    auto entry = TRenameFile::Create(mnt(kDecomposed));
    platform::SystemCalls calls = platform::RealSystemCalls();
    int renames = 0;
    calls.renameat2 = [&, real = calls.renameat2](int a, const char *from, int b, const char *to, unsigned flags) {
        // The first is refused by the kernel (the name is the entry's own),
        // the second sets it aside; the third, to the new name, fails.
        if (++renames == 3) {
            errno = EIO;
            return -1;
        }
        return real(a, from, b, to, flags);
    };
    platform::Message error;
    {
        platform::ScopedSystemCalls seam(calls);
        error = RenameError(*entry);
    }
    EXPECT_EQ(error.id, MessageId::FailedAtStep) << test::Escaped(test::Spelled(error));
    EXPECT_TRUE(entry->IsDifferent());
    EXPECT_EQ(Names(dir / u"backing"), std::vector<std::u16string>{kDecomposed});
    EXPECT_EQ(ReadFile(dir / (u"backing/" + kDecomposed)), "file");
}

} // namespace
} // namespace velmora
