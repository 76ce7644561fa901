// Renames of real files and folders in a temporary folder.

#include "model/Model.h"
#include "platform/Exceptions.h"
#include "platform/PosixPathRules.h"
#include "platform/SystemCalls.h"
#include "platform/SystemErrorText.h"
#include "support/TempDir.h"
#include "support/Utf.h"

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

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
namespace messages = platform::messages;

const std::u16string kDecomposed = u"\u304B\u3099e\u0301";  // がé written decomposed
const std::u16string kComposed = u"\u304C\u00E9";

// The message of the error that Rename raises, or nothing when it succeeds.
std::u16string RenameError(TRenameFile &entry)
{
    try {
        entry.Rename();
    } catch (const Exception &e) {
        return e.Message();
    }
    return {};
}

class RenameFileTest : public ::testing::Test {
protected:
    TempDir dir;
};

TEST_F(RenameFileTest, RenamesADecomposedFileAndKeepsItsContent)
{
    const std::u16string source = dir.MakeFile(kDecomposed + u".txt", "payload");
    auto entry = TRenameFile::Create(source);
    ASSERT_TRUE(entry->IsDifferent());
    EXPECT_EQ(entry->DestName(), dir / (kComposed + u".txt"));

    EXPECT_EQ(RenameError(*entry), u"");
    EXPECT_FALSE(entry->IsDifferent());
    EXPECT_EQ(entry->SourceName(), source);
    EXPECT_EQ(Names(dir.Path()), std::vector<std::u16string>{kComposed + u".txt"});
    EXPECT_EQ(ReadFile(entry->DestName()), "payload");
}

TEST_F(RenameFileTest, SettledEntryNeverTouchesTheFileSystem)
{
    auto entry = TRenameFile::Create(dir.MakeFile(kComposed));
    SystemCalls counting = platform::RealSystemCalls();
    int calls = 0;
    counting.stat = [&](const char *, struct stat *) { return ++calls, -1; };
    counting.lstat = counting.stat;
    ScopedSystemCalls seam(counting);
    EXPECT_FALSE(entry->IsDifferent());
    entry->Rename();
    EXPECT_EQ(calls, 0);
}

TEST_F(RenameFileTest, RenamesAFolderButNotTheNamesInside)
{
    dir.MakeDir(kDecomposed);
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
    EXPECT_EQ(entry->DestName(), folder);
    for (int run = 0; run < 2; ++run) {
        EXPECT_EQ(RenameError(*entry), messages::kDirectoryAlreadyExists);
        EXPECT_TRUE(entry->IsDifferent());
    }
    EXPECT_TRUE(Exists(folder));
}

TEST_F(RenameFileTest, RootFolderIsRefusedAndNothingChanges)
{
    auto entry = TRenameFile::Create(u"/");
    EXPECT_EQ(entry->DestName(), u"");
    EXPECT_TRUE(entry->IsDifferent());
    EXPECT_EQ(RenameError(*entry), messages::kInvalidPathChars);
    EXPECT_TRUE(entry->IsDifferent());
}

// What already stands at the destination, and what the move must say.
struct OccupiedCase {
    const char *name;
    bool sourceIsFolder;
    enum Occupant { File, Folder, DanglingLink } occupant;
    std::u16string_view message;  // empty: the system's text for EEXIST
};

void PrintTo(const OccupiedCase &c, std::ostream *os)
{
    *os << c.name;
}

class OccupiedDestination : public ::testing::TestWithParam<OccupiedCase> {};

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
    case OccupiedCase::Folder: dir.MakeFile(kComposed + u"/keep", "occupant"); break;
    case OccupiedCase::DanglingLink: dir.MakeSymlink(kComposed, dir / u"nowhere"); break;
    }

    auto entry = TRenameFile::Create(source);
    const std::u16string expected = c.message.empty() ? SystemErrorText(EEXIST) : std::u16string(c.message);
    EXPECT_EQ(RenameError(*entry), expected);
    EXPECT_TRUE(entry->IsDifferent());

    EXPECT_EQ(ReadFile(c.sourceIsFolder ? source + u"/inside" : source),
              c.sourceIsFolder ? "inside" : "source");
    switch (c.occupant) {
    case OccupiedCase::File: EXPECT_EQ(ReadFile(dir / kComposed), "occupant"); break;
    case OccupiedCase::Folder: EXPECT_EQ(ReadFile(dir / (kComposed + u"/keep")), "occupant"); break;
    case OccupiedCase::DanglingLink: EXPECT_TRUE(std::filesystem::is_symlink(test::Fs(dir / kComposed))); break;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OccupiedDestination,
    ::testing::Values(
        OccupiedCase{"FileOverFile", false, OccupiedCase::File, messages::kFileAlreadyExists},
        OccupiedCase{"FileOverFolder", false, OccupiedCase::Folder, {}},
        OccupiedCase{"FileOverDanglingLink", false, OccupiedCase::DanglingLink, {}},
        OccupiedCase{"FolderOverFolder", true, OccupiedCase::Folder, messages::kDirectoryAlreadyExists},
        OccupiedCase{"FolderOverFile", true, OccupiedCase::File, messages::kFileAlreadyExists},
        OccupiedCase{"FolderOverDanglingLink", true, OccupiedCase::DanglingLink, messages::kFileAlreadyExists}),
    test::CaseName);

