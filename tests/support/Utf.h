#pragma once

#include <string>
#include <string_view>

namespace velmora::test {

// Readable test data: "e\u0301" in the source becomes the UTF-16 text.
std::u16string U16(std::string_view utf8);
// Printable form for failure messages: non-ASCII code units as \uXXXX.
std::string Escaped(std::u16string_view utf16);
// Well-formed UTF-16 as UTF-8.
std::string ToUtf8(std::u16string_view utf16);

} // namespace velmora::test

namespace velmora::test {

std::u16string FromCodePoint(char32_t cp);
char32_t FirstCodePoint(std::u16string_view text);

// Names parameterized cases after their `name` field.
inline constexpr auto CaseName = [](const auto &testInfo) { return std::string(testInfo.param.name); };

} // namespace velmora::test
