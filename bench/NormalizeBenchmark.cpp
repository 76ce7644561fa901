// NormalizeFileName against a direct ICU call on the same names.

#include "FileNameCorpus.h"
#include "normalize/Velmorize.h"

#include <benchmark/benchmark.h>
#include <unicode/unorm2.h>

#include <cstdio>
#include <map>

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
BENCHMARK(BM_NormalizeFileName)->Unit(benchmark::kMillisecond);

// What a program calling ICU directly would write: a buffer at the NFC bound,
// one call, the result cut to its length.
void BM_IcuNormalizeDirect(benchmark::State &state)
{
    const auto &names = Corpus();
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2 *nfc = unorm2_getNFCInstance(&status);
    for (auto _ : state) {
        for (const std::u16string &name : names) {
            std::u16string out(name.size() * 3, u'\0');
            UErrorCode error = U_ZERO_ERROR;
            const int32_t n = unorm2_normalize(nfc, name.data(), static_cast<int32_t>(name.size()),
                                               out.data(), static_cast<int32_t>(out.size()), &error);
            out.resize(static_cast<std::size_t>(n));
            benchmark::DoNotOptimize(out);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(names.size()));
}
BENCHMARK(BM_IcuNormalizeDirect)->Unit(benchmark::kMillisecond);

// Prints the usual table, then nanoseconds per name and the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.run_type != Run::RT_Iteration)
                continue;
            const double perName = run.GetAdjustedRealTime() * 1e6 / static_cast<double>(Corpus().size());
            nsPerName_[run.benchmark_name()] = perName;
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const double ours = nsPerName_["BM_NormalizeFileName"];
        const double icu = nsPerName_["BM_IcuNormalizeDirect"];
        std::printf("\n%zu names\nNormalizeFileName: %.1f ns per name\nICU unorm2_normalize: %.1f ns per name\n"
                    "ratio: %.2f (goal: at most 1.3)\n",
                    Corpus().size(), ours, icu, icu > 0 ? ours / icu : 0.0);
    }

private:
    std::map<std::string, double> nsPerName_;
};

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
