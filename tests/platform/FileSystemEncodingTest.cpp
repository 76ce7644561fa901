// The path encoding gives the system back exactly the bytes it handed out.

#include "platform/Exceptions.h"
#include "platform/FileSystemEncoding.h"
#include "support/Utf.h"

#include <gtest/gtest.h>

#include <random>

namespace velmora::platform {
namespace {

using test::Escaped;

struct BytesCase {
    const char *name;
    std::string bytes;
    std::u16string text;
    std::u16string shown;
};

void PrintTo(const BytesCase &c, std::ostream *os)
{
    *os << c.name;
}

class FileSystemBytes : public ::testing::TestWithParam<BytesCase> {};

TEST_P(FileSystemBytes, DecodeShowAndEncodeBack)
{
    const BytesCase &c = GetParam();
    const std::u16string text = FromFileSystemPath(c.bytes);
    EXPECT_EQ(text, c.text) << Escaped(text);
    EXPECT_EQ(ForDisplay(text), c.shown) << Escaped(ForDisplay(text));
    EXPECT_EQ(ToFileSystemPath(text), c.bytes);
    EXPECT_EQ(FileSystemPathLength(text), c.bytes.size());
    EXPECT_EQ(HasEscapedBytes(text), text != c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FileSystemBytes,
    ::testing::Values(
        BytesCase{"Ascii", "/tmp/a.txt", u"/tmp/a.txt", u"/tmp/a.txt"},
        BytesCase{"Decomposed", "e\xCC\x81", u"e\u0301", u"e\u0301"},
        BytesCase{"Supplementary", "\xF0\x9F\x98\x80", u"\U0001F600", u"\U0001F600"},
        BytesCase{"Latin1Byte", "e\xCC\x81-\xE9", u"e\u0301-\xDCE9", u"e\u0301-\\xE9"},
        // A real U+FFFD is a name of its own, never the same as a bad byte.
        BytesCase{"ReplacementCharacterIsItself", "\xEF\xBF\xBD", u"\uFFFD", u"\uFFFD"},
        BytesCase{"Overlong", "\xC0\xAF", u"\xDCC0\xDCAF", u"\\xC0\\xAF"},
        BytesCase{"EncodedSurrogate", "\xED\xA0\x80", u"\xDCED\xDCA0\xDC80", u"\\xED\\xA0\\x80"},
        BytesCase{"PastU10FFFF", "\xF4\x90\x80\x80", u"\xDCF4\xDC90\xDC80\xDC80", u"\\xF4\\x90\\x80\\x80"},
        BytesCase{"Truncated", "a\xE3\x81", u"a\xDCE3\xDC81", u"a\\xE3\\x81"},
        BytesCase{"LoneContinuation", "\x80z", u"\xDC80z", u"\\x80z"},
        // Bytes that decode beside one that does not are of the same
        // unknown text: every byte of the run is written out, none read as
        // a letter of the wrong encoding.
        BytesCase{"BadByteThenGood", "\xFF\xE3\x81\x8C", u"\xDCFF\u304C", u"\\xFF\\xE3\\x81\\x8C"},
        // 一覧.txt in Shift_JIS: 88 EA 97 97, whose last three bytes are U+A5D7.
        BytesCase{"ShiftJisHoldingUtf8", "\x88\xEA\x97\x97.txt", u"\xDC88\uA5D7.txt", u"\\x88\\xEA\\x97\\x97.txt"},
        BytesCase{"SupplementaryInARun", "\xF0\x9F\x98\x80\xFF", u"\U0001F600\xDCFF", u"\\xF0\\x9F\\x98\\x80\\xFF"},
        // An ASCII character ends a run: a word of UTF-8 apart stays a word.
        BytesCase{"Utf8WordApartFromTheBadByte", "caf\xC3\xA9-\x82\xA0", u"caf\u00E9-\xDC82\xDCA0", u"caf\u00E9-\\x82\\xA0"}),
    test::CaseName);

TEST(FileSystemEncoding, RefusesWhatHasNoBytes)
{
    for (const std::u16string &text : {std::u16string(u"a\0b", 3), std::u16string(u"a\xD800"),
                                       std::u16string(u"\xDC7F"), std::u16string(u"\xDC00")})
        EXPECT_THROW((void)ToFileSystemPath(text), EArgumentException) << Escaped(text);
}

TEST(FileSystemEncoding, RandomBytesComeBackExactly)
{
    std::mt19937 generator(20261215);
    std::uniform_int_distribution<int> byte(1, 255);
    std::uniform_int_distribution<std::size_t> length(0, 24);
    for (int round = 0; round < 20000; ++round) {
        std::string bytes(length(generator), '\0');
        for (char &b : bytes)
            b = static_cast<char>(byte(generator));
        ASSERT_EQ(ToFileSystemPath(FromFileSystemPath(bytes)), bytes);
    }
}

// One name, one line: every character that would break a line, move the
// cursor or go unseen is written out, wherever a name is shown.
struct ShownCase {
    const char *name;
    std::u16string text;
    std::u16string shown;
};

void PrintTo(const ShownCase &c, std::ostream *os)
{
    *os << c.name;
}

class ShownControls : public ::testing::TestWithParam<ShownCase> {};

TEST_P(ShownControls, AreWrittenOut)
{
    const ShownCase &c = GetParam();
    const std::u16string shown = ForDisplay(c.text);
    EXPECT_EQ(shown, c.shown) << Escaped(shown);
    EXPECT_EQ(OneLine(shown), shown);  // a message made of shown text stays as it is
    EXPECT_EQ(OneLine(c.text), shown);  // and one line whatever it holds
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShownControls,
    ::testing::Values(ShownCase{"Newline", u"a\nERROR:b", u"a\\nERROR:b"},
                      ShownCase{"CarriageReturnAndTab", u"a\r\tb", u"a\\r\\tb"},
                      ShownCase{"Escape", u"a\x1B[2Jb", u"a\\x1B[2Jb"},
                      ShownCase{"Delete", u"a\x7F", u"a\\x7F"},
                      ShownCase{"NextLineC1", u"a\u0085b", u"a\\u0085b"},
                      ShownCase{"LineAndParagraphSeparators", u"a\u2028b\u2029", u"a\\u2028b\\u2029"},
                      ShownCase{"OtherC0", u"\x01\x1F", u"\\x01\\x1F"},
                      ShownCase{"PrintableKept", u"e\u0301 \u00A0~", u"e\u0301 \u00A0~"}),
    test::CaseName);

// A name may hold a backslash on Linux, even the text of an escape: it is
// written "\\", so that a name that holds "\xE9" as four characters and one
// whose byte 0xE9 is not UTF-8 never look the same. On Windows a backslash
// only separates names and stays as it is.
TEST(ShownBackslashes, NeverReadAsAnEscape)
{
    const std::u16string literal = FromFileSystemPath("caf\\xE9");
#ifdef _WIN32
    EXPECT_EQ(ForDisplay(u"C:\\Users\\name\\x"), u"C:\\Users\\name\\x");
#else
    const std::u16string byte = FromFileSystemPath("caf\xE9");
    EXPECT_EQ(ForDisplay(literal), u"caf\\\\xE9");
    EXPECT_EQ(ForDisplay(byte), u"caf\\xE9");
    EXPECT_EQ(ForDisplay(u"a\\\n"), u"a\\\\\\n");  // a backslash, then a newline
    EXPECT_EQ(ForDisplay(u"a\\n"), u"a\\\\n");       // a backslash, then the letter n
    EXPECT_NE(ForDisplay(literal), ForDisplay(byte));
#endif
    // A message that holds a shown path is one line, and the path in it
    // keeps the way it was shown.
    EXPECT_EQ(OneLine(u"file: " + ForDisplay(literal) + u"\n"), u"file: " + ForDisplay(literal) + u"\\n");
}

} // namespace
} // namespace velmora::platform
