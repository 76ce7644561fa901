// The Windows routine behind the normalization: the service of normaliz.dll
// judged by the last error, and the folding where the service is missing.
// The service is replaced by a scripted one that answers as the real one
// does unless a call is told to fail or to report another capacity.

#include "normalize/TarvoUtils.h"
#include "normalize/Velmorize.h"
#include "platform/windows/NormalizationCalls.h"
#include "support/Utf.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <optional>

namespace velmora {
namespace {

using platform::NormalizationCalls;
using platform::ScopedNormalizationCalls;
using test::Escaped;

struct Script {
    bool hasEntryPoint = true;
    DWORD sizingError = 0;      // last error left by the sizing call
    DWORD fillingError = 0;     // last error left by the filling call
    int capacityOverride = -1;  // sizing result to report instead, if >= 0
    bool keepsEarlierCode = false;  // a successful call leaves the last error as it found it
};

struct Counts {
    int sizing = 0;
    int filling = 0;
    int folding = 0;
    int lastForm = 0;
};

// Calls that answer as scripted and count what they were asked.
NormalizationCalls Scripted(const Script &script, const std::shared_ptr<Counts> &counts)
{
    const NormalizationCalls real = platform::RealNormalizationCalls();
    NormalizationCalls calls;
    if (script.hasEntryPoint) {
        calls.normalizeString = [script, counts, real](int form, const wchar_t *src, int srcLength, wchar_t *dst,
                                                       int dstLength) {
            counts->lastForm = form;
            const bool sizing = dstLength == 0;
            ++(sizing ? counts->sizing : counts->filling);
            const DWORD before = ::GetLastError();
            const int result = sizing && script.capacityOverride >= 0
                                   ? script.capacityOverride
                                   : real.normalizeString(form, src, srcLength, dst, dstLength);
            const DWORD error = sizing ? script.sizingError : script.fillingError;
            if (error != 0)
                ::SetLastError(error);
            else if (script.keepsEarlierCode)
                ::SetLastError(before);
            return result;
        };
    }
    calls.foldString = [counts, real](DWORD flags, const wchar_t *src, int srcLength, wchar_t *dst, int dstLength) {
        ++counts->folding;
        return real.foldString(flags, src, srcLength, dst, dstLength);
    };
    return calls;
}

TEST(WindowsNormalization, TheSystemOffersTheService)
{
    EXPECT_TRUE(platform::RealNormalizationCalls().normalizeString);
}

// A replaced service, and what the routine must make of it. -1: not checked.
struct ScriptedCase {
    const char *name;
    Script script;
    std::u16string source;
    std::uint8_t form;
    bool succeeds;
    std::optional<std::u16string> dest;  // what dest holds after the call, when checked
    int sizingCalls = -1;
    int fillingCalls = -1;
    int foldingCalls = -1;
};

void PrintTo(const ScriptedCase &c, std::ostream *os)
{
    *os << c.name;
}

class ScriptedService : public ::testing::TestWithParam<ScriptedCase> {};

TEST_P(ScriptedService, RoutineActsOnWhatTheServiceAnswers)
{
    const ScriptedCase &c = GetParam();
    const auto counts = std::make_shared<Counts>();
    const ScopedNormalizationCalls replaced(Scripted(c.script, counts));
    std::u16string dest = u"old";
    // A code left over from an earlier call of the thread.
    ::SetLastError(5);
    EXPECT_EQ(NormalizeUnicodeText(c.source, dest, c.form), c.succeeds);
    if (c.dest) {
        EXPECT_EQ(dest, *c.dest) << Escaped(dest);
    }
    if (c.sizingCalls >= 0) {
        EXPECT_EQ(counts->sizing, c.sizingCalls);
    }
    if (c.fillingCalls >= 0) {
        EXPECT_EQ(counts->filling, c.fillingCalls);
    }
    if (c.foldingCalls >= 0) {
        EXPECT_EQ(counts->folding, c.foldingCalls);
    }
    // The file name comes back unchanged exactly when the routine fails.
    if (!c.succeeds && c.form == 1) {
        EXPECT_EQ(NormalizeFileName(c.source), c.source);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptedService,
    ::testing::Values(
        ScriptedCase{"MissingEntryPointFolds", {.hasEntryPoint = false}, u"\u00E9", 2, true, u"e\u0301", 0, 0, 2},
        ScriptedCase{"FoldingComposes", {.hasEntryPoint = false}, u"\u30CF\u309A", 1, true, u"\u30D1"},
        ScriptedCase{"FoldingFoldsCompatibilityCharacters", {.hasEntryPoint = false}, u"\u00E9\uFF76", 6, true,
                     u"e\u0301\u30AB"},
        ScriptedCase{"FailedSizingCallEndsWithoutFallback", {.sizingError = 87}, u"e\u0301", 1, false, u"", 1, 0, 0},
        ScriptedCase{"FailedFillingCallIsNotRetried", {.fillingError = 1113}, u"e\u0301", 1, false, std::nullopt, 1,
                     1, 0},
        ScriptedCase{"CapacityTooSmallFailsTheFillingCall", {.capacityOverride = 1}, u"\u00E9", 2, false,
                     std::nullopt, 1, 1, 0},
        ScriptedCase{"OversizedCapacityIsCutToTheWrittenText", {.capacityOverride = 100}, u"e\u0301x", 1, true,
                     u"\u00E9x"},
        ScriptedCase{"ZeroCapacityGivesEmptyResult", {.capacityOverride = 0}, u"abc", 1, true, u"", 1, 0},
        ScriptedCase{"ExactCapacityKeepsTheWholeBuffer", {.capacityOverride = 2}, u"\u00E9", 2, true, u"e\u0301"},
        ScriptedCase{"SuccessThatLeavesAnEarlierCodeIsASuccess", {.keepsEarlierCode = true}, u"e\u0301", 1, true,
                     u"\u00E9", 1, 1}),
    test::CaseName);

TEST(WindowsNormalization, OtherFormsReachTheServiceUnchanged)
{
    const auto counts = std::make_shared<Counts>();
    const ScopedNormalizationCalls replaced(Scripted({}, counts));
    std::u16string dest;
    EXPECT_FALSE(NormalizeUnicodeText(u"abc", dest, 3));
    EXPECT_EQ(counts->lastForm, 3);
    EXPECT_EQ(counts->folding, 0);
}

// The folding leaves an earlier code in place when it succeeds (so does
// wine's); the routine clears the code before each call, so that such a
// success is not taken for a failure.
TEST(WindowsNormalization, AnEarlierErrorCodeIsNoFailureOfTheFolding)
{
    const auto counts = std::make_shared<Counts>();
    const ScopedNormalizationCalls replaced(Scripted({.hasEntryPoint = false}, counts));
    ::SetLastError(5);
    std::u16string composed;
    ASSERT_TRUE(NormalizeUnicodeText(u"\u304B\u3099", composed, 1)) << Escaped(composed);
    EXPECT_EQ(composed, u"\u304C");
    EXPECT_EQ(counts->folding, 2);
}

} // namespace
} // namespace velmora
