/*
 * Reduces locale names to one of the three languages there are texts in. LanguagesOfEnvironment
 * gathers the names, most wanted first, and LanguageFor cuts each to its language part and returns
 * the first it knows.
 */
#include "UserLanguage.h"

#include <cstdlib>
#include <string_view>

namespace velmora {

namespace {

// "ja_JP.UTF-8@x", "ko-KR" → "ja", "ko": the language part, in lower case.
std::string LanguagePart(std::string_view wanted)
{
    std::string language;
    // Without a separator find_first_of gives npos and substr keeps the whole name, so "en" stays
    // "en".
    for (const char c : wanted.substr(0, wanted.find_first_of("_-.@")))
        language += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return language;
}

} // namespace

std::string LanguageFor(const std::vector<std::string> &wanted)
{
    for (const std::string &each : wanted) {
        const std::string language = LanguagePart(each);
        if (language == "ja" || language == "ko" || language == "en")
            return language;
    }
    return "en";
}

std::vector<std::string> LanguagesOfEnvironment()
{
    std::vector<std::string> languages;
    if (const char *list = std::getenv("LANGUAGE")) {
        std::string_view rest(list);
        while (!rest.empty()) {
            const std::size_t colon = rest.find(':');
            // A colon at 0 is an empty entry, as in the middle of "ja::en"; it adds no language.
            if (colon != 0)
                languages.emplace_back(rest.substr(0, colon));
            rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        }
    }
    for (const char *name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char *value = std::getenv(name);
        if (value && *value) {
            languages.emplace_back(value);
            // Only the first variable that is set and not empty counts.
            break;
        }
    }
    return languages;
}

} // namespace velmora
