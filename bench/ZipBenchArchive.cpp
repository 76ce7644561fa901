/*
 * Builds a ZIP archive of stored, pseudo-random entries with decomposed UTF-8 names, and holds
 * small helpers for timing and shell commands. Each entry's local header and data go straight to
 * the file while its central record gathers in memory. The central directory and end records
 * follow once all offsets are known. Write failures and failed commands surface as
 * std::runtime_error.
 */
#include "ZipBenchArchive.h"

#include "archive/ZipArchive.h"
#include "archive/ZipRecords.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace velmora::bench {

using archive::Add16;
using archive::Add32;

void MakeFinderArchive(const std::string &path, int kEntries, std::size_t totalBytes)
{
    // Integer division drops the remainder, so the data may total less than totalBytes; kEntries
    // must not be zero.
    const std::size_t kEntrySize = totalBytes / static_cast<std::size_t>(kEntries);
    std::ofstream out(path, std::ios::binary);
    // The fixed seed gives the same bytes for the same arguments, so runs stay comparable.
    std::mt19937_64 random(48);
    std::string data(kEntrySize, '\0');
    std::string central;
    std::uint64_t offset = 0;
    for (int i = 0; i < kEntries; ++i) {
        // Fills whole 8-byte words only: with 20 bytes per entry, the last 4 stay zero.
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
        // Flags of zero leave the UTF-8 bit unset although the name is UTF-8, so a reader has to
        // work out the encoding itself.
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
        // The upper half holds the Unix mode, here a regular file with 0644; the 3 in the high
        // byte of 0x031E above tells readers to take it so.
        Add32(central, 0100644U << 16);
        Add32(central, static_cast<std::uint32_t>(offset));
        central += name;
        // Advanced only after the central record has stored this entry's start. A 23-byte name and
        // 1000 data bytes add 30 + 23 + 1000 = 1053.
        offset += local.size() + data.size();
    }
    out.write(central.data(), static_cast<std::streamsize>(central.size()));
    std::string end;
    Add32(end, 0x06064b50);  // zip64 end record
    // Size of the rest of this record: 56 bytes less the 12 of signature and size field.
    Add32(end, 44);
    Add32(end, 0);
    Add16(end, 45);
    Add16(end, 45);
    Add32(end, 0);
    Add32(end, 0);
    // Entries on this disk, then in total, each as a 64-bit value in two halves.
    for (int twice = 0; twice < 2; ++twice) {
        Add32(end, static_cast<std::uint32_t>(kEntries));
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
    // 0xFFFF sends readers to the zip64 record for the count, however few entries there are.
    Add16(end, 0xFFFF);
    Add16(end, 0xFFFF);
    Add32(end, static_cast<std::uint32_t>(central.size()));
    Add32(end, offset >= 0xFFFFFFFFU ? 0xFFFFFFFFU : static_cast<std::uint32_t>(offset));
    Add16(end, 0);
    out.write(end.data(), static_cast<std::streamsize>(end.size()));
    // Stream errors stick, so this one check also catches a failed open or an earlier failed
    // write.
    if (!out)
        throw std::runtime_error("cannot write the archive");
}

double Seconds(std::chrono::steady_clock::duration duration)
{
    return std::chrono::duration<double>(duration).count();
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    // An even count gives the upper middle value, index 2 of 4; values must not be empty.
    return values[values.size() / 2];
}

void RunCommand(const std::string &command)
{
    if (std::system(command.c_str()) != 0)
        throw std::runtime_error("failed: " + command);
}

} // namespace velmora::bench
