#pragma once

namespace velmora::bench {

// Initializes Google Benchmark with the project's defaults: the repetitions
// of the benchmarks run in random interleaving, so that a slow spell of the
// machine falls on both sides of a ratio alike. Flags given override them.
void InitializeInterleaved(int &argc, char **&argv);

} // namespace velmora::bench
