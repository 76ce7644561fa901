// Renames on exFAT through FUSE, as on a stick from a Mac or Windows: the
// file system makes neither a no-replace rename nor hard links, so a file
// moves onto an empty file of ours that claims its new name, and nothing
// but that claim may ever be replaced.

#include "model/Journal.h"
#include "model/JournalRecovery.h"
#include "model/Model.h"
#include "model/RenameFileList.h"
#include "platform/Exceptions.h"
#include "platform/FileSystemEncoding.h"
#include "platform/posix/SystemCalls.h"
#include "support/Entries.h"
#include "support/ExFatMount.h"
#include "support/TempDir.h"
#include "support/Utf.h"
#include "support/WholeRun.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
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

// A run on the stick, then the stick taken out and put back: exFAT through
// FUSE numbers its objects anew at each mount, so the identities the run
// recorded may now be other objects'. The undo confirms each file by its
// name and fingerprint, and the folder by a file of the run inside it, and
// takes them back; a file the user put in a renamed one's place meanwhile
// (the same name, other contents) is named and left where it is.
TEST_F(ExFatMountTest, AnUndoAfterTheStickWasPutBackMovesOnlyWhatItConfirms)
{
    dir.MakeFile(u"mnt/a" + kDecomposed, "a");
    dir.MakeFile(u"mnt/b" + kDecomposed, "b");
    dir.MakeFile(u"mnt/f" + kDecomposed + u"/x" + kDecomposed, "x");
    TRenameFileList list;
    for (const std::u16string &name : {u"mnt/f" + kDecomposed + u"/x" + kDecomposed, u"mnt/a" + kDecomposed,
                                      u"mnt/b" + kDecomposed, u"mnt/f" + kDecomposed})
        list.Add(TRenameFile::Chosen(dir / name));
    auto journal = RunJournal::Begin(dir.MakeDir(u"journals"), list.Count());
    ASSERT_TRUE(journal);
    EXPECT_EQ(test::RunWholly(list, TwinChoice::Skip, journal.get()).renamed, 4);
    const std::u16string path = journal->Path();
    journal.reset();
    ASSERT_EQ(ReadFile(mnt(u"f" + kComposed + u"/x" + kComposed)), "x");
    // The user replaces one renamed file by another of the same name.
    std::filesystem::remove(test::Fs(mnt(u"b" + kComposed)));
    dir.MakeFile(u"mnt/b" + kComposed, "the user's own");
    ASSERT_TRUE(mount->Remount()) << "the stick could not be put back";

    const JournalRecord record = ReadJournal(path);
    ASSERT_EQ(record.entries.size(), 4U);
    EXPECT_FALSE(record.entries[0].numbersKept) << "exFAT through FUSE keeps no object numbers across mounts";
    const std::atomic<bool> noStop{false};
    const std::vector<RecoveryOutcome> outcomes = UndoRun(record, noStop);
    EXPECT_EQ(ReadFile(mnt(u"a" + kDecomposed)), "a");
    EXPECT_EQ(ReadFile(mnt(u"f" + kDecomposed + u"/x" + kDecomposed)), "x");
    EXPECT_EQ(ReadFile(mnt(u"b" + kComposed)), "the user's own");
    EXPECT_FALSE(test::Exists(mnt(u"b" + kDecomposed)));
    EXPECT_EQ(Names(dir / u"mnt"), (std::vector<std::u16string>{u"a" + kDecomposed, u"b" + kComposed, u"f" + kDecomposed}));
    const auto failed = std::count_if(outcomes.begin(), outcomes.end(), [](const RecoveryOutcome &o) { return o.failed; });
    EXPECT_EQ(failed, 1) << "the replaced file is named";
}

// What a run renamed on the stick, undone without taking it out: an empty
// folder and a chain folder → folder → file, besides a lone file, all go
// back, each found by what the run recorded of it (the numbers this mount
// gave it), not by a name alone. Taken out and put back before the undo,
// the chain is still confirmed from the file at its end, and the empty
// folder, which nothing confirms now, is named and left, the run open.
TEST_F(ExFatMountTest, FoldersAndChainsOfFoldersGoBackOnTheSameMountAndAfter)
{
    for (const bool putBack : {false, true}) {
        SCOPED_TRACE(putBack ? "the stick put back before the undo" : "the same mount");
        const std::u16string chain = u"a" + kDecomposed + u"/b" + kDecomposed + u"/c" + kDecomposed;
        dir.MakeDir(u"mnt/e" + kDecomposed);
        dir.MakeFile(u"mnt/" + chain, "end of the chain");
        dir.MakeFile(u"mnt/f" + kDecomposed, "lone");
        TRenameFileList list;
        for (const std::u16string &name : {chain, u"a" + kDecomposed + u"/b" + kDecomposed, u"a" + kDecomposed,
                                          u"e" + kDecomposed, u"f" + kDecomposed})
            list.Add(TRenameFile::Chosen(mnt(name)));
        const std::u16string journals = dir.MakeDir(putBack ? u"journals-put-back" : u"journals");
        auto journal = RunJournal::Begin(journals, list.Count());
        ASSERT_TRUE(journal);
        ASSERT_EQ(test::RunWholly(list, TwinChoice::Skip, journal.get()).renamed, 5);
        const std::u16string path = journal->Path();
        journal.reset();
        ASSERT_EQ(Names(dir / u"mnt"),
                  (std::vector<std::u16string>{u"a" + kComposed, u"e" + kComposed, u"f" + kComposed}));
        if (putBack) {
            ASSERT_TRUE(mount->Remount()) << "the stick could not be put back";
        }

        const std::atomic<bool> noStop{false};
        const std::vector<RecoveryOutcome> outcomes = UndoRun(ReadJournal(path), noStop);
        EXPECT_EQ(ReadFile(mnt(chain)), "end of the chain");
        EXPECT_EQ(ReadFile(mnt(u"f" + kDecomposed)), "lone");
        std::vector<std::u16string> failed;
        for (const RecoveryOutcome &outcome : outcomes) {
            if (outcome.failed) {
                failed.push_back(outcome.from);
                EXPECT_EQ(outcome.message, Said(MessageId::NotConfirmed));
            }
        }
        if (!putBack) {
            EXPECT_EQ(Names(dir / u"mnt"),
                      (std::vector<std::u16string>{u"a" + kDecomposed, u"e" + kDecomposed, u"f" + kDecomposed}));
            EXPECT_TRUE(failed.empty());
            EXPECT_TRUE(ReadJournal(path).resolved);
        } else {
            EXPECT_EQ(Names(dir / u"mnt"),
                      (std::vector<std::u16string>{u"a" + kDecomposed, u"e" + kComposed, u"f" + kDecomposed}));
            EXPECT_EQ(failed, std::vector<std::u16string>{mnt(u"e" + kComposed)});
            EXPECT_FALSE(ReadJournal(path).resolved) << "the run stays open to be tried again";
        }
        for (const std::u16string &name : Names(dir / u"mnt"))
            std::filesystem::remove_all(test::Fs(dir / (u"mnt/" + name)));
    }
}

} // namespace
} // namespace velmora
