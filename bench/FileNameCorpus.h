#pragma once

#include <string>
#include <vector>

namespace velmora::bench {

// About `count` file names of the kinds users bring: ASCII, Japanese already
// in NFC, decomposed Japanese (as macOS writes it), Korean in jamo, and
// accented Latin, both composed and decomposed. The same every run.
std::vector<std::u16string> MakeFileNameCorpus(std::size_t count);

// Full paths of about `length` code units whose last components are the
// names above, in a handful of folders.
std::vector<std::u16string> MakePathCorpus(std::size_t count, std::size_t length);

#ifndef _WIN32
// The direct ICU call a program without our layers would make.
std::u16string IcuNfc(const std::u16string &text);
#endif

} // namespace velmora::bench
