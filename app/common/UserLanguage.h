#pragma once

#include <string>
#include <vector>

namespace velmora {

// The language Velmora speaks to the user: the first of `wanted` (most
// wanted first: "ko-KR", "ja_JP.UTF-8", "en", ...) that it has texts in,
// "ja", "ko" or "en"; English for any other, and for none.
std::string LanguageFor(const std::vector<std::string> &wanted);

// The languages this user asked for, most wanted first, as the usual
// settings give them: each of LANGUAGE's list, then the first of LC_ALL,
// LC_MESSAGES and LANG that is set. No locale needs to be installed for it.
std::vector<std::string> LanguagesOfEnvironment();

} // namespace velmora
