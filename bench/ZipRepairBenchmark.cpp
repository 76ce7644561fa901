// A zip archive of 1 GiB in 100,000 entries, named as the Finder names
// them (UTF-8 decomposed, without the flag), on tmpfs. Measured: the repair
// in place as velmora-cli makes it (read, write beside, read back and
// verify, the original kept and both files' SHA-256 taken for the journal,
// rename over) against
// cp of the same file, each the median of three tries; and the memory the
// repair holds for each entry above what the program held before it.

#include "archive/ArchiveRepair.h"
#include "archive/ZipArchive.h"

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
constexpr std::size_t kEntrySize = (std::size_t{1} << 30) / kEntries;
constexpr int kTries = 3;

void Add16(std::string &out, std::uint32_t value)
{
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

void Add32(std::string &out, std::uint32_t value)
{
    Add16(out, value & 0xFFFF);
    Add16(out, value >> 16);
}

// Stored entries of bytes that do not compress, each named
// "資料/NNNNN/が.bin" with "が" decomposed; a zip64 end record for the count.
void MakeArchive(const std::string &path)
{
    std::ofstream out(path, std::ios::binary);
    std::mt19937_64 random(48);
    std::string data(kEntrySize, '\0');
    std::string central;
    std::uint64_t offset = 0;
    for (int i = 0; i < kEntries; ++i) {
        for (std::size_t at = 0; at + 8 <= data.size(); at += 8) {
            const std::uint64_t word = random();
            std::memcpy(data.data() + at, &word, 8);
        }
        char number[16];  // room for any int, which the compiler cannot bound here
        std::snprintf(number, sizeof number, "%05d", i);
        const std::string name = std::string("\xE8\xB3\x87\xE6\x96\x99/") + number + "/\xE3\x81\x8B\xE3\x82\x99.bin";
        const std::uint32_t crc = archive::Crc32(data);
        std::string local;
        Add32(local, 0x04034b50);
        Add16(local, 20);
        Add16(local, 0);
        Add16(local, 0);
        Add16(local, 0x6000);
        Add16(local, 0x5A81);
        Add32(local, crc);
        Add32(local, static_cast<std::uint32_t>(data.size()));
        Add32(local, static_cast<std::uint32_t>(data.size()));
        Add16(local, static_cast<std::uint32_t>(name.size()));
        Add16(local, 0);
        local += name;
        out.write(local.data(), static_cast<std::streamsize>(local.size()));
        out.write(data.data(), static_cast<std::streamsize>(data.size()));
        Add32(central, 0x02014b50);
        Add16(central, 0x031E);
        Add16(central, 20);
        Add16(central, 0);
        Add16(central, 0);
        Add16(central, 0x6000);
        Add16(central, 0x5A81);
        Add32(central, crc);
        Add32(central, static_cast<std::uint32_t>(data.size()));
        Add32(central, static_cast<std::uint32_t>(data.size()));
        Add16(central, static_cast<std::uint32_t>(name.size()));
        Add16(central, 0);
        Add16(central, 0);
        Add16(central, 0);
        Add16(central, 0);
        Add32(central, 0100644U << 16);
        Add32(central, static_cast<std::uint32_t>(offset));
        central += name;
        offset += local.size() + data.size();
    }
    out.write(central.data(), static_cast<std::streamsize>(central.size()));
    std::string end;
    Add32(end, 0x06064b50);  // zip64 end record
    Add32(end, 44);
    Add32(end, 0);
    Add16(end, 45);
    Add16(end, 45);
    Add32(end, 0);
    Add32(end, 0);
    for (int twice = 0; twice < 2; ++twice) {
        Add32(end, kEntries);
        Add32(end, 0);
    }
    Add32(end, static_cast<std::uint32_t>(central.size()));
    Add32(end, 0);
    Add32(end, static_cast<std::uint32_t>(offset & 0xFFFFFFFF));
    Add32(end, static_cast<std::uint32_t>(offset >> 32));
    const std::uint64_t zip64End = offset + central.size();
    Add32(end, 0x07064b50);  // its locator
    Add32(end, 0);
    Add32(end, static_cast<std::uint32_t>(zip64End & 0xFFFFFFFF));
    Add32(end, static_cast<std::uint32_t>(zip64End >> 32));
    Add32(end, 1);
    Add32(end, 0x06054b50);
    Add16(end, 0);
    Add16(end, 0);
    Add16(end, 0xFFFF);
    Add16(end, 0xFFFF);
    Add32(end, static_cast<std::uint32_t>(central.size()));
    Add32(end, offset >= 0xFFFFFFFFU ? 0xFFFFFFFFU : static_cast<std::uint32_t>(offset));
    Add16(end, 0);
    out.write(end.data(), static_cast<std::streamsize>(end.size()));
    if (!out)
        throw std::runtime_error("cannot write the archive");
}

double Seconds(Clock::duration duration)
{
    return std::chrono::duration<double>(duration).count();
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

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

void Run(const std::string &command)
{
    if (std::system(command.c_str()) != 0)
        throw std::runtime_error("failed: " + command);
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
        MakeArchive(original);
        std::vector<double> copy;
        std::vector<double> repair;
        double perEntry = 0;
        for (int attempt = 0; attempt < kTries; ++attempt) {
            std::filesystem::remove(work);
            const Clock::time_point copyStart = Clock::now();
            Run("cp " + original + " " + work);
            copy.push_back(Seconds(Clock::now() - copyStart));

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
            repair.push_back(Seconds(Clock::now() - repairStart));
            std::filesystem::remove(std::string(kept.begin(), kept.end()));
            perEntry = static_cast<double>(Kilobytes("VmHWM:") - before) * 1024.0 / kEntries;
        }
        const double copySeconds = Median(copy);
        const double repairSeconds = Median(repair);
        std::printf("repair of 1 GiB in %d entries: %.3f s; cp: %.3f s\n", kEntries, repairSeconds, copySeconds);
        std::printf("ratio: %.2f (goal: at most 1.3)\n", repairSeconds / copySeconds);
        std::printf("memory per entry: %.0f bytes\n", perEntry);
        std::printf("ratio: %.0f (goal: at most 500)\n", perEntry);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        status = 1;
    }
    std::filesystem::remove_all(folder);
    return status;
}
