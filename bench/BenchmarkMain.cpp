/*
 * Slips a default flag into the command line before Google Benchmark parses it.
 */
#include "BenchmarkMain.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace velmora::bench {

void InitializeInterleaved(int &argc, char **&argv)
{
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    // Static, because argv points into it after the return.
    static std::vector<char *> arguments;
    arguments.assign(argv, argv + argc);
    // Ahead of the user's flags, so theirs win.
    arguments.insert(arguments.begin() + 1, interleave);
    arguments.push_back(nullptr);
    argc = static_cast<int>(arguments.size()) - 1;
    argv = arguments.data();
    benchmark::Initialize(&argc, argv);
}

} // namespace velmora::bench
