#pragma once

#include <array>
#include <cstddef>
#include <cstring>
#include <optional>

namespace velmora::platform {

// Whether two open files hold the same bytes, read in step a chunk at a
// time: false at the first chunk that differs, nothing when either read
// fails. `File::Read(buffer, size)` fills the whole buffer unless the file
// ends first, and answers how much it read or a negative number on an error.
// Both hosts' SameContents share it; each opens its files its own way.
template <typename File>
std::optional<bool> SameBytes(File &first, File &second)
{
    static constexpr std::size_t kChunk = 1 << 16;
    std::array<char, kChunk> left{};
    std::array<char, kChunk> right{};
    for (;;) {
        const auto l = first.Read(left.data(), kChunk);
        const auto r = second.Read(right.data(), kChunk);
        if (l < 0 || r < 0)
            return std::nullopt;
        if (l != r || std::memcmp(left.data(), right.data(), static_cast<std::size_t>(l)) != 0)
            return false;
        if (l == 0)
            return true;
    }
}

} // namespace velmora::platform
