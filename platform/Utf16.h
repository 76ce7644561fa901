#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace velmora::platform {

// True when every surrogate in the text is half of a pair.
bool IsWellFormedUtf16(std::u16string_view text) noexcept;

// Bytes of the UTF-8 form; an unpaired surrogate counts as three.
std::size_t Utf8Length(std::u16string_view text) noexcept;

// For display and diagnostics: unpaired surrogates become U+FFFD, and
// malformed UTF-8 bytes become U+FFFD. Paths go through the file-system
// encoding instead, which refuses what it cannot encode exactly.
std::string Utf16ToUtf8Lossy(std::u16string_view text);
std::u16string Utf8ToUtf16Lossy(std::string_view bytes);

} // namespace velmora::platform
