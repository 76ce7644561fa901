#pragma once

namespace velmora::platform {

// A combining mark (a nonspacing or spacing mark, or a character with a
// combining class): it attaches to the character before it. From the
// host's character tables: ICU's on Linux, the system's on Windows.
bool IsCombiningMark(char32_t c) noexcept;

} // namespace velmora::platform
