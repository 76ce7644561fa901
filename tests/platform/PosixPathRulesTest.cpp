/*
 * Checks how Linux paths become rename entries and which paths are refused. A path given to
 * TRenameFile::Create keeps its folder as written, gets its last component normalized, and raises
 * an error if it is too long, blank or holds characters that have no bytes. Length is counted in
 * UTF-8 bytes, not code units, and is judged before the characters. The last test holds the
 * single-pass check for moves against the separate length and character checks, which serve as its
 * reference.
 */
#include "model/Model.h"
#include "platform/Exceptions.h"
#include "platform/PathRules.h"
#include "platform/PosixPathRules.h"
#include "support/RefusedPaths.h"
#include "support/Utf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>

namespace velmora::platform {
namespace {

using test::Escaped;

struct EntryCase {
    const char *name;
    std::u16string source;
    std::u16string dest;
    // Not simply source != dest: in NameNotUtf8StaysPending both texts are equal and the entry
    // still counts as different.
    bool different;
};

void PrintTo(const EntryCase &c, std::ostream *os)
{
    *os << c.name;
}

class PosixEntryCases : public ::testing::TestWithParam<EntryCase> {};

TEST_P(PosixEntryCases, KeepsTheFolderAndNormalizesTheLastComponent)
{
    const EntryCase &c = GetParam();
    const auto entry = TRenameFile::Create(c.source, PosixPathRules());
    EXPECT_EQ(entry->SourceName(), c.source);
    EXPECT_EQ(entry->DestName(), c.dest) << Escaped(entry->DestName());
    EXPECT_EQ(entry->IsDifferent(), c.different);
}

// Slashes alone can make an entry different: "/data//file.txt" gives "/data/file.txt", and
// "/data/sub/" loses its last slash. "/" has no last component, so its destination is empty. In
// OnlyTheLastComponent the folder keeps its decomposed e, because the rename concerns the name and
// not the folder that holds it.
INSTANTIATE_TEST_SUITE_P(
    Examples, PosixEntryCases,
    ::testing::Values(
        EntryCase{"DecomposedFile", u"/data/e\u0301.txt", u"/data/\u00E9.txt", true},
        EntryCase{"OnlyTheLastComponent", u"/e\u0301/\u304B\u3099", u"/e\u0301/\u304C", true},
        EntryCase{"AlreadyNfc", u"/data/\u00E9.txt", u"/data/\u00E9.txt", false},
        EntryCase{"TrailingSlash", u"/data/sub/", u"/data/sub", true},
        EntryCase{"Root", u"/", u"", true},
        EntryCase{"InRoot", u"/x", u"/x", false},
        EntryCase{"Relative", u"file.txt", u"file.txt", false},
        EntryCase{"ColonAndBackslashAreName", u"/data/a:b\\c.txt", u"/data/a:b\\c.txt", false},
        EntryCase{"BlanksAreKept", u"/data/ spaced ", u"/data/ spaced ", false},
        EntryCase{"TabIsAName", u"/data/a\tb", u"/data/a\tb", false},
        EntryCase{"DoubledSlash", u"/data//file.txt", u"/data/file.txt", true},
        EntryCase{"HangulJamo", u"/\u1112\u1161\u11AB", u"/\uD55C", true},
        // Bytes that are not UTF-8 travel as U+DC80..U+DCFF and stay as they are.
        EntryCase{"FolderNotUtf8", u"/caf\xDCE9/e\u0301", u"/caf\xDCE9/\u00E9", true},
        EntryCase{"NameNotUtf8StaysPending", u"/data/e\u0301\xDCE9", u"/data/e\u0301\xDCE9", true}),
    test::CaseName);

using test::RefusedCase;

// LengthBeforeForbidden breaks two rules at once, with 2 + 4094 = 4096 bytes and a NUL among them,
// and so fixes which message wins.
class PosixRefusedPaths : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(PosixRefusedPaths, CreationRaisesTheCheckMessage)
{
    EXPECT_EQ(test::RefusalMessage(GetParam().path, PosixPathRules()), GetParam().message);
}

// "あ" takes three bytes in UTF-8: 1 + 3 * 1365 = 4096 bytes in 1366 code units.
INSTANTIATE_TEST_SUITE_P(
    Checks, PosixRefusedPaths,
    ::testing::Values(
        RefusedCase{"Utf8Bytes4096", u"/" + std::u16string(1365, u'\u3042'), MessageId::PathTooLong},
        RefusedCase{"LengthBeforeForbidden", std::u16string(u"/\0", 2) + std::u16string(4094, u'a'), MessageId::PathTooLong},
        RefusedCase{"Empty", u"", MessageId::InvalidFileNameChars},
        RefusedCase{"Blanks", u"  \t", MessageId::InvalidFileNameChars},
        RefusedCase{"Nul", std::u16string(u"/a\0b", 4), MessageId::InvalidFileNameChars},
        RefusedCase{"UnpairedSurrogate", u"/a\xD83D", MessageId::InvalidFileNameChars},
        RefusedCase{"TrailBelowTheByteEscapes", u"/a\xDC7F", MessageId::InvalidFileNameChars},
        RefusedCase{"LeadBeforeAByteEscape", u"/a\xD83D/\xDCE9", MessageId::InvalidFileNameChars}),
    test::CaseName);

TEST(PosixPathRules, Accepts4095Bytes)
{
    // 1 + 3 * 1364 + 2 = 4095 bytes, the longest path accepted, in 1 + 1364 + 2 = 1367 units. That
    // is one unit more than the refused 4096-byte path, so a limit counted in units could not pass
    // both tests.
    const std::u16string path = u"/" + std::u16string(1364, u'\u3042') + u"ab";
    ASSERT_EQ(path.size(), 1367U);
    EXPECT_NO_THROW((void)TRenameFile::Create(path, PosixPathRules()));
}

TEST(PosixPathRules, JoinRefusesForbiddenCharacters)
{
    // The root already ends in a slash, so Join must not add a second one.
    EXPECT_EQ(posix::Join(u"/", u"a"), u"/a");
    EXPECT_EQ(posix::Join(u"/data", u"a"), u"/data/a");
    // The explicit length 2 keeps the NUL in the name; without it the string would be a plain "a".
    EXPECT_THROW(posix::Join(u"/data", std::u16string(u"a\0", 2)), EArgumentException);
}

// The one-pass check of a path to be moved says what the separate checks
// say: over paths built at random from the units where they could part
// (NUL, blanks, ASCII, two- and three-byte characters, pairs, lone halves,
// escaped bytes), some of them near the length limit.
TEST(PosixMovePath, OnePassRefusesWhatTheSeparateChecksRefuse)
{
    const char16_t units[] = {u'\0', u' ', u'\t', u'a', u'/', u'\u00E9', u'\u0301', u'\u304B',
                              0xD83D, 0xDE00, 0xDC80, 0xDCFF, 0xDBFF, 0xDC00, u'\uFFFF'};
    // A fixed seed and a hand-written generator give the same paths on each run, so a failing
    // round can be repeated. The unsigned multiplication wraps modulo 2^32, which is well defined.
    std::uint32_t seed = 12345;
    const auto next = [&seed] { return seed = seed * 1664525U + 1013904223U; };
    for (int round = 0; round < 20000; ++round) {
        std::u16string path;
        // Every fiftieth path has 1360 to 1367 units, the others 0 to 11, so the empty path is
        // drawn too.
        const std::size_t length = round % 50 == 0 ? 1360 + next() % 8 : next() % 12;
        for (std::size_t i = 0; i < length; ++i)
            path += (length > 100 && next() % 4 != 0) ? u'\u304B' : units[next() % std::size(units)];
        // Stays empty when the path is acceptable, which MovePathRefusal must report in the same
        // way.
        std::optional<MessageId> expected;
        // The length comes first, since a path can be too long and hold a forbidden character.
        // all_of is true for an empty path, so that one counts as blank and is refused. Moves
        // report InvalidPathChars where creating an entry reports InvalidFileNameChars.
        if (posix::IsTooLong(path))
            expected = MessageId::PathTooLong;
        else if (std::all_of(path.begin(), path.end(), [](char16_t c) { return c <= u' '; })
                 || posix::HasForbiddenCharacter(path))
            expected = MessageId::InvalidPathChars;
        ASSERT_EQ(posix::MovePathRefusal(path), expected) << Escaped(path);
    }
}

} // namespace
} // namespace velmora::platform
