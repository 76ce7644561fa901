#pragma once

#include <string>
#include <string_view>

namespace velmora::cli {

// A JSON string literal, quotes included, in UTF-8, for UTF-16 text that
// may hold anything a name can: control characters are escaped, and a
// code unit that is half of no pair (among them the escape units
// U+DC80-U+DCFF that stand for bytes that are not UTF-8) is written as
// "\uXXXX", so that a reader gets every unit back.
std::string JsonString(std::u16string_view text);

} // namespace velmora::cli
