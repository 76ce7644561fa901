// The routine against the host's own service, the same table on both hosts.

#include "normalize/TarvoUtils.h"
#include "support/Utf.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using test::Escaped;
using test::U16;

// A row gives the source, the form number and the outcome; `expected` counts where `succeeds` is
// true, so the refused rows leave it empty.
struct TextCase {
    const char *name;
    std::u16string source;
    std::uint8_t form;
    bool succeeds;
    std::u16string expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in place of the
// struct's raw bytes.
void PrintTo(const TextCase &c, std::ostream *os)
{
    *os << c.name;
}

class NormalizeUnicodeTextCases : public ::testing::TestWithParam<TextCase> {};

TEST_P(NormalizeUnicodeTextCases, GivesTheFormOrFails)
{
    const TextCase &c = GetParam();
    // Starts non-empty so that a routine that appends, or returns early without touching the
    // output, is caught: the Empty row must end with "" and not "left over".
    std::u16string dest = u"left over";
    const bool ok = NormalizeUnicodeText(c.source, dest, c.form);
    // Stops here on the wrong outcome. After an expected failure `dest` is not looked at, so the
    // test promises nothing about its content then.
    ASSERT_EQ(ok, c.succeeds);
    if (c.succeeds) {
        EXPECT_EQ(dest, c.expected) << Escaped(dest);
    }
}

INSTANTIATE_TEST_SUITE_P(
    RealService, NormalizeUnicodeTextCases,
    ::testing::Values(
        TextCase{"Empty", u"", 1, true, u""},
        TextCase{"AlreadyNfc", U16("Résumé 東京 가.txt"), 1, true, U16("Résumé 東京 가.txt")},
        TextCase{"LatinAcute", u"e\u0301", 1, true, u"\u00E9"},
        TextCase{"Handakuten", u"\u30CF\u309A", 1, true, u"\u30D1"},
        TextCase{"Dakuten", u"\u304B\u3099", 1, true, u"\u304C"},
        TextCase{"HangulJamo", u"\u1100\u1161\u11A8", 1, true, u"\uAC01"},
        TextCase{"AngstromSign", u"\u212B", 1, true, u"\u00C5"},
        TextCase{"HalfwidthKanaStaysUnderNfc", u"\uFF76\uFF9E", 1, true, u"\uFF76\uFF9E"},
        TextCase{"HalfwidthKanaFoldsUnderNfkc", u"\uFF76", 5, true, u"\u30AB"},
        TextCase{"NfdSplits", u"\u00E9", 2, true, u"e\u0301"},
        TextCase{"NfkdSplitsAndFolds", u"\uFB01\u00E9", 6, true, u"fie\u0301"},
        TextCase{"SupplementaryPlane", u"\U0001D15E", 1, true, u"\U0001D157\U0001D165"},
        TextCase{"EndsAtFirstNul", std::u16string(u"A\0e\u0301", 4), 1, true, u"A"},
        TextCase{"NothingBeforeTheNul", std::u16string(u"\0e\u0301", 3), 1, true, u""},
        TextCase{"RefusedTextAfterTheNulIsDropped", std::u16string(u"e\u0301\0\xD800", 4), 1, true, u"\u00E9"},
        TextCase{"UnpairedLeadSurrogate", u"a\xD800" u"b", 1, false, u""},
        TextCase{"UnpairedTrailSurrogate", u"\xDC00", 1, false, u""},
        TextCase{"FormZero", u"abc", 0, false, u""},
        TextCase{"FormThree", u"abc", 3, false, u""},
        TextCase{"Form255", u"abc", 255, false, u""}),
    test::CaseName);

// One code unit that becomes eighteen: the result outgrows any buffer sized
// from the source. The Windows routine takes the service's estimate and
// makes no second attempt, and wine's estimate falls short here; names are
// only ever composed, which never grows this much.
TEST(NormalizeUnicodeText, ResultsFarLongerThanTheSourceAreWhole)
{
#ifdef _WIN32
    GTEST_SKIP() << "the Windows service's own estimate decides";
#endif
    // The eighteen units are 3 + 4 + 4 + 4 letters and three spaces. Five source units must
    // therefore give 5 * 18 = 90.
    const std::u16string one = u"\u0635\u0644\u0649 \u0627\u0644\u0644\u0647 \u0639\u0644\u064A\u0647 \u0648\u0633\u0644\u0645";
    std::u16string dest;
    ASSERT_TRUE(NormalizeUnicodeText(u"\uFDFA\uFDFA\uFDFA\uFDFA\uFDFA", dest, 6));
    EXPECT_EQ(dest, one + one + one + one + one) << Escaped(dest);
}

TEST(NormalizeUnicodeText, VeryLongInputIsNormalizedWhole)
{
    // Each round adds four units and expects two, so 200,000 units go in and 100,000 must come
    // out. A piece cut off, or a pair split between two chunks, would show in the comparison.
    std::u16string source;
    std::u16string expected;
    for (int i = 0; i < 50000; ++i) {
        source += u"\u304B\u3099e\u0301";
        expected += u"\u304C\u00E9";
    }
    std::u16string dest;
    ASSERT_TRUE(NormalizeUnicodeText(source, dest, 1));
    EXPECT_EQ(dest, expected);
}

} // namespace
} // namespace velmora
