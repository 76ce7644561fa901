#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace velmora::bench {

// The usual console table, then the time of one benchmark per item against
// a baseline's, and their ratio with its goal. Each side counts with the
// median of its repetitions, so that a noisy neighbour on the machine moves
// the ratio less than it moves either time.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter(std::string measured, std::string baseline, double items, double goal);

    void ReportRuns(const std::vector<Run> &runs) override;
    void Finalize() override;

private:
    std::string measured_;
    std::string baseline_;
    double items_;
    double goal_;
    std::map<std::string, std::vector<double>> seconds_;
};

} // namespace velmora::bench
