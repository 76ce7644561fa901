/*
 * Rewrites journals for tests by taking each line apart, passing its body through a callback and
 * computing a fresh checksum, so that an altered body still carries a matching one.
 */
#include "support/JournalLines.h"

#include "support/TempDir.h"

#include <cstdint>
#include <cstdio>
#include <fstream>

namespace velmora::test {

std::string JournalLine(const std::string &body)
{
    std::uint32_t crc = 0xFFFFFFFFU;
    for (const char c : body) {
        crc ^= static_cast<unsigned char>(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc & 1U) ? 0xEDB88320U ^ (crc >> 1) : crc >> 1;
    }
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08x", crc ^ 0xFFFFFFFFU);
    return std::string(hex) + " " + body + "\n";
}

void RewriteJournal(const std::u16string &path, const std::function<std::string(std::string body)> &change)
{
    const std::string bytes = ReadFile(path);
    std::string written;
    for (std::size_t start = 0; start < bytes.size();) {
        const std::size_t end = bytes.find('\n', start);
        const std::string line = bytes.substr(start, end - start);
        // Eight hex digits and a blank make the 9 bytes dropped here; a line of 9 bytes or fewer
        // goes to `change` whole.
        written += JournalLine(change(line.size() > 9 ? line.substr(9) : line));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    std::ofstream(Fs(path), std::ios::binary | std::ios::trunc) << written;
}

} // namespace velmora::test
