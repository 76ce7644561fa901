#include "normalize/TarvoUtils.h"
#include "platform/DynamicLibrary.h"
#include "platform/LastError.h"
#include "platform/NormalizationService.h"
#include "support/ScriptedNormalizationLibrary.h"
#include "support/Utf.h"

#include <gtest/gtest.h>

#include <optional>

namespace velmora {
namespace {

using platform::ScopedLibraryOverride;
using test::Escaped;
using test::ScriptedNormalizationLibrary;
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

TEST(NormalizeUnicodeText, OtherFormsReachTheServiceAndFoldWithNoFlags)
{
    {
        ScriptedNormalizationLibrary service({});
        ScopedLibraryOverride replaced(u"normaliz.dll", &service);
        std::u16string dest;
        EXPECT_FALSE(NormalizeUnicodeText(u"abc", dest, 3));
        EXPECT_EQ(service.LastForm(), 3);
    }
    ScopedLibraryOverride missing(u"normaliz.dll", nullptr);
    std::u16string dest;
#ifdef _WIN32
    // What folding does without flags is the system's: Windows refuses it.
    EXPECT_FALSE(NormalizeUnicodeText(u"e\u0301", dest, 3));
#else
    EXPECT_TRUE(NormalizeUnicodeText(u"e\u0301", dest, 3));
    EXPECT_EQ(dest, u"e\u0301");
#endif
}

// A replacement library that answers as scripted, and what the routine must
// make of it. -1: not checked.
struct ScriptedCase {
    const char *name;
    ScriptedNormalizationLibrary::Script script;
    std::u16string source;
    std::uint8_t form;
    bool succeeds;
    std::optional<std::u16string> dest;  // what dest holds after the call, when checked
    int sizingCalls = -1;
    int fillingCalls = -1;
    int loads = -1;
    int releases = -1;
};

void PrintTo(const ScriptedCase &c, std::ostream *os)
{
    *os << c.name;
}

class ScriptedService : public ::testing::TestWithParam<ScriptedCase> {};

TEST_P(ScriptedService, RoutineActsOnWhatTheServiceAnswers)
{
    const ScriptedCase &c = GetParam();
    ScriptedNormalizationLibrary library(c.script);
    ScopedLibraryOverride replaced(u"normaliz.dll", &library);
    std::u16string dest = u"old";
    // A code left over from an earlier call of the thread.
    platform::SetLastError(5);
    EXPECT_EQ(NormalizeUnicodeText(c.source, dest, c.form), c.succeeds);
    if (c.dest) {
        EXPECT_EQ(dest, *c.dest) << Escaped(dest);
    }
    if (c.sizingCalls >= 0) {
        EXPECT_EQ(library.SizingCalls(), c.sizingCalls);
    }
    if (c.fillingCalls >= 0) {
        EXPECT_EQ(library.FillingCalls(), c.fillingCalls);
    }
    if (c.loads >= 0) {
        EXPECT_EQ(replaced.Loads(), c.loads);
    }
    if (c.releases >= 0) {
        EXPECT_EQ(replaced.Releases(), c.releases);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptedService,
    ::testing::Values(
        ScriptedCase{"MissingEntryPointFallsBackAfterRelease", {.hasEntryPoint = false}, u"\u00E9", 2, true,
                     u"e\u0301", -1, -1, 1, 1},
        ScriptedCase{"FailedSizingCallEndsWithoutFallback", {.sizingError = 87}, u"e\u0301", 1, false, u"", -1, 0,
                     -1, 1},
        ScriptedCase{"FailedFillingCallIsNotRetried", {.fillingError = 1113}, u"e\u0301", 1, false, std::nullopt, 1,
                     1, -1, 1},
        ScriptedCase{"CapacityTooSmallFailsTheFillingCall", {.capacityOverride = 1}, u"\u00E9", 2, false,
                     std::nullopt, -1, 1},
        ScriptedCase{"OversizedCapacityIsCutToTheWrittenText", {.capacityOverride = 100}, u"e\u0301x", 1, true,
                     u"\u00E9x"},
        ScriptedCase{"ZeroCapacityGivesEmptyResult", {.capacityOverride = 0}, u"abc", 1, true, u"", -1, 0},
        ScriptedCase{"ExactCapacityKeepsTheWholeBuffer", {.capacityOverride = 2}, u"\u00E9", 2, true, u"e\u0301"},
        ScriptedCase{"SuccessThatLeavesAnEarlierCodeIsASuccess", {.keepsEarlierCode = true}, u"e\u0301", 1, true,
                     u"\u00E9", 1, 1}),
    test::CaseName);

} // namespace
} // namespace velmora
