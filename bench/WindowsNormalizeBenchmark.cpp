// NormalizeFileName against a direct call of Windows' NormalizeString on the
// same names, under wine or Windows. Each side is timed nine times in turn
// and counts with its median, so that a noisy neighbour moves the ratio less.

#include "FileNameCorpus.h"
#include "normalize/Velmorize.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// What a program calling the service directly would write: the library
// linked once, a buffer at a generous bound, one call, the result cut.
std::u16string DirectNfc(const std::u16string &name)
{
    std::u16string out(name.size() * 3 + 16, u'\0');
    const int n = ::NormalizeString(NormalizationC, reinterpret_cast<const wchar_t *>(name.data()),
                                    static_cast<int>(name.size()), reinterpret_cast<wchar_t *>(out.data()),
                                    static_cast<int>(out.size()));
    out.resize(n > 0 ? static_cast<std::size_t>(n) : 0U);
    return out;
}

template <typename Normalize>
double SecondsFor(const std::vector<std::u16string> &names, Normalize normalize)
{
    std::size_t keep = 0;
    const auto start = std::chrono::steady_clock::now();
    for (const std::u16string &name : names)
        keep += normalize(name).size();
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    if (keep == 0)
        std::puts("(nothing normalized)");
    return elapsed.count();
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main()
{
    const std::vector<std::u16string> names = velmora::bench::MakeFileNameCorpus(10000);
    std::vector<double> ours;
    std::vector<double> direct;
    for (int round = 0; round < 9; ++round) {
        ours.push_back(SecondsFor(names, [](const std::u16string &name) { return velmora::NormalizeFileName(name); }));
        direct.push_back(SecondsFor(names, DirectNfc));
    }
    const double perName = 1e9 / static_cast<double>(names.size());
    std::printf("NormalizeFileName:        %8.0f ns per name (median of 9)\n", Median(ours) * perName);
    std::printf("NormalizeString, direct:  %8.0f ns per name (median of 9)\n", Median(direct) * perName);
    std::printf("ratio: %.2f (goal: at most 1.3)\n", Median(ours) / Median(direct));
    std::printf("(the Windows service under wine: wine is not Windows, and these are wine's figures)\n");
    return 0;
}
