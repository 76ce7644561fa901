#pragma once

#include <string_view>

namespace velmora::cli {

// velmora-cli's catalogue of `language` ("en", "ko", ...), compiled by
// msgfmt from the window's translations and built into the program; empty
// for any language without one (Japanese is the sources' own). Linux only:
// the Windows program reads its string table.
std::string_view BuiltInCatalogue(std::string_view language) noexcept;

} // namespace velmora::cli
