// NormalizeFileName against a direct ICU call on the same names.

#include "BenchmarkMain.h"
#include "FileNameCorpus.h"
#include "RatioReporter.h"
#include "normalize/Velmorize.h"

#include <benchmark/benchmark.h>


namespace {

using velmora::bench::MakeFileNameCorpus;

const std::vector<std::u16string> &Corpus()
{
    static const std::vector<std::u16string> corpus = MakeFileNameCorpus(10000);
    return corpus;
}

void BM_NormalizeFileName(benchmark::State &state)
{
    const auto &names = Corpus();
    for (auto _ : state) {
        for (const std::u16string &name : names)
            benchmark::DoNotOptimize(velmora::NormalizeFileName(name));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(names.size()));
}
BENCHMARK(BM_NormalizeFileName)->Unit(benchmark::kMillisecond)->Repetitions(9);

// What a program calling ICU directly would write: a buffer at the NFC bound,
// one call, the result cut to its length.
void BM_IcuNormalizeDirect(benchmark::State &state)
{
    const auto &names = Corpus();
    for (auto _ : state) {
        for (const std::u16string &name : names)
            benchmark::DoNotOptimize(velmora::bench::IcuNfc(name));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(names.size()));
}
BENCHMARK(BM_IcuNormalizeDirect)->Unit(benchmark::kMillisecond)->Repetitions(9);

} // namespace

int main(int argc, char **argv)
{
    velmora::bench::InitializeInterleaved(argc, argv);
    velmora::bench::RatioReporter reporter("BM_NormalizeFileName", "BM_IcuNormalizeDirect",
                                           static_cast<double>(Corpus().size()), 1.3);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
