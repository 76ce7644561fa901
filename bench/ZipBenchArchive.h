#pragma once

#include <string>

namespace velmora::bench {

// A zip archive of `entries` stored entries of bytes that do not compress,
// `totalBytes` in all, each named "資料/NNNNN/が.bin" with "が" decomposed
// (as the Finder writes it, without the flag); a zip64 end record for the
// count. The same bytes every time.
void MakeFinderArchive(const std::string &path, int entries, std::size_t totalBytes);

} // namespace velmora::bench
