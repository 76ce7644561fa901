#include "normalize/TarvoUtils.h"
#include "platform/DynamicLibrary.h"
#include "platform/posix/NormalizationService.h"
#include "support/ScriptedNormaliz.h"
#include "support/Utf.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using platform::ScopedLibraryOverride;
using test::Escaped;
using test::ScriptedNormaliz;
using test::U16;

struct TextCase {
    const char *name;
    std::u16string source;
    std::uint8_t form;
    bool succeeds;
    std::u16string expected;
};

void PrintTo(const TextCase &c, std::ostream *os)
{
    *os << c.name;
}

class NormalizeUnicodeTextCases : public ::testing::TestWithParam<TextCase> {};

TEST_P(NormalizeUnicodeTextCases, GivesTheFormOrFails)
{
    const TextCase &c = GetParam();
    std::u16string dest = u"left over";
    const bool ok = NormalizeUnicodeText(c.source, dest, c.form);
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
        TextCase{"UnpairedLeadSurrogate", u"a\xD800" u"b", 1, false, u""},
        TextCase{"UnpairedTrailSurrogate", u"\xDC00", 1, false, u""},
        TextCase{"FormZero", u"abc", 0, false, u""},
        TextCase{"FormThree", u"abc", 3, false, u""},
        TextCase{"Form255", u"abc", 255, false, u""}),
    test::CaseName);

TEST(NormalizeUnicodeText, VeryLongInputIsNormalizedWhole)
{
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

TEST(NormalizeUnicodeText, LoadsAndReleasesTheLibraryOncePerCall)
{
    ScopedLibraryOverride counted(u"normaliz.dll", &platform::NormalizationModule());
    std::u16string dest;
    ASSERT_TRUE(NormalizeUnicodeText(u"e\u0301", dest, 1));
    ASSERT_TRUE(NormalizeUnicodeText(u"abc", dest, 1));
    EXPECT_EQ(counted.Loads(), 2);
    EXPECT_EQ(counted.Releases(), 2);
}

TEST(NormalizeUnicodeText, EmptySourceLoadsNothing)
{
    ScopedLibraryOverride counted(u"normaliz.dll", &platform::NormalizationModule());
    std::u16string dest = u"old";
    EXPECT_TRUE(NormalizeUnicodeText(u"", dest, 1));
    EXPECT_TRUE(dest.empty());
    EXPECT_EQ(counted.Loads(), 0);
}

TEST(NormalizeUnicodeText, MissingLibraryFallsBackToFoldingWithoutRelease)
{
    ScopedLibraryOverride missing(u"normaliz.dll", nullptr);
    std::u16string dest;
    EXPECT_TRUE(NormalizeUnicodeText(u"\u304B\u3099", dest, 1));
    EXPECT_EQ(dest, u"\u304C");
    EXPECT_TRUE(NormalizeUnicodeText(u"\u00E9\uFF76", dest, 6));
    EXPECT_EQ(dest, u"e\u0301\u30AB");
    EXPECT_EQ(missing.Loads(), 2);
    EXPECT_EQ(missing.Releases(), 0);
}

TEST(NormalizeUnicodeText, MissingEntryPointFallsBackAfterRelease)
{
    ScriptedNormaliz noEntry({.hasEntryPoint = false});
    ScopedLibraryOverride replaced(u"normaliz.dll", &noEntry);
    std::u16string dest;
    EXPECT_TRUE(NormalizeUnicodeText(u"\u00E9", dest, 2));
    EXPECT_EQ(dest, u"e\u0301");
    EXPECT_EQ(replaced.Loads(), 1);
    EXPECT_EQ(replaced.Releases(), 1);
}

TEST(NormalizeUnicodeText, OtherFormsReachTheServiceAndFoldWithNoFlags)
{
    {
        ScriptedNormaliz service({});
        ScopedLibraryOverride replaced(u"normaliz.dll", &service);
        std::u16string dest;
        EXPECT_FALSE(NormalizeUnicodeText(u"abc", dest, 3));
        EXPECT_EQ(service.LastForm(), 3);
    }
    ScopedLibraryOverride missing(u"normaliz.dll", nullptr);
    std::u16string dest;
    EXPECT_TRUE(NormalizeUnicodeText(u"e\u0301", dest, 3));
    EXPECT_EQ(dest, u"e\u0301");
}

TEST(NormalizeUnicodeText, FailedSizingCallEndsWithoutFallback)
{
    ScriptedNormaliz failing({.sizingError = 87});
    ScopedLibraryOverride replaced(u"normaliz.dll", &failing);
    std::u16string dest = u"old";
    EXPECT_FALSE(NormalizeUnicodeText(u"e\u0301", dest, 1));
    EXPECT_TRUE(dest.empty());
    EXPECT_EQ(failing.FillingCalls(), 0);
    EXPECT_EQ(replaced.Releases(), 1);
}

TEST(NormalizeUnicodeText, FailedFillingCallIsNotRetried)
{
    ScriptedNormaliz failing({.fillingError = 1113});
    ScopedLibraryOverride replaced(u"normaliz.dll", &failing);
    std::u16string dest;
    EXPECT_FALSE(NormalizeUnicodeText(u"e\u0301", dest, 1));
    EXPECT_EQ(failing.SizingCalls(), 1);
    EXPECT_EQ(failing.FillingCalls(), 1);
    EXPECT_EQ(replaced.Releases(), 1);
}

TEST(NormalizeUnicodeText, CapacityTooSmallFailsTheFillingCall)
{
    ScriptedNormaliz tooSmall({.capacityOverride = 1});
    ScopedLibraryOverride replaced(u"normaliz.dll", &tooSmall);
    std::u16string dest;
    EXPECT_FALSE(NormalizeUnicodeText(u"\u00E9", dest, 2));
    EXPECT_EQ(tooSmall.FillingCalls(), 1);
}

TEST(NormalizeUnicodeText, OversizedCapacityIsCutToTheWrittenText)
{
    ScriptedNormaliz generous({.capacityOverride = 100});
    ScopedLibraryOverride replaced(u"normaliz.dll", &generous);
    std::u16string dest;
    ASSERT_TRUE(NormalizeUnicodeText(u"e\u0301x", dest, 1));
    EXPECT_EQ(dest, u"\u00E9x");
    EXPECT_EQ(dest.size(), 2U);
}

TEST(NormalizeUnicodeText, ZeroCapacityGivesEmptyResult)
{
    ScriptedNormaliz zero({.capacityOverride = 0});
    ScopedLibraryOverride replaced(u"normaliz.dll", &zero);
    std::u16string dest = u"old";
    EXPECT_TRUE(NormalizeUnicodeText(u"abc", dest, 1));
    EXPECT_TRUE(dest.empty());
    EXPECT_EQ(zero.FillingCalls(), 0);
}

TEST(NormalizeUnicodeText, ExactCapacityKeepsTheWholeBuffer)
{
    ScriptedNormaliz exact({.capacityOverride = 2});
    ScopedLibraryOverride replaced(u"normaliz.dll", &exact);
    std::u16string dest;
    ASSERT_TRUE(NormalizeUnicodeText(u"\u00E9", dest, 2));
    EXPECT_EQ(dest, u"e\u0301");
}

} // namespace
} // namespace velmora
