/*
 * Assembles a ZIP archive in memory: first each entry's local header and data, then the central
 * directory, then the end record. The offsets noted on the way go into the later records and back
 * to the caller, who can use them with Put16 and Put32 to overwrite single fields. Sizes and
 * checksums come from the entries, while names, flags and extra fields are written as given.
 */
#include "ZipBuilder.h"

#include "archive/ZipArchive.h"
#include "archive/ZipRecords.h"

namespace velmora::test {

using archive::Add16;
using archive::Add32;

void Put16(std::string &bytes, std::uint64_t at, std::uint16_t value)
{
    bytes[at] = static_cast<char>(value & 0xFF);
    bytes[at + 1] = static_cast<char>(value >> 8);
}

void Put32(std::string &bytes, std::uint64_t at, std::uint32_t value)
{
    // The low half goes first, so 0x04034b50 is laid down as 50 4b 03 04. The bytes are
    // overwritten in place and must already exist.
    Put16(bytes, at, static_cast<std::uint16_t>(value & 0xFFFF));
    Put16(bytes, at + 2, static_cast<std::uint16_t>(value >> 16));
}

std::string UnicodePathField(std::string_view written, std::string_view utf8)
{
    std::string field;
    Add16(field, 0x7075);
    // The 5 counts the version byte and the four bytes of the checksum; a two-byte UTF-8 name
    // gives a length of 7.
    Add16(field, static_cast<std::uint32_t>(5 + utf8.size()));
    field += '\1';
    // The checksum is of the name as the header has it, which lets a reader notice that the
    // header's name was changed without this field.
    Add32(field, archive::Crc32(written));
    field += utf8;
    return field;
}

BuiltZip BuildZip(const std::vector<BuiltEntry> &entries, std::string_view comment)
{
    BuiltZip zip;
    std::string &out = zip.bytes;
    for (const BuiltEntry &entry : entries) {
        zip.localOffsets.push_back(out.size());
        const std::uint32_t crc = archive::Crc32(entry.data);
        const auto size = static_cast<std::uint32_t>(entry.data.size());
        // Flag bit 3, value 8, says that checksum and sizes follow the data. The central header
        // must repeat it.
        const std::uint16_t flags = static_cast<std::uint16_t>(entry.flags | (entry.descriptor ? 8 : 0));
        Add32(out, 0x04034b50);
        Add16(out, 10);
        Add16(out, flags);
        Add16(out, 0);  // stored
        Add16(out, 0x6000);  // 12:00
        Add16(out, (45U << 9) | (4U << 5) | 1U);  // 2025-04-01
        // With a descriptor the local header holds zeros for the checksum and both sizes, and the
        // real values come after the data.
        Add32(out, entry.descriptor ? 0 : crc);
        Add32(out, entry.descriptor ? 0 : size);
        Add32(out, entry.descriptor ? 0 : size);
        Add16(out, static_cast<std::uint32_t>(entry.name.size()));
        Add16(out, static_cast<std::uint32_t>(entry.extra.size()));
        out += entry.name;
        out += entry.extra;
        out += entry.data;
        if (entry.descriptor) {
            Add32(out, 0x08074b50);
            Add32(out, crc);
            // Stored data has the same compressed and uncompressed size, so one number is written
            // twice.
            Add32(out, size);
            Add32(out, size);
        }
    }
    zip.centralOffset = out.size();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const BuiltEntry &entry = entries[i];
        zip.centralOffsets.push_back(out.size());
        const auto size = static_cast<std::uint32_t>(entry.data.size());
        Add32(out, 0x02014b50);
        Add16(out, entry.madeBy);
        Add16(out, 10);
        Add16(out, static_cast<std::uint16_t>(entry.flags | (entry.descriptor ? 8 : 0)));
        Add16(out, 0);
        Add16(out, 0x6000);
        Add16(out, (45U << 9) | (4U << 5) | 1U);
        // The central header has the real checksum and sizes even when the local one holds zeros.
        Add32(out, archive::Crc32(entry.data));
        Add32(out, size);
        Add32(out, size);
        Add16(out, static_cast<std::uint32_t>(entry.name.size()));
        Add16(out, static_cast<std::uint32_t>(entry.extra.size()));
        Add16(out, 0);
        Add16(out, 0);
        Add16(out, 0);
        Add32(out, entry.externalAttributes);
        Add32(out, static_cast<std::uint32_t>(zip.localOffsets[i]));
        out += entry.name;
        out += entry.extra;
    }
    // Measured before the end record is added, so that it covers the central headers alone.
    const auto centralSize = static_cast<std::uint32_t>(out.size() - zip.centralOffset);
    Add32(out, 0x06054b50);
    Add16(out, 0);
    Add16(out, 0);
    Add16(out, static_cast<std::uint32_t>(entries.size()));
    Add16(out, static_cast<std::uint32_t>(entries.size()));
    Add32(out, centralSize);
    Add32(out, static_cast<std::uint32_t>(zip.centralOffset));
    Add16(out, static_cast<std::uint32_t>(comment.size()));
    out += comment;
    return zip;
}

} // namespace velmora::test
