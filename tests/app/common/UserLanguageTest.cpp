// The language both programs speak, from the user's settings as they are
// written: no locale needs to be installed for it (a server often has only
// C.UTF-8), and what Velmora does not speak falls through to the next.

#include "app/common/UserLanguage.h"
#include "support/Program.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(UserLanguage, TheFirstLanguageOfTheSettingsThatIsSpoken)
{
    struct Case {
        const char *language;
        const char *all;
        const char *messages;
        const char *lang;
        const char *spoken;
    };
    const Case cases[] = {
        {nullptr, "ja_JP.UTF-8", nullptr, nullptr, "ja"},
        {nullptr, nullptr, nullptr, "ko_KR.UTF-8", "ko"},
        {nullptr, nullptr, "ja_JP.UTF-8", "en_US.UTF-8", "ja"},    // LC_MESSAGES before LANG
        {nullptr, "en_GB.UTF-8", "ja_JP.UTF-8", nullptr, "en"},    // LC_ALL before LC_MESSAGES
        {"ko:ja", "ja_JP.UTF-8", nullptr, nullptr, "ko"},          // LANGUAGE's list first
        {"de:fr::ja", nullptr, nullptr, "ko_KR.UTF-8", "ja"},      // down the list
        {"de", nullptr, nullptr, "ko_KR.eucKR@x", "ko"},           // then the locale
        {"", nullptr, nullptr, "C", "en"},
        {nullptr, nullptr, nullptr, "C.UTF-8", "en"},
        {nullptr, nullptr, nullptr, nullptr, "en"},
        {nullptr, "", "", "JA_jp", "ja"},                          // empty is not set
    };
    for (const Case &c : cases) {
        const test::ScopedEnvironment settings(
            {{"LANGUAGE", c.language}, {"LC_ALL", c.all}, {"LC_MESSAGES", c.messages}, {"LANG", c.lang}});
        EXPECT_EQ(LanguageFor(LanguagesOfEnvironment()), c.spoken)
            << (c.language ? c.language : "-") << ' ' << (c.all ? c.all : "-") << ' '
            << (c.messages ? c.messages : "-") << ' ' << (c.lang ? c.lang : "-");
    }
}

} // namespace
} // namespace velmora
