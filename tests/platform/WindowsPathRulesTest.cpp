/*
 * Pins down how Windows paths are split, rejoined, refused, checked before a move and expanded to
 * full form, with literal strings as both input and expectation. Each TEST_P body runs once for
 * every row of its table. The split table also creates TRenameFile entries, the refusal table
 * hands the same rules to a helper, and the move and full path tables call the windows:: functions
 * directly. A change to how a path is split shows in the joined destination as well.
 */
#include "model/Model.h"
#include "platform/Exceptions.h"
#include "platform/PathRules.h"
#include "platform/WindowsPathRules.h"
#include "support/RefusedPaths.h"
#include "support/Utf.h"

#include <gtest/gtest.h>

namespace velmora::platform {
namespace {

using test::Escaped;

// One path, the pieces it splits into and the path rebuilt from them. directory and namePart are
// the raw pieces and only dest is normalized: e + U+0301 stays two units in namePart and becomes
// U+00E9 in dest.
struct EntryCase {
    const char *name;
    std::u16string source;
    std::u16string directory;
    std::u16string namePart;
    std::u16string dest;
    bool different;
};

// GoogleTest finds this by argument-dependent lookup, so it must share the namespace of EntryCase;
// without it a failing row is printed as raw bytes.
void PrintTo(const EntryCase &c, std::ostream *os)
{
    *os << c.name;
}

class WindowsEntryCases : public ::testing::TestWithParam<EntryCase> {};

TEST_P(WindowsEntryCases, SplitsNormalizesAndJoins)
{
    const EntryCase &c = GetParam();
    // In the doubled separator row the directory part keeps one of the two separators, C:\Data\,
    // and the join then adds none, which gives C:\Data\file.txt.
    EXPECT_EQ(windows::DirectoryPart(c.source), c.directory) << Escaped(windows::DirectoryPart(c.source));
    EXPECT_EQ(windows::NamePart(c.source), c.namePart);
    const auto entry = TRenameFile::Create(c.source, WindowsPathRules());
    EXPECT_EQ(entry->SourceName(), c.source);
    EXPECT_EQ(entry->DestName(), c.dest) << Escaped(entry->DestName());
    EXPECT_EQ(entry->IsDifferent(), c.different);
}

// The worked examples, then the rows of the split table they leave out.
INSTANTIATE_TEST_SUITE_P(
    Examples, WindowsEntryCases,
    ::testing::Values(
        EntryCase{"DriveFolderFile", u"C:\\Data\\file.txt", u"C:\\Data", u"file.txt", u"C:\\Data\\file.txt", false},
        EntryCase{"DriveRootFile", u"C:\\file.txt", u"C:\\", u"file.txt", u"C:\\file.txt", false},
        EntryCase{"UncFolder", u"\\\\server\\share\\dir", u"\\\\server\\share", u"dir", u"\\\\server\\share\\dir", false},
        EntryCase{"DriveRelative", u"C:file.txt", u"C:", u"file.txt", u"C:file.txt", false},
        EntryCase{"TrailingSeparator", u"C:\\Data\\Sub\\", u"C:\\Data\\Sub", u"", u"C:\\Data\\Sub", true},
        EntryCase{"DriveRoot", u"C:\\", u"", u"", u"", true},
        EntryCase{"ShareRoot", u"\\\\server\\share", u"", u"share", u"share", true},
        EntryCase{"ForwardSlash", u"C:\\Data/file.txt", u"C:\\Data", u"file.txt", u"C:\\Data\\file.txt", true},
        EntryCase{"DoubledSeparator", u"C:\\Data\\\\file.txt", u"C:\\Data\\", u"file.txt", u"C:\\Data\\file.txt", true},
        EntryCase{"Decomposed", u"C:\\Data\\e\u0301", u"C:\\Data", u"e\u0301", u"C:\\Data\\\u00E9", true},
        EntryCase{"BareDrive", u"C:", u"", u"", u"", true},
        EntryCase{"BareName", u"file.txt", u"", u"file.txt", u"file.txt", false},
        EntryCase{"ServerOnly", u"\\\\server", u"", u"server", u"server", true},
        EntryCase{"UncShareTrailing", u"\\\\server\\share\\", u"\\\\server\\share", u"", u"\\\\server\\share", true},
        EntryCase{"RootedFile", u"\\file.txt", u"\\", u"file.txt", u"\\file.txt", false},
        EntryCase{"RootAlone", u"\\", u"", u"", u"", true},
        EntryCase{"RelativeFolder", u"Data\\file.txt", u"Data", u"file.txt", u"Data\\file.txt", false},
        EntryCase{"BlanksAreTrimmedForTheSplit", u" C:\\Data\\file.txt ", u"C:\\Data", u"file.txt ", u"C:\\Data\\file.txt ", true},
        EntryCase{"WildcardsPass", u"C:\\a*b?.txt", u"C:\\", u"a*b?.txt", u"C:\\a*b?.txt", false},
        EntryCase{"ColonInNamePart", u"C:\\Data\\a:b", u"C:\\Data", u"b", u"C:\\Data\\b", true}),
    test::CaseName);

using test::RefusedCase;

class WindowsRefusedPaths : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(WindowsRefusedPaths, CreationRaisesTheCheckMessage)
{
    EXPECT_EQ(test::RefusalMessage(GetParam().path, WindowsPathRules()), GetParam().message);
}

// Both length rows come to 260 code units, 3 + 257 and 4 + 256. The second also holds a bar, which
// shows that length is checked before characters. Empty, blank and prefix-only paths share the
// message of a forbidden character.
INSTANTIATE_TEST_SUITE_P(
    Checks, WindowsRefusedPaths,
    ::testing::Values(
        RefusedCase{"Length260", u"C:\\" + std::u16string(257, u'a'), MessageId::PathTooLong},
        RefusedCase{"LengthBeforeForbidden", u"C:\\|" + std::u16string(256, u'a'), MessageId::PathTooLong},
        RefusedCase{"Empty", u"", MessageId::InvalidFileNameChars},
        RefusedCase{"Blanks", u" \t ", MessageId::InvalidFileNameChars},
        RefusedCase{"Tab", u"C:\\a\tb", MessageId::InvalidFileNameChars},
        RefusedCase{"Bar", u"C:\\a|b", MessageId::InvalidFileNameChars},
        RefusedCase{"Quote", u"C:\\a\"b", MessageId::InvalidFileNameChars},
        RefusedCase{"Angles", u"C:\\<a>", MessageId::InvalidFileNameChars},
        RefusedCase{"ExtendedPrefixOnly", u"\\\\?\\", MessageId::InvalidFileNameChars}),
    test::CaseName);

TEST(WindowsPathRules, AcceptsUpTo259CodeUnitsAndLongerExtendedPaths)
{
    // 3 + 256 = 259 units is one below the refused Length260 row. The extended path after it has 7
    // + 400 = 407 and must pass all the same.
    EXPECT_NO_THROW((void)TRenameFile::Create(u"C:\\" + std::u16string(256, u'a'), WindowsPathRules()));
    EXPECT_NO_THROW((void)TRenameFile::Create(u"\\\\?\\C:\\" + std::u16string(400, u'a'), WindowsPathRules()));
}

TEST(WindowsPathRules, ForbiddenCharactersAreTheDocumentedThirtySix)
{
    int forbidden = 0;
    // The counter is wider than char16_t because a 16-bit one would wrap from 0xFFFF to 0 and
    // never reach the end of the loop.
    for (char32_t c = 0; c < 0x10000; ++c)
        forbidden += windows::IsForbiddenCharacter(static_cast<char16_t>(c)) ? 1 : 0;
    EXPECT_EQ(forbidden, 36);
}

TEST(WindowsPathRules, JoinRefusesForbiddenCharactersAndAddsOneSeparator)
{
    // A separator is added after a folder but not after a bare drive, where C:\a would mean the
    // root instead of the drive's current folder, nor beside an empty part.
    EXPECT_EQ(windows::Join(u"C:\\Data", u"a"), u"C:\\Data\\a");
    EXPECT_EQ(windows::Join(u"C:", u"a"), u"C:a");
    EXPECT_EQ(windows::Join(u"", u"a"), u"a");
    EXPECT_EQ(windows::Join(u"C:\\Data", u""), u"C:\\Data");
    // Join reports the bar as InvalidPathChars, while creating an entry reports
    // InvalidFileNameChars. FAIL ends the test if Join returns; an exception of another type
    // passes this handler and fails the test by itself.
    try {
        windows::Join(u"C:\\Data", u"a|b");
        FAIL();
    } catch (const EArgumentException &e) {
        EXPECT_EQ(e.Text(), MessageId::InvalidPathChars);
    }
}

// The checks of a move on a full path: which message, or none (Verbatim).
struct MoveCheckCase {
    const char *name;
    std::u16string path;
    // The first length refused, not the last one allowed: with kMaxPath 259 units pass and 260
    // fail, with kMaxFolderPath 247 pass and 248 fail.
    std::size_t limit;
    MessageId message;
};

void PrintTo(const MoveCheckCase &c, std::ostream *os)
{
    *os << c.name;
}

class WindowsMoveChecks : public ::testing::TestWithParam<MoveCheckCase> {};

TEST_P(WindowsMoveChecks, RaiseInTheSystemsOrder)
{
    const MoveCheckCase &c = GetParam();
    // Stays default-constructed when the check passes, and that value has to compare equal to
    // MessageId::Verbatim in the passing rows.
    Message message;
    try {
        windows::CheckMovePath(c.path, c.limit);
    } catch (const Exception &e) {
        message = e.Text();
    }
    EXPECT_EQ(message, c.message);
}

// LengthBeforeColon has 5 + 300 = 305 units and a second colon, and the length wins. The drive's
// own colon is accepted; a later one has its own message.
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowsMoveChecks,
    ::testing::Values(
        MoveCheckCase{"Plain", u"C:\\Data\\file.txt", windows::kMaxPath, MessageId::Verbatim},
        MoveCheckCase{"File259", u"C:\\" + std::u16string(256, u'a'), windows::kMaxPath, MessageId::Verbatim},
        MoveCheckCase{"File260", u"C:\\" + std::u16string(257, u'a'), windows::kMaxPath, MessageId::PathTooLong},
        MoveCheckCase{"Folder247", u"C:\\" + std::u16string(244, u'a'), windows::kMaxFolderPath, MessageId::Verbatim},
        MoveCheckCase{"Folder248", u"C:\\" + std::u16string(245, u'a'), windows::kMaxFolderPath,
                      MessageId::PathTooLong},
        MoveCheckCase{"ExtendedHasNoLimit", u"\\\\?\\C:\\" + std::u16string(400, u'a'), windows::kMaxPath, MessageId::Verbatim},
        MoveCheckCase{"ColonAfterTheDrive", u"C:\\Data\\a:b", windows::kMaxPath, MessageId::PathFormatNotSupported},
        MoveCheckCase{"ColonInAShare", u"\\\\server\\share\\a:b", windows::kMaxPath,
                      MessageId::PathFormatNotSupported},
        MoveCheckCase{"LengthBeforeColon", u"C:\\a:" + std::u16string(300, u'a'), windows::kMaxPath,
                      MessageId::PathTooLong},
        MoveCheckCase{"Blank", u"   ", windows::kMaxPath, MessageId::InvalidPathChars},
        MoveCheckCase{"Forbidden", u"C:\\a<b", windows::kMaxPath, MessageId::InvalidPathChars},
        MoveCheckCase{"WildcardsPass", u"C:\\a*?", windows::kMaxPath, MessageId::Verbatim}),
    test::CaseName);

TEST(WindowsMoveRules, RootsAndContainingFolders)
{
    // A drive root ends in a separator and a share root does not. Letter case and an extended
    // prefix are kept, and a relative path has an empty root.
    EXPECT_EQ(windows::RootOf(u"C:\\Data\\file.txt"), u"C:\\");
    EXPECT_EQ(windows::RootOf(u"c:\\"), u"c:\\");
    EXPECT_EQ(windows::RootOf(u"\\\\server\\share\\dir\\file"), u"\\\\server\\share");
    EXPECT_EQ(windows::RootOf(u"\\\\server\\share"), u"\\\\server\\share");
    EXPECT_EQ(windows::RootOf(u"\\\\?\\C:\\Data"), u"\\\\?\\C:\\");
    EXPECT_EQ(windows::RootOf(u"\\\\?\\UNC\\server\\share\\x"), u"\\\\?\\UNC\\server\\share");
    EXPECT_EQ(windows::RootOf(u"relative\\file"), u"");

    EXPECT_EQ(windows::ContainingFolder(u"C:\\Data\\file.txt"), u"C:\\Data\\");
    EXPECT_EQ(windows::ContainingFolder(u"C:\\file.txt"), u"C:\\");
    EXPECT_EQ(windows::ContainingFolder(u"C:\\Data\\Sub\\"), u"C:\\Data\\");
    EXPECT_EQ(windows::ContainingFolder(u"\\\\server\\share\\file"), u"\\\\server\\share\\");
}

// The full path every Windows file call is given: each name exactly as
// chosen, only separators and "." / ".." worked out; what a relative path
// leaves open comes from the system (here a fixed current folder).
struct FullPathCase {
    const char *name;
    std::u16string path;
    std::u16string full;
    std::u16string extended;
};

void PrintTo(const FullPathCase &c, std::ostream *os)
{
    *os << c.name;
}

class WindowsFullPaths : public ::testing::TestWithParam<FullPathCase> {};

TEST_P(WindowsFullPaths, KeepEveryNameAsChosen)
{
    const FullPathCase &c = GetParam();
    // Being asked for a base other than D: or . fails the test, so this also checks what
    // FullPathOf asks the system. ASSERT_EQ would not compile here, because the lambda returns a
    // value.
    const auto expand = [](std::u16string_view base) -> std::u16string {
        if (base == u"D:")
            return u"D:\\on d";
        EXPECT_EQ(base, u".");
        return u"C:\\Users\\me";
    };
    // For ..\f the base is C:\Users\me, and .. drops me, leaving C:\Users\f. \top\f takes only the
    // drive from that base, and D:f lands under D:\on d.
    const std::u16string full = windows::FullPathOf(c.path, expand);
    EXPECT_EQ(full, c.full) << Escaped(full);
    EXPECT_EQ(windows::ExtendedPath(full), c.extended) << Escaped(windows::ExtendedPath(full));
}

// In C:\a\.\b\..\c the dot adds nothing and .. removes b, leaving C:\a\c; in C:\..\a there is
// nothing to remove, so the root stays. Final dots and blanks must survive, since they belong to
// the name.
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowsFullPaths,
    ::testing::Values(
        FullPathCase{"TrailingDotKept", u"C:\\Data\\cafe\u0301.", u"C:\\Data\\cafe\u0301.",
                     u"\\\\?\\C:\\Data\\cafe\u0301."},
        FullPathCase{"TrailingBlankKept", u"C:\\Data\\name ", u"C:\\Data\\name ", u"\\\\?\\C:\\Data\\name "},
        FullPathCase{"FolderEndingInADotKept", u"C:\\dir.\\f", u"C:\\dir.\\f", u"\\\\?\\C:\\dir.\\f"},
        FullPathCase{"DeviceNameIsAName", u"C:\\x\\NUL.e\u0301", u"C:\\x\\NUL.e\u0301", u"\\\\?\\C:\\x\\NUL.e\u0301"},
        FullPathCase{"SlashesAndRepeats", u"C:/Data//Sub/f", u"C:\\Data\\Sub\\f", u"\\\\?\\C:\\Data\\Sub\\f"},
        FullPathCase{"DotAndDotDot", u"C:\\a\\.\\b\\..\\c", u"C:\\a\\c", u"\\\\?\\C:\\a\\c"},
        FullPathCase{"DotDotStopsAtTheRoot", u"C:\\..\\a", u"C:\\a", u"\\\\?\\C:\\a"},
        FullPathCase{"TrailingSeparatorKept", u"C:\\Data\\Sub\\", u"C:\\Data\\Sub\\", u"\\\\?\\C:\\Data\\Sub\\"},
        FullPathCase{"DriveRoot", u"C:\\", u"C:\\", u"\\\\?\\C:\\"},
        FullPathCase{"Relative", u"f.", u"C:\\Users\\me\\f.", u"\\\\?\\C:\\Users\\me\\f."},
        FullPathCase{"RelativeUp", u"..\\f", u"C:\\Users\\f", u"\\\\?\\C:\\Users\\f"},
        FullPathCase{"RootRelative", u"\\top\\f", u"C:\\top\\f", u"\\\\?\\C:\\top\\f"},
        FullPathCase{"DriveRelative", u"D:f", u"D:\\on d\\f", u"\\\\?\\D:\\on d\\f"},
        FullPathCase{"Unc", u"\\\\server\\share\\dir.\\f", u"\\\\server\\share\\dir.\\f",
                     u"\\\\?\\UNC\\server\\share\\dir.\\f"},
        FullPathCase{"UncShareOnly", u"\\\\server\\share", u"\\\\server\\share", u"\\\\?\\UNC\\server\\share"},
        FullPathCase{"AlreadyExtended", u"\\\\?\\C:\\x.", u"\\\\?\\C:\\x.", u"\\\\?\\C:\\x."}),
    test::CaseName);

} // namespace
} // namespace velmora::platform
