// The Windows services behind the core's interfaces: the system's error
// texts and its character tables, both real.

#include "platform/AbsolutePath.h"
#include "platform/CharacterKinds.h"
#include "platform/SystemErrorText.h"
#include "support/Messages.h"
#include "support/Utf.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace velmora::platform {
namespace {

using test::Escaped;

TEST(WindowsErrorText, IsTheSystemsMessageWithoutItsEnd)
{
    // Only the shape of each text is checked, not its wording, because Windows gives its messages
    // in the system's language.
    for (const int code : {ERROR_FILE_NOT_FOUND, ERROR_ACCESS_DENIED, ERROR_ALREADY_EXISTS, ERROR_SHARING_VIOLATION}) {
        const Message message = SystemErrorText(code);
        ASSERT_EQ(message.id, MessageId::Verbatim) << code;
        const std::u16string &text = message.text;
        ASSERT_FALSE(text.empty()) << code;
        // System messages usually end in a full stop and CR LF; a last character above the space
        // rules out trailing blanks and control characters alike.
        EXPECT_GT(text.back(), u' ') << code << ": " << Escaped(text);
        EXPECT_NE(text.back(), u'.') << code << ": " << Escaped(text);
        EXPECT_EQ(text.find(u'\r'), std::u16string::npos) << Escaped(text);
    }
    // Rules out one fixed text being returned for every code.
    EXPECT_NE(SystemErrorText(ERROR_FILE_NOT_FOUND), SystemErrorText(ERROR_ACCESS_DENIED));
}

// Every spelling of one root is one path: separators, a drive-relative
// and a root-relative form made full, and nothing else touched.
TEST(WindowsRootPath, EverySpellingOfAFolderIsOnePath)
{
    const std::u16string here = CurrentFolder();
    // The expectations below are built from a drive letter, so a current folder on a network share
    // stops the test here.
    ASSERT_GE(here.size(), 3U);
    ASSERT_EQ(here[1], u':');
    const std::u16string drive = here.substr(0, 2);
    const std::u16string slashed = here.back() == u'\\' ? here : here + u'\\';
    const struct {
        std::u16string given;
        std::u16string path;
    } cases[] = {
        {u"C:/x/bg", u"C:\\x\\bg"},
        {u"C:\\x/bg", u"C:\\x\\bg"},
        {u"C:\\x\\bg. ", u"C:\\x\\bg. "},
        {u"C:/x/../bg", u"C:\\x\\..\\bg"},
        {u"/tmp/x/bg", drive + u"\\tmp\\x\\bg"},
        {u"\\tmp\\x", drive + u"\\tmp\\x"},
        {drive + u"sub/bg", slashed + u"sub\\bg"},
        {drive, here},
        {u"sub/bg", slashed + u"sub\\bg"},
        {u"//server/share/x", u"\\\\server\\share\\x"},
        {u"\\\\?\\C:\\a/b", u"\\\\?\\C:\\a/b"},
    };
    for (const auto &[given, path] : cases)
        EXPECT_EQ(RootPath(given), path) << Escaped(given) << " -> " << Escaped(RootPath(given));
}

TEST(WindowsCharacterKinds, MarksAreTheNonspacingCharacters)
{
    for (const char32_t mark : {U'\u0301', U'\u0323', U'\u3099', U'\u309A'})
        EXPECT_TRUE(IsCombiningMark(mark)) << std::hex << static_cast<unsigned>(mark);
    // U+309B is the spacing twin of U+3099, U+00E9 has its accent built in, and U+1F600 needs two
    // UTF-16 units.
    for (const char32_t other : {U'e', U'r', U'\u304B', U'\u309B', U'\u00E9', U'\U0001F600'})
        EXPECT_FALSE(IsCombiningMark(other)) << std::hex << static_cast<unsigned>(other);
}

TEST(WindowsErrorText, AnUnknownCodeIsStillNamed)
{
    // 0x2FFFFFFF has bit 29 set, which Windows reserves for application codes, so the system has
    // no text for it; the message carries the number in decimal.
    EXPECT_EQ(SystemErrorText(0x2FFFFFFF), Said(MessageId::SystemErrorCode, {Verbatim(u"805306367")}));
}

} // namespace
} // namespace velmora::platform
