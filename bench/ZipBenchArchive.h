#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace velmora::bench {

// A zip archive of `entries` stored entries of bytes that do not compress,
// `totalBytes` in all, each named "資料/NNNNN/が.bin" with "が" decomposed
// (as the Finder writes it, without the flag); a zip64 end record for the
// count. The same bytes every time.
void MakeFinderArchive(const std::string &path, int entries, std::size_t totalBytes);

// What both archive benchmarks time with: seconds of a duration, the median
// of the tries, and a shell command that must succeed.
double Seconds(std::chrono::steady_clock::duration duration);
double Median(std::vector<double> values);
void RunCommand(const std::string &command);

} // namespace velmora::bench
