// A zip archive of 1 GiB in 100,000 entries, named as the Finder names
// them (UTF-8 decomposed, without the flag), on tmpfs. Measured: the repair
// in place as velmora-cli makes it (read, write beside, read back and
// verify, the original kept and both files' SHA-256 taken for the journal,
// rename over) against
// cp of the same file, each the median of three tries; and the memory the
// repair holds for each entry above what the program held before it.

#include "archive/ArchiveRepair.h"
#include "archive/ZipArchive.h"
#include "ZipBenchArchive.h"

#include <malloc.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace velmora;
using Clock = std::chrono::steady_clock;

constexpr int kEntries = 100000;
constexpr int kTries = 3;

// Kilobytes of the process's resident memory: now, or at its peak.
long Kilobytes(const char *field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0)
            return std::stol(line.substr(std::string(field).size()));
    }
    return -1;
}

} // namespace

int main()
{
    std::string folder = "/dev/shm/velmora-zip-XXXXXX";
    if (!::mkdtemp(folder.data())) {
        std::fprintf(stderr, "cannot make a folder in /dev/shm\n");
        return 1;
    }
    const std::string original = folder + "/original.zip";
    const std::string work = folder + "/archive.zip";
    int status = 0;
    try {
        bench::MakeFinderArchive(original, kEntries, std::size_t{1} << 30);
        std::vector<double> copy;
        std::vector<double> repair;
        double perEntry = 0;
        for (int attempt = 0; attempt < kTries; ++attempt) {
            std::filesystem::remove(work);
            const Clock::time_point copyStart = Clock::now();
            bench::RunCommand("cp " + original + " " + work);
            copy.push_back(bench::Seconds(Clock::now() - copyStart));

            // The peak is measured from here: what the repair adds.
            ::malloc_trim(0);
            std::ofstream("/proc/self/clear_refs") << "5";
            const long before = Kilobytes("VmRSS:");
            const Clock::time_point repairStart = Clock::now();
            NameDecoding decoding;
            decoding.mode = NameDecoding::Mode::Auto;
            const std::u16string path(work.begin(), work.end());
            archive::ListedArchive listed = archive::ListArchive(path, decoding, TwinChoice::Skip);
            if (!listed.failure.Empty() || listed.names.Changes() != kEntries)
                throw std::runtime_error("the archive was not listed as it should be");
            // As velmora-cli repairs: the original kept for an undo, and the
            // SHA-256 of both files taken for the journal.
            std::u16string kept;
            const auto plan = [&kept](const archive::KeptOriginal &keptOriginal) {
                kept = keptOriginal.path;
                return true;
            };
            if (!archive::RepairInPlace(listed, archive::RepairChoices{}, plan).Empty())
                throw std::runtime_error("the repair failed");
            repair.push_back(bench::Seconds(Clock::now() - repairStart));
            std::filesystem::remove(std::string(kept.begin(), kept.end()));
            perEntry = static_cast<double>(Kilobytes("VmHWM:") - before) * 1024.0 / kEntries;
        }
        const double copySeconds = bench::Median(copy);
        const double repairSeconds = bench::Median(repair);
        std::printf("repair of 1 GiB in %d entries: %.3f s; cp: %.3f s\n", kEntries, repairSeconds, copySeconds);
        std::printf("ratio: %.2f (goal: at most 1.3)\n", repairSeconds / copySeconds);
        std::printf("memory per entry: %.0f bytes (goal: at most 500)\n", perEntry);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        status = 1;
    }
    std::filesystem::remove_all(folder);
    return status;
}
