#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::test {

// An entry of an archive built byte by byte, as some tool in the wild
// writes it: the name's bytes exactly, its flags and extra fields, stored
// (not compressed) bytes, with or without a data descriptor after them.
struct BuiltEntry {
    std::string name = {};
    std::string data = {};
    std::uint16_t flags = 0;
    std::string extra = {};     // both headers' extra fields
    std::uint16_t madeBy = 0x031E;  // Unix, version 3.0
    std::uint32_t externalAttributes = 0100644U << 16;
    bool descriptor = false;
};

struct BuiltZip {
    std::string bytes;
    std::vector<std::uint64_t> localOffsets;
    std::uint64_t centralOffset = 0;
    std::vector<std::uint64_t> centralOffsets;  // each entry's central header
};

BuiltZip BuildZip(const std::vector<BuiltEntry> &entries, std::string_view comment = {});

// An Info-ZIP Unicode Path field (0x7075) for a name written `written`.
std::string UnicodePathField(std::string_view written, std::string_view utf8);

// Little-endian numbers, written into bytes at an offset.
void Put16(std::string &bytes, std::uint64_t at, std::uint16_t value);
void Put32(std::string &bytes, std::uint64_t at, std::uint32_t value);

} // namespace velmora::test
