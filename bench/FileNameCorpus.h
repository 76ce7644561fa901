#pragma once

#include <string>
#include <vector>

namespace velmora::bench {

// About `count` file names of the kinds users bring: ASCII, Japanese already
// in NFC, decomposed Japanese (as macOS writes it), Korean in jamo, and
// accented Latin, both composed and decomposed. The same every run.
std::vector<std::u16string> MakeFileNameCorpus(std::size_t count);

} // namespace velmora::bench
