#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmora {

// What a file holds, told in a few bytes for an undo to check it against:
// its size and the CRC-32 of all its bytes (zlib's), "crc32:1a2b3c4d:1234".
// It tells a file changed since from the one recorded, as any accidental
// change shows; an archive's repair takes it as it writes, in the one pass.
// Older journals hold a SHA-256 in hexadecimal, still understood.
std::string DigestText(std::uint32_t crc, std::uint64_t size);
bool IsDigestText(std::string_view text) noexcept;

// Whether the file at `path` holds what `digest` says (read whole).
bool HoldsDigest(std::u16string_view path, std::string_view digest);

} // namespace velmora
