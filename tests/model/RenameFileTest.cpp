// Renames of real files and folders in a temporary folder.

#include "model/Model.h"
#include "platform/Exceptions.h"
#include "platform/FileSystemEncoding.h"
#include "platform/PosixPathRules.h"
#include "platform/posix/SystemCalls.h"
#include "platform/SystemErrorText.h"
#include "support/Entries.h"
#include "support/Messages.h"
#include "support/Unprivileged.h"
#include "support/TempDir.h"
#include "support/Utf.h"

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <stdio.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <utility>
#include <fstream>
#include <functional>

namespace velmora {
namespace {

using platform::Exception;
using platform::ScopedSystemCalls;
using platform::SystemCalls;
using platform::SystemErrorText;
using test::Exists;
using test::Names;
using test::ReadFile;
using test::TempDir;
using platform::MessageId;
using platform::Said;

using test::kComposed;
using test::kDecomposed;
using test::RenameError;
using test::WithoutNoReplace;

// GoogleTest builds a fresh fixture for each test, so each one starts with a temporary folder of
// its own and may check the folder's whole listing.
class RenameFileTest : public ::testing::Test {
protected:
    TempDir dir;
};

// Walks one entry through its life: pending after Create, renamed once, then settled. The other
// tests vary a step of this path.
TEST_F(RenameFileTest, RenamesADecomposedFileAndKeepsItsContent)
{
    const std::u16string source = dir.MakeFile(kDecomposed + u".txt", "payload");
    auto entry = TRenameFile::Create(source);
    // An ASSERT, because an entry with nothing to rename would make the checks that follow
    // meaningless.
    ASSERT_TRUE(entry->IsDifferent());
    EXPECT_EQ(entry->DestName(), dir / (kComposed + u".txt"));

    EXPECT_EQ(RenameError(*entry), u"");
    EXPECT_FALSE(entry->IsDifferent());
    // A successful rename settles the entry but leaves SourceName at the old path, so from here on
    // the file is found through DestName.
    EXPECT_EQ(entry->SourceName(), source);
    // The whole listing is compared, so a copy left under the old name, or a leftover working
    // name, fails the test too.
    EXPECT_EQ(Names(dir.Path()), std::vector<std::u16string>{kComposed + u".txt"});
    EXPECT_EQ(ReadFile(entry->DestName()), "payload");
}

TEST_F(RenameFileTest, SettledEntryNeverTouchesTheFileSystem)
{
    // The file already has the composed name, so the entry is settled from the start. It is made
    // before the counters are installed, so the calls needed to set it up are not counted.
    auto entry = TRenameFile::Create(dir.MakeFile(kComposed));
    SystemCalls counting = platform::RealSystemCalls();
    int calls = 0;
    // The comma expression counts the call and then yields -1, the failure result, so no real file
    // is opened or looked at while the counters are in place.
    counting.open = [&](const char *, int) { return ++calls, -1; };
    counting.fstatat = [&](int, const char *, struct stat *, int) { return ++calls, -1; };
    ScopedSystemCalls seam(counting);
    EXPECT_FALSE(entry->IsDifferent());
    // Called directly instead of through RenameError: an exception escaping here would itself fail
    // the test.
    entry->Rename();
    EXPECT_EQ(calls, 0);
}

TEST_F(RenameFileTest, RenamesAFolderButNotTheNamesInside)
{
    dir.MakeDir(kDecomposed);
    // The inner file is decomposed as well, so a rename that reached into the folder would show in
    // its listing.
    dir.MakeFile(kDecomposed + u"/" + kDecomposed + u".txt", "inner");
    auto entry = TRenameFile::Create(dir / kDecomposed);

    EXPECT_EQ(RenameError(*entry), u"");
    EXPECT_EQ(Names(dir.Path()), std::vector<std::u16string>{kComposed});
    EXPECT_EQ(Names(dir / kComposed), std::vector<std::u16string>{kDecomposed + u".txt"});
    EXPECT_EQ(ReadFile(dir / (kComposed + u"/" + kDecomposed + u".txt")), "inner");
}

TEST_F(RenameFileTest, FolderWithTrailingSlashStaysPendingWithAMessage)
{
    const std::u16string folder = dir.MakeDir(u"sub");
    auto entry = TRenameFile::Create(folder + u"/");
    // The destination loses the trailing slash. Source and destination then differ as text, which
    // keeps the entry pending, yet both name the same folder.
    EXPECT_EQ(entry->DestName(), folder);
    // Run twice to show that a failed attempt leaves the entry as it was: the second gives the
    // same message and the entry is still pending.
    for (int run = 0; run < 2; ++run) {
        // The destination is the source folder itself, so the move finds its name already taken.
        EXPECT_EQ(RenameError(*entry), MessageId::DirectoryAlreadyExists);
        EXPECT_TRUE(entry->IsDifferent());
    }
    EXPECT_TRUE(Exists(folder));
}

TEST_F(RenameFileTest, RootFolderIsRefusedAndNothingChanges)
{
    auto entry = TRenameFile::Create(u"/");
    // The root has no last name to convert, so the destination comes out empty. It still differs
    // from "/", and it is Rename that has to refuse it.
    EXPECT_EQ(entry->DestName(), u"");
    EXPECT_TRUE(entry->IsDifferent());
    EXPECT_EQ(RenameError(*entry), MessageId::InvalidPathChars);
    EXPECT_TRUE(entry->IsDifferent());
}

// What already stands at the destination, and what the move must say.
struct OccupiedCase {
    const char *name;
    // A folder source gets a file inside, so that its content can be read back after the refusal.
    bool sourceIsFolder;
    // The dangling link is the subtle one: following it finds nothing, yet the name is taken, so a
    // check that follows links would call the destination free.
    enum Occupant { File, Folder, DanglingLink } occupant;
    MessageId message;  // Verbatim: the system's text for EEXIST
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// OccupiedCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const OccupiedCase &c, std::ostream *os)
{
    *os << c.name;
}

class OccupiedDestination : public ::testing::TestWithParam<OccupiedCase> {};

// Puts something at the composed name before the rename, then checks three things: the message
// names the occupant, the entry stays pending, and both source and occupant keep their content.
TEST_P(OccupiedDestination, RefusesAndLeavesBothAlone)
{
    const OccupiedCase &c = GetParam();
    TempDir dir;
    const std::u16string source = c.sourceIsFolder ? dir.MakeDir(kDecomposed) : dir.MakeFile(kDecomposed, "source");
    if (c.sourceIsFolder) {
        dir.MakeFile(kDecomposed + u"/inside", "inside");
    }
    switch (c.occupant) {
    case OccupiedCase::File: dir.MakeFile(kComposed, "occupant"); break;
    // The file inside makes this a folder that is not empty and gives the final check something to
    // read.
    case OccupiedCase::Folder: dir.MakeFile(kComposed + u"/keep", "occupant"); break;
    // The target is not created, so the link points at nothing.
    case OccupiedCase::DanglingLink: dir.MakeSymlink(kComposed, dir / u"nowhere"); break;
    }

    auto entry = TRenameFile::Create(source);
    // Said as the twin it is, a folder or anything else, by its path.
    const MessageId twin = c.occupant == OccupiedCase::Folder ? MessageId::TwinFolderExists : MessageId::TwinFileExists;
    // The expected message follows the occupant, not the source: FileOverFolder expects
    // TwinFolderExists, FolderOverFile expects TwinFileExists, and a dangling link counts as a
    // file.
    EXPECT_EQ(RenameError(*entry), TwinSaid(twin, dir / kComposed));
    EXPECT_TRUE(entry->IsDifferent());

    EXPECT_EQ(ReadFile(c.sourceIsFolder ? source + u"/inside" : source),
              c.sourceIsFolder ? "inside" : "source");
    switch (c.occupant) {
    case OccupiedCase::File: EXPECT_EQ(ReadFile(dir / kComposed), "occupant"); break;
    case OccupiedCase::Folder: EXPECT_EQ(ReadFile(dir / (kComposed + u"/keep")), "occupant"); break;
    // is_symlink looks at the link itself, so it holds even though the target does not exist.
    // Reading through the link would fail.
    case OccupiedCase::DanglingLink: EXPECT_TRUE(std::filesystem::is_symlink(test::Fs(dir / kComposed))); break;
    }
}

// Both kinds of source against each of the three occupants, which makes six runs.
INSTANTIATE_TEST_SUITE_P(
    Cases, OccupiedDestination,
    ::testing::Values(
        OccupiedCase{"FileOverFile", false, OccupiedCase::File, MessageId::FileAlreadyExists},
        OccupiedCase{"FileOverFolder", false, OccupiedCase::Folder, MessageId::Verbatim},
        OccupiedCase{"FileOverDanglingLink", false, OccupiedCase::DanglingLink, MessageId::FileAlreadyExists},
        OccupiedCase{"FolderOverFolder", true, OccupiedCase::Folder, MessageId::DirectoryAlreadyExists},
        OccupiedCase{"FolderOverFile", true, OccupiedCase::File, MessageId::FileAlreadyExists},
        OccupiedCase{"FolderOverDanglingLink", true, OccupiedCase::DanglingLink, MessageId::FileAlreadyExists}),
    test::CaseName);

TEST_F(RenameFileTest, SourceGoneBeforeRenameFailsAndStaysPending)
{
    const std::u16string source = dir.MakeFile(kDecomposed);
    auto entry = TRenameFile::Create(source);
    // Removed after Create, so the loss can only come to light in Rename.
    std::filesystem::remove(test::Fs(source));
    EXPECT_EQ(RenameError(*entry), MessageId::FileNotFound);
    EXPECT_TRUE(entry->IsDifferent());
    EXPECT_TRUE(Names(dir.Path()).empty());
}

TEST_F(RenameFileTest, SourceWhoseFolderIsGoneFailsWithThePathMessage)
{
    const std::u16string source = dir.MakeFile(u"sub/" + kDecomposed);
    auto entry = TRenameFile::Create(source);
    std::filesystem::remove_all(test::Fs(dir / u"sub"));
    // The kernel answers ENOENT both for a missing file and for a missing folder on the way to it.
    // The user is told which: FileNotFound in the test above, where the folder remains, and
    // PathNotFound here.
    EXPECT_EQ(RenameError(*entry), MessageId::PathNotFound);
    EXPECT_TRUE(entry->IsDifferent());
}

// The entry alone does not know of others: the second finds its source
// gone and says so. (The rename run settles such twins itself.)
TEST_F(RenameFileTest, SecondEntryForTheSamePathFindsItGone)
{
    const std::u16string source = dir.MakeFile(kDecomposed, "once");
    auto first = TRenameFile::Create(source);
    // Both entries are made while the file still has its old name, so both are pending when the
    // first one moves it.
    auto second = TRenameFile::Create(source);
    EXPECT_EQ(RenameError(*first), u"");
    EXPECT_EQ(RenameError(*second), MessageId::FileNotFound);
    EXPECT_TRUE(second->IsDifferent());
    EXPECT_EQ(ReadFile(dir / kComposed), "once");
}

// The order matters: the file's path leads through the folder's old name. Renaming the folder
// first would leave the file's entry with a source path that no longer resolves.
TEST_F(RenameFileTest, FileBeforeItsFolderRenamesBoth)
{
    dir.MakeFile(kDecomposed + u"/" + kDecomposed, "inner");
    auto file = TRenameFile::Create(dir / (kDecomposed + u"/" + kDecomposed));
    auto folder = TRenameFile::Create(dir / kDecomposed);
    // After this step the file is composed inside a folder that is still decomposed: an entry
    // changes the last name of its path and no folder above it.
    EXPECT_EQ(RenameError(*file), u"");
    EXPECT_EQ(RenameError(*folder), u"");
    EXPECT_EQ(ReadFile(dir / (kComposed + u"/" + kComposed)), "inner");
}

TEST_F(RenameFileTest, DanglingLinkIsRenamedAsItself)
{
    const std::u16string link = dir.MakeSymlink(kDecomposed, dir / u"nowhere");
    auto entry = TRenameFile::Create(link);
    EXPECT_EQ(RenameError(*entry), u"");
    EXPECT_FALSE(entry->IsDifferent());
    EXPECT_EQ(Names(dir.Path()), std::vector<std::u16string>{kComposed});
    // Compares the text stored in the link, which the rename has to carry over unchanged. The
    // target does not have to exist for this.
    EXPECT_EQ(std::filesystem::read_symlink(test::Fs(dir / kComposed)), test::Fs(dir / u"nowhere"));
}

TEST_F(RenameFileTest, LinkToAFileIsRenamedAndItsTargetIsNot)
{
    // The target's name is decomposed too, so a rename that followed the link would change it and
    // show in the listing.
    dir.MakeFile(kDecomposed + u".target", "target");
    dir.MakeSymlink(kDecomposed, dir / (kDecomposed + u".target"));
    auto entry = TRenameFile::Create(dir / kDecomposed);
    EXPECT_EQ(RenameError(*entry), u"");
    EXPECT_EQ(Names(dir.Path()), (std::vector<std::u16string>{kDecomposed + u".target", kComposed}));
    EXPECT_TRUE(std::filesystem::is_symlink(test::Fs(dir / kComposed)));
}

// "lnk/.." is the parent of what the link points to, as the kernel sees it,
// not the folder that holds the link.
TEST_F(RenameFileTest, DotDotAfterALinkNamesWhatTheKernelNames)
{
    dir.MakeDir(u"real/sub");
    dir.MakeFile(u"real/" + kDecomposed, "kernel's");
    // A decoy with the same name where a textual reading would look: striking "lnk/.." from the
    // path leaves this folder, while the kernel goes through real/sub up to real. The differing
    // contents tell which file was moved.
    dir.MakeFile(kDecomposed, "textual");
    dir.MakeSymlink(u"lnk", dir / u"real/sub");
    auto entry = TRenameFile::Create(dir / (u"lnk/../" + kDecomposed));
    EXPECT_EQ(RenameError(*entry), u"");
    EXPECT_EQ(ReadFile(dir / (u"real/" + kComposed)), "kernel's");
    EXPECT_EQ(ReadFile(dir / kDecomposed), "textual");
    EXPECT_FALSE(Exists(dir / kComposed));
}

// A name that is not UTF-8 reaches the window with its bytes as escape
// units; nothing may guess at its NFC form.
TEST_F(RenameFileTest, NameThatIsNotUtf8IsReportedAndLeftAlone)
{
    const std::u16string name = u"e\u0301-\xDCE9";
    const std::u16string source = dir.MakeFile(name, "latin-1");
    // The name a lossy conversion would give, with U+FFFD in place of the stray byte. If the path
    // were converted that way, the rename would reach this file instead.
    dir.MakeFile(u"e\u0301-\uFFFD", "look-alike");
    auto entry = TRenameFile::Create(source);
    EXPECT_TRUE(entry->NameIsNotUtf8());
    EXPECT_TRUE(entry->IsDifferent());
    EXPECT_EQ(RenameError(*entry), MessageId::NameNotUtf8);
    // Asked again on purpose: the refusal does not settle the entry, and a second run gives the
    // same answer.
    EXPECT_EQ(RenameError(*entry), MessageId::NameNotUtf8);
    EXPECT_EQ(ReadFile(source), "latin-1");
    EXPECT_EQ(ReadFile(dir / u"e\u0301-\uFFFD"), "look-alike");
}

TEST_F(RenameFileTest, FolderThatIsNotUtf8KeepsItsBytesWhileItsFileIsRenamed)
{
    const std::u16string folder = u"caf\xDCE9";
    dir.MakeFile(folder + u"/" + kDecomposed, "inside");
    // An empty folder under the lossy spelling of the first one. It has to stay empty, or the path
    // was rebuilt with the byte replaced.
    dir.MakeDir(u"caf\uFFFD");
    auto entry = TRenameFile::Create(dir / (folder + u"/" + kDecomposed));
    // The question concerns the entry's own last name. A folder above it that is not UTF-8 does
    // not stop the file from being renamed.
    EXPECT_FALSE(entry->NameIsNotUtf8());
    EXPECT_EQ(RenameError(*entry), u"");
    EXPECT_EQ(ReadFile(dir / (folder + u"/" + kComposed)), "inside");
    EXPECT_TRUE(Names(dir / u"caf\uFFFD").empty());
}

// U+0958 is excluded from composition: NFC writes it as two characters,
// so 85 of them (255 bytes) become 510 bytes, over the name limit.
TEST_F(RenameFileTest, NameThatGrowsPastTheLimitFailsWithTheSystemText)
{
    const std::u16string source = dir.MakeFile(std::u16string(85, u'\u0958'), "grows");
    auto entry = TRenameFile::Create(source);
    ASSERT_TRUE(entry->IsDifferent());
    // The expected text is made from the errno value, so the check does not depend on the system's
    // wording.
    EXPECT_EQ(RenameError(*entry), SystemErrorText(ENAMETOOLONG));
    EXPECT_TRUE(entry->IsDifferent());
    EXPECT_EQ(ReadFile(source), "grows");
}

TEST_F(RenameFileTest, NameAppearingAfterTheChecksIsNotReplaced)
{
    const std::u16string source = dir.MakeFile(kDecomposed, "source");
    auto entry = TRenameFile::Create(source);
    SystemCalls racing = platform::RealSystemCalls();
    // The newcomer is created inside the replaced call, just before the real one, so whatever
    // Rename checked earlier saw a free name. The init-capture copies the real function first;
    // calling racing.renameat2 from within the lambda would call the lambda itself.
    racing.renameat2 = [&, real = racing.renameat2](int a, const char *from, int b, const char *to,
                                                    unsigned flags) {
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the real call runs.
        std::ofstream(test::Fs(dir / kComposed)) << "newcomer";
        return real(a, from, b, to, flags);
    };
    {
        // The block limits the replacement to the rename; the checks after it run with the real
        // calls again.
        ScopedSystemCalls seam(racing);
        // The kernel's refusal is the check; what it found is then said.
        EXPECT_EQ(RenameError(*entry), TwinSaid(MessageId::TwinFileExists, dir / kComposed));
    }
    EXPECT_TRUE(entry->IsDifferent());
    EXPECT_EQ(ReadFile(source), "source");
    EXPECT_EQ(ReadFile(dir / kComposed), "newcomer");
}

// Without a rename that refuses to replace, a hard link serves: linkat fails if the new name
// exists, so nothing there can be overwritten.
TEST_F(RenameFileTest, FileMovesByLinkWhereTheNoReplaceFlagIsUnknown)
{
    const std::u16string source = dir.MakeFile(kDecomposed, "linked");
    auto entry = TRenameFile::Create(source);
    ScopedSystemCalls seam(WithoutNoReplace());
    EXPECT_EQ(RenameError(*entry), u"");
    // A single name in the listing shows that the old name is gone and that no working name was
    // left behind.
    EXPECT_EQ(Names(dir.Path()), std::vector<std::u16string>{kComposed});
    EXPECT_EQ(ReadFile(dir / kComposed), "linked");
}

// An editor saves by writing a new file and renaming it over the old name.
// If that happens while the file is being moved, the new version must stay.
TEST_F(RenameFileTest, VersionSavedUnderTheOldNameDuringALinkMoveIsKept)
{
    const std::u16string source = dir.MakeFile(kDecomposed, "old version");
    auto entry = TRenameFile::Create(source);
    SystemCalls calls = WithoutNoReplace();
    calls.linkat = [&, real = calls.linkat](int a, const char *from, int b, const char *to) {
        // Acts only on the link that creates the new name; any other link made during the move
        // goes straight to the real call.
        if (test::IsLinkToNewName(to)) {
            dir.MakeFile(u"save.tmp", "new version");
            // Replaces whatever has the old name at that moment, as a saving editor does.
            std::filesystem::rename(test::Fs(dir / u"save.tmp"), test::Fs(source));
        }
        return real(a, from, b, to);
    };
    {
        ScopedSystemCalls seam(calls);
        EXPECT_EQ(RenameError(*entry), u"");
    }
    // Both names have to remain. A move that finished by deleting whatever stood under the old
    // name would lose the newly saved version.
    EXPECT_EQ(Names(dir.Path()), (std::vector<std::u16string>{kDecomposed, kComposed}));
    EXPECT_EQ(ReadFile(dir / kComposed), "old version");
    EXPECT_EQ(ReadFile(source), "new version");
}

TEST_F(RenameFileTest, LinkMoveRefusedByANewcomerPutsTheFileBack)
{
    const std::u16string source = dir.MakeFile(kDecomposed, "source");
    auto entry = TRenameFile::Create(source);
    SystemCalls calls = WithoutNoReplace();
    calls.linkat = [&, real = calls.linkat](int a, const char *from, int b, const char *to) {
        // With the new name taken just before the real linkat, that call fails with EEXIST, and
        // the move has to be undone.
        if (test::IsLinkToNewName(to))
            dir.MakeFile(kComposed, "newcomer");
        return real(a, from, b, to);
    };
    {
        ScopedSystemCalls seam(calls);
        EXPECT_EQ(RenameError(*entry), TwinSaid(MessageId::TwinFileExists, dir / kComposed));
    }
    EXPECT_TRUE(entry->IsDifferent());
    // Exactly two names: the source is back under its old one, and no working name remains beside
    // it.
    EXPECT_EQ(Names(dir.Path()), (std::vector<std::u16string>{kDecomposed, kComposed}));
    EXPECT_EQ(ReadFile(source), "source");
    EXPECT_EQ(ReadFile(dir / kComposed), "newcomer");
}

// Both names taken by others while the file sits under our own name: it
// stays there, and the message says where.
TEST_F(RenameFileTest, FileThatCannotGoBackStaysUnderOurNameAndTheMessageSaysWhere)
{
    const std::u16string source = dir.MakeFile(kDecomposed, "source");
    auto entry = TRenameFile::Create(source);
    SystemCalls calls = WithoutNoReplace();
    calls.linkat = [&, real = calls.linkat](int a, const char *from, int b, const char *to) {
        if (test::IsLinkToNewName(to)) {
            dir.MakeFile(kComposed, "newcomer");
            // The old name is taken as well, so undoing the move would mean overwriting this file.
            // It has to be left alone.
            dir.MakeFile(kDecomposed, "saved meanwhile");
        }
        return real(a, from, b, to);
    };
    // Declared outside the block because the message is searched later, once the folder's listing
    // has told the working name.
    std::u16string message;
    {
        ScopedSystemCalls seam(calls);
        message = test::Spelled(RenameError(*entry));
    }
    const std::vector<std::u16string> names = Names(dir.Path());
    // An ASSERT, since the next line reads the first element: the newcomer, the saved file and the
    // source under its working name make three.
    ASSERT_EQ(names.size(), 3U);
    const std::u16string own = names[0];
    // rfind with position 0 can match only at the very start, so this tests for a prefix. The rest
    // of the name is left open.
    EXPECT_EQ(own.rfind(u".velmora-", 0), 0U) << test::Escaped(own);
    // Looks for the full path within the message, so the wording around it may change but the user
    // must still learn where the file is.
    EXPECT_NE(message.find(dir / own), std::u16string::npos) << test::Escaped(message);
    EXPECT_EQ(ReadFile(dir / own), "source");
    EXPECT_EQ(ReadFile(dir / kComposed), "newcomer");
    EXPECT_EQ(ReadFile(dir / kDecomposed), "saved meanwhile");
    EXPECT_TRUE(entry->IsDifferent());
}

// Folders cannot be hard-linked, so they take another way: mkdirat claims the new name with an
// empty folder, failing if the name exists, and a plain rename may then replace that empty folder.
TEST_F(RenameFileTest, FolderMovesOntoAClaimWhereTheNoReplaceFlagIsUnknown)
{
    const std::u16string source = dir.MakeFile(kDecomposed + u"/inside", "inside");
    auto entry = TRenameFile::Create(dir / kDecomposed);
    ScopedSystemCalls seam(WithoutNoReplace());
    EXPECT_EQ(RenameError(*entry), u"");
    EXPECT_EQ(Names(dir.Path()), std::vector<std::u16string>{kComposed});
    EXPECT_EQ(ReadFile(dir / (kComposed + u"/inside")), "inside");
}

TEST_F(RenameFileTest, SomethingPutIntoTheClaimedFolderIsKeptAndTheMoveFails)
{
    dir.MakeFile(kDecomposed + u"/inside", "inside");
    auto entry = TRenameFile::Create(dir / kDecomposed);
    SystemCalls calls = WithoutNoReplace();
    calls.mkdirat = [&, real = calls.mkdirat](int folder, const char *name, mode_t mode) {
        // The real call comes first, so that the claim exists, and its result is kept to be
        // returned unchanged once the foreign file is inside.
        const int result = real(folder, name, mode);
        dir.MakeFile(kComposed + u"/theirs", "theirs");
        return result;
    };
    {
        ScopedSystemCalls seam(calls);
        // A rename cannot replace a folder that is not empty, so the kernel itself refuses. The
        // user gets the same message as for a folder that stood there from the beginning.
        EXPECT_EQ(RenameError(*entry), TwinSaid(MessageId::TwinFolderExists, dir / kComposed));
    }
    EXPECT_TRUE(entry->IsDifferent());
    // The claimed folder now holds someone else's file, so clearing the claim away after the
    // failure must not take that file with it.
    EXPECT_EQ(ReadFile(dir / (kComposed + u"/theirs")), "theirs");
    EXPECT_EQ(ReadFile(dir / (kDecomposed + u"/inside")), "inside");
}

TEST_F(RenameFileTest, LinkToAFolderIsRenamedItselfAndTheFolderStays)
{
    dir.MakeFile(u"real/" + kDecomposed, "inner");
    const std::u16string link = dir.MakeSymlink(kDecomposed, dir / u"real");
    auto entry = TRenameFile::Create(link);
    EXPECT_EQ(RenameError(*entry), u"");
    EXPECT_TRUE(std::filesystem::is_symlink(test::Fs(dir / kComposed)));
    // The file seen through the link keeps its decomposed name, as the content of a real folder
    // does.
    EXPECT_EQ(Names(dir / u"real"), std::vector<std::u16string>{kDecomposed});
}

// The kernel resolves a relative path against the current folder itself,
// so a short relative name works however long the full path would be.
TEST_F(RenameFileTest, RelativePathIsRenamedWhereTheKernelFindsIt)
{
    // Twenty levels of 201 bytes make 4020, which with a short temporary path still fits the
    // kernel's limit of 4096. The name below adds 80 times 3, or 240 bytes, and a slash: together
    // at least 4261, so the full path could not be passed in one call.
    std::u16string deep = dir.Path();
    for (int level = 0; level < 20; ++level)
        deep += u"/" + std::u16string(200, u'd');
    std::filesystem::create_directories(test::Fs(deep));
    std::u16string name;
    for (int i = 0; i < 80; ++i)
        name += u"e\u0301";

    // The current folder belongs to the whole process, so it is remembered here and restored
    // before the checks, lest later tests run inside the deep folder.
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(test::Fs(deep));
    std::ofstream(test::Fs(name)) << "deep";
    auto entry = TRenameFile::Create(name);
    const platform::Message message = RenameError(*entry);
    // Read before going back: DestName is relative here, like the source, and resolves only from
    // the deep folder.
    const std::string moved = ReadFile(entry->DestName());
    std::filesystem::current_path(previous);

    EXPECT_EQ(message, u"");
    EXPECT_FALSE(entry->IsDifferent());
    EXPECT_EQ(moved, "deep");
}

// A tmpfs mounted read-only refuses every rename, whoever asks.
TEST(RenameFileReadOnly, RefusedRenameKeepsTheFlagAndSucceedsLater)
{
    TempDir dir;
    const std::string mountPoint = test::Fs(dir.MakeDir(u"mnt")).string();
    // Mounting needs privileges that an ordinary user or a container may lack, so the test is
    // skipped there instead of failing.
    if (::mount("velmora-test", mountPoint.c_str(), "tmpfs", 0, "size=1m") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
    // Created while the mount is still writable; after the remount this would be refused as well.
    const std::u16string source = dir.MakeFile(u"mnt/" + kDecomposed, "ro");
    ASSERT_EQ(::mount(nullptr, mountPoint.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
    auto entry = TRenameFile::Create(source);
    // The results are gathered first and compared only after the unmount, so a failed comparison
    // does not leave the mount behind.
    const platform::Message refused = RenameError(*entry);
    ::mount(nullptr, mountPoint.c_str(), nullptr, MS_REMOUNT, nullptr);
    // The same entry is tried again once the mount is writable: the refusal must have left it
    // pending with its paths intact.
    const platform::Message retried = RenameError(*entry);
    // Listed before the unmount, because the content of a tmpfs is gone with it.
    const std::vector<std::u16string> names = Names(dir / u"mnt");
    ::umount(mountPoint.c_str());

    EXPECT_EQ(refused, SystemErrorText(EROFS));
    EXPECT_EQ(retried, u"");
    EXPECT_FALSE(entry->IsDifferent());
    EXPECT_EQ(names, std::vector<std::u16string>{kComposed});
}

// What a user without the right to change a folder meets: the system's
// text, the entry pending, nothing changed. Root ignores permissions, so
// as root the rename runs in a child process as "nobody".
struct PermissionCase {
    const char *name;
    // Set on the folder "locked" after the file has been put inside. Renaming needs the right to
    // write and to enter the folder; the mode of the file itself does not matter.
    mode_t folderMode;
    // The errno value whose system text the user has to see.
    int error;
};

void PrintTo(const PermissionCase &c, std::ostream *os)
{
    *os << c.name;
}

class WithoutPermission : public ::testing::TestWithParam<PermissionCase> {};

TEST_P(WithoutPermission, RenameFailsWithTheSystemTextAndChangesNothing)
{
    TempDir dir;
    // Opens the temporary folder itself to other users. Otherwise they could be stopped here
    // already, with the same EACCES, and the mode under test would not matter.
    std::filesystem::permissions(test::Fs(dir.Path()), std::filesystem::perms(0755));
    const std::u16string source = dir.MakeFile(u"locked/" + kDecomposed, "kept");
    std::filesystem::permissions(test::Fs(dir / u"locked"), std::filesystem::perms(GetParam().folderMode));
    auto entry = TRenameFile::Create(source);

    // The rename may run in a child process, where changes to the entry do not reach this one. So
    // the message comes back as plain text, and the checks below look at the disk and not at the
    // entry.
    const std::u16string message = test::AsUnprivilegedUser([&] { return test::Spelled(RenameError(*entry)); });
    // Opened again before the checks, so that listing and reading do not depend on the mode under
    // test.
    std::filesystem::permissions(test::Fs(dir / u"locked"), std::filesystem::perms(0755));

    EXPECT_EQ(message, test::Spelled(SystemErrorText(GetParam().error))) << test::Escaped(message);
    EXPECT_EQ(Names(dir / u"locked"), std::vector<std::u16string>{kDecomposed});
    EXPECT_EQ(ReadFile(source), "kept");
}

// 0555 lets everyone list and enter the folder but gives nobody the right to write; 0700 shuts out
// everyone but the owner. Both end in EACCES, one when changing the folder, the other already on
// the way in.
INSTANTIATE_TEST_SUITE_P(
    Modes, WithoutPermission,
    ::testing::Values(PermissionCase{"ReadOnlyFolder", 0555, EACCES},
                      PermissionCase{"FolderNobodyMayEnter", 0700, EACCES}),
    test::CaseName);

} // namespace
} // namespace velmora