TEST_F(RenameFileTest, SourceGoneBeforeRenameSettlesQuietly)
{
    const std::u16string source = dir.MakeFile(kDecomposed);
    auto entry = TRenameFile::Create(source);
    std::filesystem::remove(test::Fs(source));
    EXPECT_EQ(RenameError(*entry), u"");
    EXPECT_FALSE(entry->IsDifferent());
    EXPECT_TRUE(Names(dir.Path()).empty());
}

TEST_F(RenameFileTest, SecondEntryForTheSamePathSettles)
{
    const std::u16string source = dir.MakeFile(kDecomposed, "once");
    auto first = TRenameFile::Create(source);
    auto second = TRenameFile::Create(source);
    EXPECT_EQ(RenameError(*first), u"");
    EXPECT_EQ(RenameError(*second), u"");
    EXPECT_FALSE(second->IsDifferent());
    EXPECT_EQ(ReadFile(dir / kComposed), "once");
}

TEST_F(RenameFileTest, FolderBeforeItsFileLeavesTheFileDecomposed)
{
    dir.MakeFile(kDecomposed + u"/" + kDecomposed, "inner");
    auto folder = TRenameFile::Create(dir / kDecomposed);
    auto file = TRenameFile::Create(dir / (kDecomposed + u"/" + kDecomposed));
    EXPECT_EQ(RenameError(*folder), u"");
    EXPECT_EQ(RenameError(*file), u"");
    EXPECT_FALSE(file->IsDifferent());
    EXPECT_EQ(Names(dir / kComposed), std::vector<std::u16string>{kDecomposed});
}

TEST_F(RenameFileTest, FileBeforeItsFolderRenamesBoth)
{
    dir.MakeFile(kDecomposed + u"/" + kDecomposed, "inner");
    auto file = TRenameFile::Create(dir / (kDecomposed + u"/" + kDecomposed));
    auto folder = TRenameFile::Create(dir / kDecomposed);
    EXPECT_EQ(RenameError(*file), u"");
    EXPECT_EQ(RenameError(*folder), u"");
    EXPECT_EQ(ReadFile(dir / (kComposed + u"/" + kComposed)), "inner");
}

// U+0958 is excluded from composition: NFC writes it as two characters,
// so 85 of them (255 bytes) become 510 bytes, over the name limit.
TEST_F(RenameFileTest, NameThatGrowsPastTheLimitFailsWithTheSystemText)
{
    const std::u16string source = dir.MakeFile(std::u16string(85, u'\u0958'), "grows");
    auto entry = TRenameFile::Create(source);
    ASSERT_TRUE(entry->IsDifferent());
    EXPECT_EQ(RenameError(*entry), SystemErrorText(ENAMETOOLONG));
    EXPECT_TRUE(entry->IsDifferent());
    EXPECT_EQ(ReadFile(source), "grows");
}

TEST_F(RenameFileTest, NameAppearingAfterTheChecksIsNotReplaced)
{
    const std::u16string source = dir.MakeFile(kDecomposed, "source");
    auto entry = TRenameFile::Create(source);
    SystemCalls racing = platform::RealSystemCalls();
    racing.renameNoReplaceAt = [&, real = racing.renameNoReplaceAt](const char *from, const char *to,
                                                                   unsigned flags) {
        std::ofstream(to) << "newcomer";
        return real(from, to, flags);
    };
    {
        ScopedSystemCalls seam(racing);
        EXPECT_EQ(RenameError(*entry), SystemErrorText(EEXIST));
    }
    EXPECT_TRUE(entry->IsDifferent());
    EXPECT_EQ(ReadFile(source), "source");
    EXPECT_EQ(ReadFile(dir / kComposed), "newcomer");
}

TEST_F(RenameFileTest, FileMovesByLinkWhereTheNoReplaceFlagIsUnknown)
{
    const std::u16string source = dir.MakeFile(kDecomposed, "linked");
    auto entry = TRenameFile::Create(source);
    SystemCalls oldKernel = platform::RealSystemCalls();
    oldKernel.renameNoReplaceAt = [](const char *, const char *, unsigned) { return errno = EINVAL, -1; };
    ScopedSystemCalls seam(oldKernel);
    EXPECT_EQ(RenameError(*entry), u"");
    EXPECT_EQ(Names(dir.Path()), std::vector<std::u16string>{kComposed});
    EXPECT_EQ(ReadFile(dir / kComposed), "linked");
}

