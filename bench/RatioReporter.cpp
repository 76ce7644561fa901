/*
 * Gathers times while the console table prints, then compares two benchmarks by their medians.
 * ReportRuns fills seconds_ and Finalize reads it, so the figures are complete only after the last
 * run.
 */
#include "RatioReporter.h"

#include <algorithm>
#include <cstdio>

namespace velmora::bench {

RatioReporter::RatioReporter(std::string measured, std::string baseline, double items, double goal)
    : measured_(std::move(measured)), baseline_(std::move(baseline)), items_(items), goal_(goal)
{
}

void RatioReporter::ReportRuns(const std::vector<Run> &runs)
{
    ConsoleReporter::ReportRuns(runs);
    for (const Run &run : runs) {
        // Aggregates such as mean and stddev come through here too and must not count as
        // repetitions.
        if (run.run_type != Run::RT_Iteration)
            continue;
        const double perIteration = run.real_accumulated_time / static_cast<double>(run.iterations);
        // The function name lacks suffixes such as /iterations:1, so it matches the constructor's
        // names.
        seconds_[run.run_name.function_name].push_back(perIteration);
    }
}

namespace {

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    // An even count takes the upper middle: the third of four.
    return values[values.size() / 2];
}

} // namespace

void RatioReporter::Finalize()
{
    ConsoleReporter::Finalize();
    // A benchmark filtered out has no times and gives 0.
    const double measured = Median(seconds_[measured_]);
    const double baseline = Median(seconds_[baseline_]);
    std::printf("\nmedians of the repetitions\n%s: %.3f s, %.1f ns per item\n%s: %.3f s, %.1f ns per item\nratio: %.2f (goal: at most %.1f)\n",
                measured_.c_str(), measured, measured * 1e9 / items_, baseline_.c_str(), baseline,
                baseline * 1e9 / items_, baseline > 0 ? measured / baseline : 0.0, goal_);
    std::fflush(stdout);
}

} // namespace velmora::bench
