// A zip archive of 1 GiB in 100,000 entries, named as the Finder names
// them (UTF-8 decomposed, without the flag), on tmpfs, each entry in a
// folder of its own. Measured: its extraction as velmora-cli makes it (the
// names repaired, each file written under a name of ours and given its
// name once its CRC-32 checked, never over anything, each recorded in the
// journal) against bsdtar -xf of the same archive, each the median of
// three tries.
//
// The goal, at most 1.5 times bsdtar's time: bsdtar writes each file
// under its name in one go; the extraction adds, for every file, the
// rename from a name of ours that refuses to replace, a line of the
// journal written at once and one batched, and a walk of the folders that
// never follows a link. On tmpfs these calls are the whole cost of a file
// of 10 KiB, so they cannot all be hidden; half again bsdtar's time keeps
// them in proportion.

#include "ZipBenchArchive.h"
#include "archive/ArchiveExtract.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace velmora;
using Clock = std::chrono::steady_clock;

constexpr int kEntries = 100000;
constexpr int kTries = 3;

class Counter final : public archive::ExtractListener {
public:
    void Told(const archive::ExtractedObject &object) override { made += object.made ? 1 : 0; }
    int made = 0;
};

} // namespace

int main()
{
    std::string folder = "/dev/shm/velmora-extract-XXXXXX";
    if (!::mkdtemp(folder.data())) {
        std::fprintf(stderr, "cannot make a folder in /dev/shm\n");
        return 1;
    }
    const std::string archivePath = folder + "/archive.zip";
    const std::string journals = folder + "/journals";
    int status = 0;
    try {
        if (!std::filesystem::exists("/usr/bin/bsdtar"))
            throw std::runtime_error("bsdtar is not installed (libarchive-tools)");
        bench::MakeFinderArchive(archivePath, kEntries, std::size_t{1} << 30);
        std::filesystem::create_directory(journals);
        std::vector<double> theirs;
        std::vector<double> ours;
        for (int attempt = 0; attempt < kTries; ++attempt) {
            const std::string by = folder + "/bsdtar";
            std::filesystem::create_directory(by);
            const Clock::time_point start = Clock::now();
            bench::RunCommand("bsdtar -xf " + archivePath + " -C " + by);
            theirs.push_back(bench::Seconds(Clock::now() - start));
            std::filesystem::remove_all(by);

            const std::string target = folder + "/extracted";
            const Clock::time_point ourStart = Clock::now();
            NameDecoding decoding;
            decoding.mode = NameDecoding::Mode::Auto;
            archive::ListedArchive listed = archive::ListArchive(std::u16string(archivePath.begin(), archivePath.end()),
                                                                 decoding, TwinChoice::Skip);
            if (!listed.failure.Empty())
                throw std::runtime_error("the archive was not listed");
            archive::ExtractRequest request;
            request.target = std::u16string(target.begin(), target.end());
            request.journalFolder = std::u16string(journals.begin(), journals.end());
            Counter counter;
            const std::atomic<bool> stop{false};
            const archive::ExtractOutcome outcome = archive::ExtractArchive(listed, request, counter, stop);
            ours.push_back(bench::Seconds(Clock::now() - ourStart));
            if (!outcome.failure.Empty() || outcome.made != kEntries)
                throw std::runtime_error("the extraction did not make every file");
            std::filesystem::remove_all(target);
            for (const auto &journal : std::filesystem::directory_iterator(journals))
                std::filesystem::remove(journal.path());
        }
        const double bsdtarSeconds = bench::Median(theirs);
        const double oursSeconds = bench::Median(ours);
        std::printf("extraction of 1 GiB in %d entries: %.3f s; bsdtar -xf: %.3f s\n", kEntries, oursSeconds,
                    bsdtarSeconds);
        std::printf("ratio: %.2f (goal: at most 1.5)\n", oursSeconds / bsdtarSeconds);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        status = 1;
    }
    std::filesystem::remove_all(folder);
    return status;
}
