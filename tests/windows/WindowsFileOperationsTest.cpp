// Rename entries on real files through the real Windows calls
// (GetFullPathNameW, GetFileAttributesW, MoveFileW, FormatMessageW).

#include "model/Model.h"
#include "platform/Exceptions.h"
#include "platform/FileOperations.h"
#include "platform/OpenFolder.h"
#include "platform/SystemErrorText.h"
#include "platform/windows/SystemCalls.h"
#include "support/Entries.h"
#include "support/TempDir.h"
#include "support/Utf.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>

namespace velmora {
namespace {

using test::Escaped;
using test::Exists;
using test::kComposed;
using test::kDecomposed;
using test::Names;
using test::ReadFile;
using test::RenameError;
using test::TempDir;
using platform::MessageId;
using platform::Said;

// GoogleTest makes a new fixture for each test, so each one starts with a folder of its own.
class WindowsRename : public ::testing::Test {
protected:
    TempDir dir;
};

// Follows one entry through a successful rename. IsDifferent tells whether there is still
// something to do and turns false afterwards, while SourceName keeps the path the entry was made
// with.
TEST_F(WindowsRename, DecomposedFileGetsItsComposedName)
{
    const std::u16string source = dir.MakeFile(kDecomposed + u".txt", "content");
    const auto entry = TRenameFile::Create(source);
    EXPECT_EQ(entry->DestName(), dir / (kComposed + u".txt"));
    ASSERT_TRUE(entry->IsDifferent());
    EXPECT_EQ(RenameError(*entry), u"");
    EXPECT_FALSE(entry->IsDifferent());
    EXPECT_EQ(entry->SourceName(), source);
    EXPECT_EQ(Names(dir.Path()), std::vector<std::u16string>{kComposed + u".txt"});
    EXPECT_EQ(ReadFile(dir / (kComposed + u".txt")), "content");
}

// Only the last part of the entry's path is composed. The file inside keeps its decomposed name
// and would need an entry of its own.
TEST_F(WindowsRename, DecomposedFolderKeepsWhatItHoldsUnderTheSameNames)
{
    dir.MakeFile(kDecomposed + u"\\" + kDecomposed + u".txt", "inner");
    dir.MakeDir(kDecomposed + u"\\sub");
    const auto entry = TRenameFile::Create(dir / kDecomposed);
    EXPECT_EQ(RenameError(*entry), u"");
    EXPECT_EQ(Names(dir.Path()), std::vector<std::u16string>{kComposed});
    EXPECT_EQ(Names(dir / kComposed), (std::vector<std::u16string>{u"sub", kDecomposed + u".txt"}));
    EXPECT_EQ(ReadFile(dir / (kComposed + u"\\" + kDecomposed + u".txt")), "inner");
}

TEST_F(WindowsRename, RelativePathIsTakenAgainstTheCurrentFolder)
{
    dir.MakeFile(kDecomposed, "relative");
    const std::filesystem::path before = std::filesystem::current_path();
    // The current folder belongs to the whole process, so it is set back before anything is
    // checked. Windows would also refuse to remove the temporary folder while it is the current
    // one.
    std::filesystem::current_path(test::Fs(dir.Path()));
    const auto entry = TRenameFile::Create(kDecomposed);
    // Kept and compared later, so that the rename runs while the relative path still leads to the
    // file.
    const std::u16string error = test::Spelled(RenameError(*entry));
    std::filesystem::current_path(before);
    EXPECT_EQ(error, u"") << Escaped(error);
    EXPECT_EQ(ReadFile(dir / kComposed), "relative");
}

// What the move must refuse, on real files: the message, and nothing changed.
struct RefusalCase {
    const char *name;
    // A plain function pointer, so the lambdas in the table cannot capture anything; they get the
    // folder as an argument.
    void (*arrange)(const TempDir &dir);
    std::u16string path;  // inside the folder
    // A message that begins with "Twin" gets the path of kComposed in brackets added by the test,
    // because the temporary folder is known only at run time. Such a case must therefore collide
    // with kComposed directly inside the folder.
    std::u16string message;
};

void PrintTo(const RefusalCase &c, std::ostream *os)
{
    *os << c.name;
}

class WindowsRefusals : public ::testing::TestWithParam<RefusalCase> {};

// Each case must look like work to do when the entry is made and still look so after the refusal,
// so that the entry can be tried again.
TEST_P(WindowsRefusals, FailWithTheMessageAndChangeNothing)
{
    const RefusalCase &c = GetParam();
    TempDir dir;
    c.arrange(dir);
    // Taken after arrange, so that the listing already holds what the case has set up.
    const auto before = Names(dir.Path());
    // Making the entry succeeds even when the source does not exist; the cases with missing
    // sources fail only at the rename.
    const auto entry = TRenameFile::Create(dir / c.path);
    ASSERT_TRUE(entry->IsDifferent());
    // A twin is named by its path.
    const std::u16string expected =
        c.message.starts_with(u"Twin") ? c.message + u"(" + platform::ForDisplay(dir / kComposed) + u")" : c.message;
    EXPECT_EQ(test::Spelled(RenameError(*entry)), expected);
    EXPECT_TRUE(entry->IsDifferent());
    EXPECT_EQ(Names(dir.Path()), before);
}

// The two separator cases have no letters to compose. "dir/file.txt" and "Sub\" still count as
// different from their new names, and are refused because those names lead to something that
// exists: the file or folder itself.
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowsRefusals,
    ::testing::Values(
        RefusalCase{"FileWhoseNewNameIsTaken",
                    [](const TempDir &d) {
                        d.MakeFile(kDecomposed, "old");
                        d.MakeFile(kComposed, "taken");
                    },
                    kDecomposed, test::NameOf(MessageId::TwinFileExists)},
        RefusalCase{"FolderWhoseNewNameIsTaken",
                    [](const TempDir &d) {
                        d.MakeDir(kDecomposed);
                        d.MakeDir(kComposed);
                    },
                    kDecomposed, test::NameOf(MessageId::TwinFolderExists)},
        RefusalCase{"SlashInsteadOfBackslashNamesTheSameFile", [](const TempDir &d) { d.MakeFile(u"dir\\file.txt"); },
                    u"dir/file.txt", test::NameOf(MessageId::FileAlreadyExists)},
        RefusalCase{"FolderWithATrailingSeparator", [](const TempDir &d) { d.MakeDir(u"Sub"); }, u"Sub\\",
                    test::NameOf(MessageId::DirectoryAlreadyExists)},
        RefusalCase{"SourceGoneBeforeTheRename", [](const TempDir &) {}, kDecomposed,
                    test::NameOf(MessageId::FileNotFound)},
        RefusalCase{"SourceWhoseFolderIsGone", [](const TempDir &) {}, u"gone\\" + kDecomposed,
                    test::NameOf(MessageId::PathNotFound)}),
    test::CaseName);

// The source is a folder but a file holds its new name, and the message is TwinFileExists: it goes
// by what is in the way, not by what is being renamed.
TEST_F(WindowsRename, FolderWhoseNameIsTakenByAFileFailsWithTheSystemsText)
{
    dir.MakeDir(kDecomposed);
    dir.MakeFile(kComposed, "file");
    // The move says it in the system's words; the entry names the twin.
    try {
        platform::MoveEntry(dir / kDecomposed, dir / kComposed);
        // Reached only if the move threw nothing, which would otherwise pass unnoticed.
        ADD_FAILURE() << "the folder was moved over the file";
    } catch (const platform::Exception &e) {
        EXPECT_EQ(e.Text(), platform::SystemErrorText(ERROR_ALREADY_EXISTS));
    }
    const auto entry = TRenameFile::Create(dir / kDecomposed);
    EXPECT_EQ(RenameError(*entry), TwinSaid(MessageId::TwinFileExists, dir / kComposed));
    EXPECT_EQ(ReadFile(dir / kComposed), "file");
    EXPECT_TRUE(std::filesystem::is_directory(test::Fs(dir / kDecomposed)));
}

// Another program takes the new name after every check has passed: the move
// itself refuses to replace it.
TEST_F(WindowsRename, NameTakenBetweenTheChecksAndTheMoveIsNotReplaced)
{
    const std::u16string source = dir.MakeFile(kDecomposed, "mine");
    const std::u16string target = dir / kComposed;
    platform::SystemCalls calls = platform::RealSystemCalls();
    // The capture copies the real function before the assignment replaces it; calling
    // calls.moveFile from inside would make the hook call itself.
    calls.moveFile = [&, real = calls.moveFile](const wchar_t *from, const wchar_t *to) {
        // Runs after the checks in MoveEntry and just before the real move, which is the moment
        // another program would have to hit.
        dir.MakeFile(kComposed, "theirs");
        return real(from, to);
    };
    // Stays in force to the end of the test, so the rename through the entry below meets the same
    // hook.
    const platform::ScopedSystemCalls racing(calls);
    try {
        platform::MoveEntry(source, target);
        ADD_FAILURE() << "the newcomer was replaced";
    } catch (const platform::Exception &e) {
        EXPECT_EQ(e.Text(), platform::SystemErrorText(ERROR_ALREADY_EXISTS));
    }
    EXPECT_EQ(ReadFile(target), "theirs");
    // The name must be free again for the second attempt to get as far as the move, where the hook
    // creates the newcomer once more.
    std::filesystem::remove(test::Fs(target));
    // Through the entry, the newcomer is named as the twin it is.
    const auto entry = TRenameFile::Create(source);
    EXPECT_EQ(RenameError(*entry), TwinSaid(MessageId::TwinFileExists, target));
    EXPECT_TRUE(entry->IsDifferent());
    EXPECT_EQ(ReadFile(source), "mine");
    EXPECT_EQ(ReadFile(target), "theirs");
}

// The same race with folders. The files inside show that the two were neither merged nor swapped;
// which error is reported is left open here.
TEST_F(WindowsRename, FolderTakenBetweenTheChecksAndTheMoveIsNotReplaced)
{
    dir.MakeFile(kDecomposed + u"\\mine.txt");
    platform::SystemCalls calls = platform::RealSystemCalls();
    calls.moveFile = [&, real = calls.moveFile](const wchar_t *from, const wchar_t *to) {
        dir.MakeFile(kComposed + u"\\theirs.txt");
        return real(from, to);
    };
    const platform::ScopedSystemCalls racing(calls);
    const auto entry = TRenameFile::Create(dir / kDecomposed);
    // The newcomer is a folder with content, made by the hook inside this very call.
    EXPECT_NE(RenameError(*entry), u"");
    EXPECT_EQ(Names(dir / kDecomposed), std::vector<std::u16string>{u"mine.txt"});
    EXPECT_EQ(Names(dir / kComposed), std::vector<std::u16string>{u"theirs.txt"});
}

TEST_F(WindowsRename, FileHeldOpenByAnotherProgramIsRenamedOnceReleased)
{
    const std::u16string source = dir.MakeFile(kDecomposed, "held");
    const std::wstring wide(source.begin(), source.end());
    // Opened without FILE_SHARE_DELETE: nobody may rename it meanwhile.
    const HANDLE held = ::CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const auto entry = TRenameFile::Create(source);
    // The text is kept and the handle closed before any check, so that the second attempt finds
    // the file released.
    const std::u16string whileHeld = test::Spelled(RenameError(*entry));
    ::CloseHandle(held);
    EXPECT_EQ(whileHeld, test::Spelled(platform::SystemErrorText(ERROR_SHARING_VIOLATION))) << Escaped(whileHeld);
    EXPECT_TRUE(entry->IsDifferent());
    // The same entry is used again: a failed rename leaves it ready for another try.
    EXPECT_EQ(RenameError(*entry), u"");
    EXPECT_EQ(ReadFile(dir / kComposed), "held");
}

TEST_F(WindowsRename, LongPathsMeetTheLimitsOfFilesAndFolders)
{
    // A name that makes the full path exactly `length` code units long.
    const auto padded = [&](std::size_t length, const std::u16string &tail) {
        // The folder's path and one separator. With a path of 40 units the prefix is 41, and a
        // tail of 2 gets 248 - 41 - 2 = 205 letters in front: 41 + 205 + 2 = 248. The length must
        // not be below prefix plus tail, as the unsigned subtraction would wrap round.
        const std::size_t prefix = dir.Path().size() + 1;
        return std::u16string(length - prefix - tail.size(), u'a') + tail;
    };
    // A folder of 248 code units: too long for the folder move.
    const std::u16string folder = dir.MakeDir(padded(248, kDecomposed));
    // The length of the present path is enough for the refusal, even though composing would
    // shorten the name.
    EXPECT_EQ(RenameError(*TRenameFile::Create(folder)), MessageId::PathTooLong);
    // A file of 259 code units whose new name is shorter: renamed.
    const std::u16string file = dir.MakeFile(padded(259, u"e\u0301"));
    // The two units at the end become one, so the path goes from 259 to 258. MAX_PATH is 260 with
    // the closing zero, which makes 259 the longest path that fits.
    EXPECT_EQ(RenameError(*TRenameFile::Create(file)), u"");
    // A path of 260 code units is refused when the entry is made.
    EXPECT_THROW(TRenameFile::Create(dir / padded(260, u"x")), platform::EPathTooLongException);
}

// Calls the system function directly, without the checks of MoveEntry, because the race tests
// above rely on this refusal once those checks have passed.
TEST(WindowsMoveEntry, TheMoveAloneNeverReplacesAFile)
{
    TempDir dir;
    const std::u16string from = dir.MakeFile(u"from.txt", "from");
    const std::u16string to = dir.MakeFile(u"to.txt", "to");
    const std::wstring wideFrom(from.begin(), from.end());
    const std::wstring wideTo(to.begin(), to.end());
    EXPECT_FALSE(platform::RealSystemCalls().moveFile(wideFrom.c_str(), wideTo.c_str()));
    // Must come straight after the move, since another system call could overwrite the thread's
    // last error.
    EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_EQ(ReadFile(from), "from");
    EXPECT_EQ(ReadFile(to), "to");
}

// A root has no last part to rename, so its new name is empty. That still differs from the source,
// so IsDifferent does not hold it back and the rename itself has to refuse.
TEST(WindowsMoveEntry, ADriveRootIsNeverMoved)
{
    const auto entry = TRenameFile::Create(u"C:\\");
    EXPECT_EQ(entry->DestName(), u"");
    EXPECT_TRUE(entry->IsDifferent());
    EXPECT_NE(RenameError(*entry), u"");
    EXPECT_TRUE(entry->IsDifferent());
}

TEST(WindowsFolderListing, ListsNamesAndTellsFoldersFromFiles)
{
    TempDir dir;
    dir.MakeFile(kDecomposed + u".txt");
    dir.MakeDir(u"sub");
    std::vector<std::pair<std::u16string, bool>> seen;
    platform::OpenFolder::Open(dir.Path()).List([&](std::u16string_view name, bool isFolder) {
        // The name arrives as a view, so it is copied to outlast the callback.
        seen.emplace_back(std::u16string(name), isFolder);
    });
    // The order of a listing is up to the file system. Pairs sort by name first, so the folder
    // flag does not affect the order here.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<std::pair<std::u16string, bool>>{{u"sub", true}, {kDecomposed + u".txt", false}}));
    EXPECT_TRUE(platform::IsFolderItself(dir / u"sub"));
    EXPECT_FALSE(platform::IsFolderItself(dir / (kDecomposed + u".txt")));
    // A missing folder is reported on opening, before List is called.
    EXPECT_THROW(platform::OpenFolder::Open(dir / u"missing"), platform::EInOutError);
}

} // namespace
} // namespace velmora