TEST_F(RenameFileTest, FailedUnlinkAfterLinkLeavesOneName)
{
    const std::u16string source = dir.MakeFile(kDecomposed, "kept");
    auto entry = TRenameFile::Create(source);
    SystemCalls calls = platform::RealSystemCalls();
    calls.renameNoReplaceAt = [](const char *, const char *, unsigned) { return errno = EINVAL, -1; };
    calls.unlink = [&, real = calls.unlink](const char *path) {
        if (std::string(path) == test::Fs(source).string())
            return errno = EBUSY, -1;
        return real(path);
    };
    ScopedSystemCalls seam(calls);
    EXPECT_EQ(RenameError(*entry), SystemErrorText(EBUSY));
    EXPECT_EQ(Names(dir.Path()), std::vector<std::u16string>{kDecomposed});
    EXPECT_EQ(ReadFile(source), "kept");
}

TEST_F(RenameFileTest, FolderFailsWhereTheNoReplaceFlagIsUnknown)
{
    const std::u16string source = dir.MakeDir(kDecomposed);
    auto entry = TRenameFile::Create(source);
    SystemCalls oldKernel = platform::RealSystemCalls();
    oldKernel.renameNoReplaceAt = [](const char *, const char *, unsigned) { return errno = EINVAL, -1; };
    ScopedSystemCalls seam(oldKernel);
    EXPECT_EQ(RenameError(*entry), SystemErrorText(EINVAL));
    EXPECT_TRUE(entry->IsDifferent());
    EXPECT_EQ(Names(dir.Path()), std::vector<std::u16string>{kDecomposed});
}

TEST_F(RenameFileTest, LinkToAFolderIsRenamedItselfAndTheFolderStays)
{
    dir.MakeFile(u"real/" + kDecomposed, "inner");
    const std::u16string link = dir.MakeSymlink(kDecomposed, dir / u"real");
    auto entry = TRenameFile::Create(link);
    EXPECT_EQ(RenameError(*entry), u"");
    EXPECT_TRUE(std::filesystem::is_symlink(test::Fs(dir / kComposed)));
    EXPECT_EQ(Names(dir / u"real"), std::vector<std::u16string>{kDecomposed});
}

// The kernel limits each path handed to it, not the full path of the current
// folder, so a short relative name can stand for a full path over the limit.
TEST_F(RenameFileTest, RelativePathThatExpandsPastTheLimitIsTooLongToMove)
{
    std::u16string deep = dir.Path();
    for (int level = 0; level < 20; ++level)
        deep += u"/" + std::u16string(200, u'd');
    std::filesystem::create_directories(test::Fs(deep));
    std::u16string name;
    for (int i = 0; i < 80; ++i)
        name += u"e\u0301";

    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(test::Fs(deep));
    std::ofstream(test::Fs(name)) << "deep";
    auto entry = TRenameFile::Create(name);
    const std::u16string message = RenameError(*entry);
    const bool sourceKept = Exists(name);
    std::filesystem::remove(test::Fs(name));
    std::filesystem::current_path(previous);

    EXPECT_EQ(message, messages::kPathTooLong);
    EXPECT_TRUE(entry->IsDifferent());
    EXPECT_TRUE(sourceKept);
}

// A tmpfs mounted read-only refuses every rename, whoever asks.
TEST(RenameFileReadOnly, RefusedRenameKeepsTheFlagAndSucceedsLater)
{
    TempDir dir;
    const std::string mountPoint = test::Fs(dir.MakeDir(u"mnt")).string();
    if (::mount("velmora-test", mountPoint.c_str(), "tmpfs", 0, "size=1m") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
    const std::u16string source = dir.MakeFile(u"mnt/" + kDecomposed, "ro");
    ASSERT_EQ(::mount(nullptr, mountPoint.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
    auto entry = TRenameFile::Create(source);
    const std::u16string refused = RenameError(*entry);
    ::mount(nullptr, mountPoint.c_str(), nullptr, MS_REMOUNT, nullptr);
    const std::u16string retried = RenameError(*entry);
    const std::vector<std::u16string> names = Names(dir / u"mnt");
    ::umount(mountPoint.c_str());

    EXPECT_EQ(refused, SystemErrorText(EROFS));
    EXPECT_EQ(retried, u"");
    EXPECT_FALSE(entry->IsDifferent());
    EXPECT_EQ(names, std::vector<std::u16string>{kComposed});
}

} // namespace
} // namespace velmora
