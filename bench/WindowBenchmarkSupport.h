#pragma once

#include <cstddef>

namespace velmora::bench {

// Heap bytes in use now (glibc's own count) and the resident set size.
std::size_t HeapInUse();
std::size_t ResidentBytes();

// Benchmarks of the window run offscreen unless told otherwise.
void UseOffscreenPlatformUnlessSet();

} // namespace velmora::bench
