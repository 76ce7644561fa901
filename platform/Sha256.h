#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmora::platform {

// SHA-256, fed in pieces: what an archive was before a repair, so that an
// undo gives back exactly those bytes, and acts only on what the repair made.
class Sha256 {
public:
    Sha256() noexcept;
    void Add(std::string_view bytes) noexcept;
    // The digest in lower-case hexadecimal; the object is spent.
    std::string Hex() noexcept;

private:
    void Block(const unsigned char *block) noexcept;
    std::array<std::uint32_t, 8> state_;
    std::array<unsigned char, 64> pending_{};
    std::size_t pendingSize_ = 0;
    std::uint64_t length_ = 0;
};

// The digest of a file's bytes; nothing when it cannot be read.
std::optional<std::string> Sha256OfFile(std::u16string_view path);

} // namespace velmora::platform
