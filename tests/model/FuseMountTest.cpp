// Renames on a real FUSE mount, whose file system refuses RENAME_NOREPLACE:
// the moves that stand in for it must never replace or remove anything but
// the entry being renamed.

#include "model/Model.h"
#include "platform/Exceptions.h"
#include "platform/posix/SystemCalls.h"
#include "support/Entries.h"
#include "support/FuseMount.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdio.h>

#include <cerrno>
#include <filesystem>

namespace velmora {
namespace {

using test::Names;
using test::ReadFile;
using test::TempDir;
using platform::MessageId;
using platform::Said;

using test::kComposed;
using test::kDecomposed;
using test::RenameError;

// Gives each test a bindfs mount that mirrors the folder "backing" at "mnt". Files are made and
// renamed through the mount, while directory listings are read from "backing", so they show what
// really reached the disk.
class FuseMountTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir.MakeDir(u"backing");
        dir.MakeDir(u"mnt");
        mount = std::make_unique<test::FuseMount>(dir / u"backing", dir / u"mnt");
        if (!mount->Mounted())
            GTEST_SKIP() << "no FUSE mount here: " << mount->Why();
        // The precondition of every test below: this file system refuses the flag.
        const std::string probe = test::Fs(dir.MakeFile(u"mnt/probe", "p")).string();
        errno = 0;
        const bool refused = ::renameat2(AT_FDCWD, probe.c_str(), AT_FDCWD, (probe + "2").c_str(),
                                         RENAME_NOREPLACE) != 0 && errno == EINVAL;
        // The probe is under its first name if the rename was refused and under the second if it
        // went through, so both are removed; removing a missing file is no error. One left behind
        // would break the exact listings below.
        std::filesystem::remove(probe);
        std::filesystem::remove(probe + "2");
        if (!refused)
            GTEST_SKIP() << "this bindfs accepts RENAME_NOREPLACE; nothing to stand in for";
    }
    void TearDown() override { mount.reset(); }

    std::u16string mnt(const std::u16string &relative) const { return dir / (u"mnt/" + relative); }

    // Declared before the mount so that it is destroyed after it: the folder must not be deleted
    // while something is still mounted inside.
    TempDir dir;
    std::unique_ptr<test::FuseMount> mount;
};

TEST_F(FuseMountTest, FileIsRenamedAndNothingElseIsLeft)
{
    dir.MakeFile(u"mnt/" + kDecomposed, "file");
    auto entry = TRenameFile::Create(mnt(kDecomposed));
    EXPECT_EQ(RenameError(*entry), u"");
    EXPECT_FALSE(entry->IsDifferent());
    // The whole listing is compared, so a leftover temporary name or a second link to the file
    // fails the test too.
    EXPECT_EQ(Names(dir / u"backing"), std::vector<std::u16string>{kComposed});
    EXPECT_EQ(ReadFile(mnt(kComposed)), "file");
}

TEST_F(FuseMountTest, FolderIsRenamedWithEverythingInIt)
{
    dir.MakeFile(u"mnt/" + kDecomposed + u"/" + kDecomposed, "inner");
    auto entry = TRenameFile::Create(mnt(kDecomposed));
    EXPECT_EQ(RenameError(*entry), u"");
    EXPECT_EQ(Names(dir / u"backing"), std::vector<std::u16string>{kComposed});
    // Only the folder was given to rename, so the file inside keeps its decomposed name under the
    // folder's new one.
    EXPECT_EQ(ReadFile(mnt(kComposed + u"/" + kDecomposed)), "inner");
}

TEST_F(FuseMountTest, TakenNamesAreNeverReplaced)
{
    dir.MakeFile(u"mnt/" + kDecomposed, "source");
    dir.MakeFile(u"mnt/" + kComposed, "occupant");
    dir.MakeFile(u"mnt/d" + kDecomposed + u"/in", "folder");
    dir.MakeFile(u"mnt/d" + kComposed + u"/keep", "kept");
    auto file = TRenameFile::Create(mnt(kDecomposed));
    auto folder = TRenameFile::Create(mnt(u"d" + kDecomposed));
    EXPECT_EQ(RenameError(*file), TwinSaid(MessageId::TwinFileExists, mnt(kComposed)));
    EXPECT_EQ(RenameError(*folder), TwinSaid(MessageId::TwinFolderExists, mnt(u"d" + kComposed)));
    EXPECT_EQ(ReadFile(mnt(kDecomposed)), "source");
    EXPECT_EQ(ReadFile(mnt(kComposed)), "occupant");
    EXPECT_EQ(ReadFile(mnt(u"d" + kComposed + u"/keep")), "kept");
    EXPECT_EQ(ReadFile(mnt(u"d" + kDecomposed + u"/in")), "folder");
}

// Another program saves a new version under the old name (a new file
// renamed over it, as editors do) while Velmora moves the file: the new
// version stays, the old one gets the new name.
TEST_F(FuseMountTest, VersionSavedDuringTheMoveIsKept)
{
    dir.MakeFile(u"mnt/" + kDecomposed, "old version");
    auto entry = TRenameFile::Create(mnt(kDecomposed));
    platform::SystemCalls calls = platform::RealSystemCalls();
    // The init capture copies the real function before the assignment replaces it; calling
    // calls.linkat from inside would recurse.
    calls.linkat = [&, real = calls.linkat](int a, const char *from, int b, const char *to) {
        if (test::IsLinkToNewName(to)) {
            // The save lands just before the link to the new name is made. A link taken from the
            // old name now would carry "new version", so the checks below hold only if the move
            // already has the old file under another name.
            dir.MakeFile(u"mnt/save.tmp", "new version");
            std::filesystem::rename(test::Fs(mnt(u"save.tmp")), test::Fs(mnt(kDecomposed)));
        }
        return real(a, from, b, to);
    };
    {
        platform::ScopedSystemCalls seam(calls);
        EXPECT_EQ(RenameError(*entry), u"");
    }
    EXPECT_EQ(ReadFile(mnt(kComposed)), "old version");
    EXPECT_EQ(ReadFile(mnt(kDecomposed)), "new version");
    // Exactly two names remain: save.tmp was used up by its own rename, and the move left no
    // helper name.
    EXPECT_EQ(Names(dir / u"backing"), (std::vector<std::u16string>{kDecomposed, kComposed}));
}

} // namespace
} // namespace velmora
