// The Windows services behind the core's interfaces: the loader, the
// thread's last error, the system's error texts and the normalization
// service, all real.

#include "normalize/TarvoUtils.h"
#include "platform/CharacterKinds.h"
#include "platform/DynamicLibrary.h"
#include "platform/LastError.h"
#include "platform/NormalizationService.h"
#include "platform/SystemErrorText.h"
#include "support/Utf.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <thread>

namespace velmora::platform {
namespace {

using test::Escaped;

TEST(WindowsLoader, FindsTheNormalizationServiceInNormalizDll)
{
    const HMODULE library = LoadLibraryW(u"normaliz.dll");
    ASSERT_NE(library, nullptr) << "last error " << GetLastError();
    const auto normalize = reinterpret_cast<NormalizeStringFn>(GetProcAddress(library, "NormalizeString"));
    ASSERT_NE(normalize, nullptr);
    char16_t composed[8] = {};
    const std::u16string decomposed = u"\u304B\u3099";
    SetLastError(0);
    const int length = normalize(kNormalizationC, decomposed.data(), 2, composed, 8);
    EXPECT_EQ(GetLastError(), 0U);
    EXPECT_EQ(std::u16string(composed, static_cast<std::size_t>(length)), u"\u304C");
    EXPECT_TRUE(FreeLibrary(library));
}

TEST(WindowsLoader, ReportsWhatItCannotFind)
{
    EXPECT_EQ(LoadLibraryW(u"velmora-no-such-library.dll"), nullptr);
    EXPECT_EQ(GetLastError(), 126U);  // ERROR_MOD_NOT_FOUND

    const HMODULE library = LoadLibraryW(u"NORMALIZ.DLL");
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(GetProcAddress(library, "NoSuchEntryPoint"), nullptr);
    EXPECT_EQ(GetLastError(), 127U);  // ERROR_PROC_NOT_FOUND
    EXPECT_EQ(GetProcAddress(nullptr, "NormalizeString"), nullptr);
    FreeLibrary(library);
}

TEST(WindowsLastError, EachThreadHasItsOwn)
{
    // The two threads meet through an atomic alone: any system call in
    // between could set the code itself.
    std::atomic<int> step{0};
    std::uint32_t seenThere = 1;
    std::uint32_t seenHere = 1;
    std::uint32_t seenBySystem = 1;
    std::thread other([&] {
        seenThere = GetLastError();
        SetLastError(87);
        step.store(1);
        while (step.load() != 2) {
        }
    });
    SetLastError(5);
    while (step.load() != 1) {
    }
    seenHere = GetLastError();
    seenBySystem = ::GetLastError();  // the system's own code, not a copy of ours
    step.store(2);
    other.join();
    EXPECT_EQ(seenThere, 0U);
    EXPECT_EQ(seenHere, 5U);
    EXPECT_EQ(seenBySystem, 5U);
}

// The folding leaves an earlier code in place when it succeeds (so does
// wine's); the routine clears the code before each call, so that such a
// success is not taken for a failure.
TEST(WindowsNormalization, AnEarlierErrorCodeIsNoFailure)
{
    SetLastError(5);
    std::u16string composed;
    ASSERT_TRUE(NormalizeUnicodeText(u"e\u0301", composed, 1));
    EXPECT_EQ(composed, u"\u00E9");

    ScopedLibraryOverride missing(u"normaliz.dll", nullptr);  // the folding fallback
    SetLastError(5);
    ASSERT_TRUE(NormalizeUnicodeText(u"\u304B\u3099", composed, 1)) << Escaped(composed);
    EXPECT_EQ(composed, u"\u304C");
}

TEST(WindowsErrorText, IsTheSystemsMessageWithoutItsEnd)
{
    for (const int code : {ERROR_FILE_NOT_FOUND, ERROR_ACCESS_DENIED, ERROR_ALREADY_EXISTS, ERROR_SHARING_VIOLATION}) {
        const std::u16string text = SystemErrorText(code);
        ASSERT_FALSE(text.empty()) << code;
        EXPECT_GT(text.back(), u' ') << code << ": " << Escaped(text);
        EXPECT_NE(text.back(), u'.') << code << ": " << Escaped(text);
        EXPECT_EQ(text.find(u'\r'), std::u16string::npos) << Escaped(text);
    }
    EXPECT_NE(SystemErrorText(ERROR_FILE_NOT_FOUND), SystemErrorText(ERROR_ACCESS_DENIED));
}

TEST(WindowsCharacterKinds, MarksAreTheNonspacingCharacters)
{
    for (const char32_t mark : {U'\u0301', U'\u0323', U'\u3099', U'\u309A'})
        EXPECT_TRUE(IsCombiningMark(mark)) << std::hex << static_cast<unsigned>(mark);
    for (const char32_t other : {U'e', U'r', U'\u304B', U'\u309B', U'\u00E9', U'\U0001F600'})
        EXPECT_FALSE(IsCombiningMark(other)) << std::hex << static_cast<unsigned>(other);
}

TEST(WindowsErrorText, AnUnknownCodeIsStillNamed)
{
    EXPECT_EQ(SystemErrorText(0x2FFFFFFF), u"エラー コード 805306367");
}

} // namespace
} // namespace velmora::platform
