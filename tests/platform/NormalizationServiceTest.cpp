#include "platform/LastError.h"
#include "platform/posix/NormalizationService.h"

#include "support/Utf.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace velmora::platform {
namespace {

// A null buffer with capacity 0 asks for the size needed; a refused call gives 0 here, and the
// last error tells why.
int Size(int form, std::u16string_view src)
{
    return NormalizeString(form, src.data(), static_cast<int>(src.size()), nullptr, 0);
}

TEST(NormalizeString, SizingGivesEnoughCapacityAndFillingWritesTheForm)
{
    const std::u16string src = u"e\u0301\u304B\u3099";
    const int capacity = Size(kNormalizationC, src);
    EXPECT_EQ(GetLastError(), kErrorSuccess);
    // The capacity may be an estimate above the true length, so the test asks for at least 2 and
    // later cuts the buffer at `written`. The four source units compose to two.
    ASSERT_GE(capacity, 2);
    std::u16string buffer(static_cast<std::size_t>(capacity), u'\0');
    const int written = NormalizeString(kNormalizationC, src.data(), 4, buffer.data(), capacity);
    EXPECT_EQ(GetLastError(), kErrorSuccess);
    EXPECT_EQ(buffer.substr(0, static_cast<std::size_t>(written)), u"\u00E9\u304C");
}

TEST(NormalizeString, SetsTheDocumentedErrorCodes)
{
    // Clears the code first, so that the one read below must come from this call.
    SetLastError(0);
    EXPECT_EQ(Size(3, u"abc"), 0);
    EXPECT_EQ(GetLastError(), kErrorInvalidParameter);

    EXPECT_EQ(Size(kNormalizationC, u"\xDBFF"), 0);
    EXPECT_EQ(GetLastError(), kErrorNoUnicodeTranslation);

    // Decomposed, U+00E9 takes two units, e and U+0301, and the buffer holds one.
    char16_t small[1];
    NormalizeString(kNormalizationD, u"\u00E9", 1, small, 1);
    EXPECT_EQ(GetLastError(), kErrorInsufficientBuffer);

    // Success must overwrite the insufficient-buffer code left by the call before.
    Size(kNormalizationKC, u"ok");
    EXPECT_EQ(GetLastError(), kErrorSuccess);
}

TEST(NormalizeString, MinusOneLengthReadsUpToTheTerminator)
{
    char16_t buffer[8] = {};
    const int written = NormalizeString(kNormalizationC, u"e\u0301", -1, buffer, 8);
    EXPECT_EQ(written, 1);
    EXPECT_EQ(buffer[0], u'\u00E9');
}

TEST(NormalizeString, LastErrorBelongsToTheCallingThread)
{
    Size(3, u"abc");
    ASSERT_EQ(GetLastError(), kErrorInvalidParameter);
    // Starts at 1 so that the check below cannot pass merely because the thread stored nothing.
    // The new thread has a code of its own, and reading it leaves this thread's code as it was.
    std::uint32_t seenByOtherThread = 1;
    std::thread([&] { seenByOtherThread = GetLastError(); }).join();
    EXPECT_EQ(seenByOtherThread, kErrorSuccess);
    EXPECT_EQ(GetLastError(), kErrorInvalidParameter);
}

struct FoldCase {
    const char *name;
    std::uint32_t flags;
    std::u16string source;
    std::u16string expected;
};

void PrintTo(const FoldCase &c, std::ostream *os)
{
    *os << c.name;
}

class FoldStringCases : public ::testing::TestWithParam<FoldCase> {};

TEST_P(FoldStringCases, MapsAsTheFlagsAsk)
{
    const FoldCase &c = GetParam();
    // Here the size must be exact: `out` is made n units long and compared whole, with no cut at a
    // written length.
    const int n = FoldStringW(c.flags, c.source.data(), static_cast<int>(c.source.size()), nullptr, 0);
    ASSERT_EQ(GetLastError(), kErrorSuccess);
    std::u16string out(static_cast<std::size_t>(n), u'\0');
    FoldStringW(c.flags, c.source.data(), static_cast<int>(c.source.size()), out.data(), n);
    ASSERT_EQ(GetLastError(), kErrorSuccess);
    EXPECT_EQ(out, c.expected);
}

// Folding turns the halfwidth pair U+FF76 U+FF9E into U+30AB U+3099. The composite flag keeps
// those two units, and the precomposed flag joins them into U+30AC.
INSTANTIATE_TEST_SUITE_P(
    Flags, FoldStringCases,
    ::testing::Values(
        FoldCase{"Precomposed", kMapPrecomposed, u"e\u0301", u"\u00E9"},
        FoldCase{"Composite", kMapComposite, u"\u00E9", u"e\u0301"},
        FoldCase{"PrecomposedFoldCZone", kMapPrecomposed | kMapFoldCZone, u"\uFF76\uFF9E", u"\u30AC"},
        FoldCase{"CompositeFoldCZone", kMapComposite | kMapFoldCZone, u"\uFF76\uFF9E", u"\u30AB\u3099"},
        FoldCase{"NoFlagsCopies", 0, u"e\u0301\uFF76", u"e\u0301\uFF76"}),
    test::CaseName);

TEST(FoldStringW, RefusesContradictoryFlags)
{
    // One flag asks to compose and the other to decompose, so together they are refused, even in a
    // sizing call.
    FoldStringW(kMapPrecomposed | kMapComposite, u"a", 1, nullptr, 0);
    EXPECT_EQ(GetLastError(), kErrorInvalidFlags);
}

} // namespace
} // namespace velmora::platform
