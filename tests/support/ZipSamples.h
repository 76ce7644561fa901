#pragma once

#include <string>

namespace velmora::test {

// Names as the tools in the wild write them into zip archives: "が"
// decomposed (the macOS Finder: UTF-8, without the flag) and composed,
// "資料"; and "見積", "資料" in CP932, as Japanese Windows writes them.
inline const std::string kDecomposedGa = "\xE3\x81\x8B\xE3\x82\x99";
inline const std::string kComposedGa = "\xE3\x81\x8C";
inline const std::string kShiryo = "\xE8\xB3\x87\xE6\x96\x99";
inline const std::string kMitsumoriCp932 = "\x8C\xA9\x90\xCF";
inline const std::string kShiryoCp932 = "\x8E\x91\x97\xBF";

} // namespace velmora::test
