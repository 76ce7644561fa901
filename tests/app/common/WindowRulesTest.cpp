// The rules every window follows that are not a widget's: what the error
// box says, and how wide a tool-bar button is.

#include "app/common/ErrorBoxText.h"
#include "app/common/ToolBarRules.h"
#include "platform/Exceptions.h"
#include "support/Utf.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace velmora {
namespace {

struct BoxTextCase {
    const char *name;
    std::u16string message;
    std::u16string shown;
};

void PrintTo(const BoxTextCase &c, std::ostream *os)
{
    *os << c.name;
}

class ErrorBoxTexts : public ::testing::TestWithParam<BoxTextCase> {};

TEST_P(ErrorBoxTexts, AddAStopAfterACharacterAboveIt)
{
    EXPECT_EQ(ErrorBoxText(GetParam().message), GetParam().shown) << test::Escaped(ErrorBoxText(GetParam().message));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ErrorBoxTexts,
    ::testing::Values(BoxTextCase{"Letter", u"abc", u"abc."},
                      BoxTextCase{"JapaneseFullStop", u"見つかりません。", u"見つかりません。."},
                      BoxTextCase{"FullStop", u"abc.", u"abc."},
                      BoxTextCase{"Space", u"abc ", u"abc "},
                      BoxTextCase{"Parenthesis", u"(abc)", u"(abc)"},
                      BoxTextCase{"Comma", u"abc,", u"abc,"},
                      BoxTextCase{"Exclamation", u"abc!", u"abc!"},
                      BoxTextCase{"SlashIsAboveTheStop", u"a/", u"a/."},
                      BoxTextCase{"Empty", u"", u""}),
    test::CaseName);

TEST(ToolBarRules, ButtonsWidenOnlyForLabelsThatDoNotFit)
{
    struct Row {
        int planned, needs, width;
    };
    for (const Row row : {Row{80, 64, 80}, Row{80, 80, 80}, Row{80, 88, 88}, Row{105, 105, 105}, Row{104, 124, 124}})
        EXPECT_EQ(FittedButtonWidth(row.planned, row.needs), row.width) << row.planned << " " << row.needs;
}

// What the user reads for an error, whatever was thrown.
TEST(ErrorMessages, TheInnermostMessageThatHasText)
{
    const auto thrown = [](auto &&raise) {
        try {
            raise();
        } catch (...) {
            return platform::MessageOf(std::current_exception());
        }
        return std::u16string(u"<nothing thrown>");
    };
    EXPECT_EQ(thrown([] { throw platform::EInOutError(u"指定されたファイルは既に存在します"); }),
              u"指定されたファイルは既に存在します");
    EXPECT_EQ(thrown([] { throw std::runtime_error("caf\xC3\xA9"); }), u"caf\u00E9");
    EXPECT_EQ(thrown([] {
                  try {
                      throw platform::EArgumentException(u"inner");
                  } catch (...) {
                      std::throw_with_nested(std::runtime_error("outer"));
                  }
              }),
              u"inner");
    EXPECT_EQ(thrown([] {
                  try {
                      throw 42;
                  } catch (...) {
                      std::throw_with_nested(std::runtime_error("outer"));
                  }
              }),
              u"outer");
    EXPECT_EQ(thrown([] { throw 42; }), u"");
    EXPECT_EQ(platform::MessageOf(nullptr), u"");
}

} // namespace
} // namespace velmora
