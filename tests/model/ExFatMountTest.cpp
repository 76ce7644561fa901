// Renames on exFAT through FUSE, as on a stick from a Mac or Windows: the
// file system makes neither a no-replace rename nor hard links, so a file
// moves onto an empty file of ours that claims its new name, and nothing
// but that claim may ever be replaced.

#include "model/Model.h"
#include "platform/Exceptions.h"
#include "platform/FileSystemEncoding.h"
#include "platform/posix/SystemCalls.h"
#include "support/Entries.h"
#include "support/ExFatMount.h"
#include "support/TempDir.h"
#include "support/Utf.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace velmora {
namespace {

using test::kComposed;
using test::kDecomposed;
using test::Names;
using test::ReadFile;
using test::RenameError;
using platform::MessageId;
using platform::Said;

class ExFatMountTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir.MakeDir(u"mnt");
        mount = std::make_unique<test::ExFatMount>(dir / u"stick.img", dir / u"mnt");
        if (!mount->Mounted())
            GTEST_SKIP() << "no exFAT mount here: " << mount->Why();
        // The precondition of every test below: neither way of refusing to replace is there.
        const std::string probe = test::Fs(dir.MakeFile(u"mnt/probe", "p")).string();
        errno = 0;
        const bool noFlag = ::renameat2(AT_FDCWD, probe.c_str(), AT_FDCWD, (probe + "2").c_str(), RENAME_NOREPLACE) != 0
                            && errno == EINVAL;
        const bool noLinks = ::link(probe.c_str(), (probe + "3").c_str()) != 0;
        std::filesystem::remove(probe);
        if (!noFlag || !noLinks)
            GTEST_SKIP() << "this exFAT mount makes links or takes RENAME_NOREPLACE";
    }
    void TearDown() override { mount.reset(); }

    std::u16string mnt(const std::u16string &relative) const { return dir / (u"mnt/" + relative); }

    test::TempDir dir;
    std::unique_ptr<test::ExFatMount> mount;
};

TEST_F(ExFatMountTest, FileAndFolderAreRenamedAndNothingElseIsLeft)
{
    dir.MakeFile(u"mnt/" + kDecomposed, "file");
    dir.MakeFile(u"mnt/d" + kDecomposed + u"/inner", "inner");
    auto file = TRenameFile::Create(mnt(kDecomposed));
    auto folder = TRenameFile::Create(mnt(u"d" + kDecomposed));
    EXPECT_EQ(RenameError(*file), u"");
    EXPECT_EQ(RenameError(*folder), u"");
    EXPECT_FALSE(file->IsDifferent());
    EXPECT_EQ(Names(dir / u"mnt"), (std::vector<std::u16string>{u"d" + kComposed, kComposed}));
    EXPECT_EQ(ReadFile(mnt(kComposed)), "file");
    EXPECT_EQ(ReadFile(mnt(u"d" + kComposed + u"/inner")), "inner");
}

TEST_F(ExFatMountTest, ATakenNameIsNeverReplaced)
{
    dir.MakeFile(u"mnt/" + kDecomposed, "source");
    dir.MakeFile(u"mnt/" + kComposed, "occupant");
    auto entry = TRenameFile::Create(mnt(kDecomposed));
    EXPECT_EQ(RenameError(*entry), TwinSaid(MessageId::TwinFileExists, mnt(kComposed)));
    EXPECT_TRUE(entry->IsDifferent());
    EXPECT_EQ(ReadFile(mnt(kDecomposed)), "source");
    EXPECT_EQ(ReadFile(mnt(kComposed)), "occupant");
}

// Another program saves its own file at the new name once our empty claim
// is there: the check just before the move sees that the claim is no longer
// ours, and neither file is touched.
TEST_F(ExFatMountTest, AClaimTakenOverByAnotherProgramIsKept)
{
    dir.MakeFile(u"mnt/" + kDecomposed, "source");
    auto entry = TRenameFile::Create(mnt(kDecomposed));
    platform::SystemCalls calls = platform::RealSystemCalls();
    bool claimed = false;
    calls.openat = [&, real = calls.openat](int folder, const char *name, int flags, mode_t mode) {
        const int fd = real(folder, name, flags, mode);
        claimed = claimed || ((flags & O_CREAT) != 0 && platform::ToFileSystemPath(kComposed) == name);
        return fd;
    };
    calls.close = [&, real = calls.close](int fd) {
        const int result = real(fd);
        if (claimed) {
            claimed = false;
            dir.MakeFile(u"mnt/theirs.tmp", "theirs");
            std::filesystem::rename(test::Fs(mnt(u"theirs.tmp")), test::Fs(mnt(kComposed)));
        }
        return result;
    };
    {
        platform::ScopedSystemCalls seam(calls);
        EXPECT_EQ(RenameError(*entry), TwinSaid(MessageId::TwinFileExists, mnt(kComposed)));
    }
    EXPECT_EQ(ReadFile(mnt(kDecomposed)), "source");
    EXPECT_EQ(ReadFile(mnt(kComposed)), "theirs");
    EXPECT_EQ(Names(dir / u"mnt"), (std::vector<std::u16string>{kDecomposed, kComposed}));
}

} // namespace
} // namespace velmora
