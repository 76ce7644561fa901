/*
 * Turns a file's checksum and size into a short text and later checks a file against it.
 * DigestText writes only the CRC form, while IsDigestText and HoldsDigest share the same two
 * recognisers, so they agree on which texts count as digests. Text in neither form matches no
 * file.
 */
#include "FileDigest.h"

#include "platform/ArchiveFiles.h"
#include "platform/Sha256.h"

#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace velmora {

namespace {

bool IsSha256(std::string_view text) noexcept
{
    return text.size() == 64 && text.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

struct Parsed {
    std::uint32_t crc = 0;
    std::uint64_t size = 0;
};

std::optional<Parsed> Parse(std::string_view text) noexcept
{
    constexpr std::string_view kPrefix = "crc32:";
    // At least 16 characters: the prefix's 6, eight hex digits, a colon and one digit of size. In
    // "crc32:1a2b3c4d:1234" the second colon is at index 14.
    if (!text.starts_with(kPrefix) || text.size() < kPrefix.size() + 10 || text[kPrefix.size() + 8] != ':')
        return std::nullopt;
    const std::string_view hex = text.substr(kPrefix.size(), 8);
    const std::string_view size = text.substr(kPrefix.size() + 9);
    // Needed because from_chars also takes capitals and stops quietly at a bad character, and
    // crcEnd.ptr is not compared below.
    if (hex.find_first_not_of("0123456789abcdef") != std::string_view::npos)
        return std::nullopt;
    Parsed parsed;
    const auto crcEnd = std::from_chars(hex.data(), hex.data() + hex.size(), parsed.crc, 16);
    const auto sizeEnd = std::from_chars(size.data(), size.data() + size.size(), parsed.size);
    if (crcEnd.ec != std::errc() || sizeEnd.ec != std::errc() || sizeEnd.ptr != size.data() + size.size())
        return std::nullopt;
    return parsed;
}

} // namespace

std::string DigestText(std::uint32_t crc, std::uint64_t size)
{
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08x", static_cast<unsigned>(crc));
    return "crc32:" + std::string(hex) + ":" + std::to_string(size);
}

bool IsDigestText(std::string_view text) noexcept
{
    return IsSha256(text) || Parse(text).has_value();
}

bool HoldsDigest(std::u16string_view path, std::string_view digest)
{
    if (IsSha256(digest))
        return platform::Sha256OfFile(path) == digest;
    const std::optional<Parsed> wanted = Parse(digest);
    if (!wanted)
        return false;
    platform::FileReader file(path);
    // A different size settles it before any byte is read.
    if (!file.Opened() || file.Size() != wanted->size)
        return false;
    std::string buffer;
    uLong crc = 0;
    // An empty file skips the loop and keeps CRC 0, matching "crc32:00000000:0".
    for (std::uint64_t at = 0; at < file.Size();) {
        // Pieces of at most 1 MiB: 1,500,000 bytes are read as 1,048,576, then 451,424.
        buffer.resize(static_cast<std::size_t>(std::min<std::uint64_t>(file.Size() - at, 1 << 20)));
        if (!file.ReadAt(at, buffer))
            return false;
        crc = crc32(crc, reinterpret_cast<const Bytef *>(buffer.data()), static_cast<uInt>(buffer.size()));
        at += buffer.size();
    }
    return static_cast<std::uint32_t>(crc) == wanted->crc;
}

} // namespace velmora
