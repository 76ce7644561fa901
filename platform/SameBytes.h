#pragma once

#include "platform/Exceptions.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <optional>
#include <string_view>

namespace velmora::platform {

// Whether two open files hold the same bytes, read in step a chunk at a
// time: false at the first chunk that differs, nothing when either read
// fails. `File::Read(buffer, size)` fills the whole buffer unless the file
// ends first, and answers how much it read or a negative number on an error.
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

// Whether the regular files at `first` and `second` hold the same bytes;
// nothing when either is not a regular file or cannot be read to the end.
// Both hosts' SameContents: each opens its files its own way, as a `File`
// made from a path that says `IsRegular()` and reads as SameBytes reads.
template <typename File>
std::optional<bool> SameFileContents(std::u16string_view first, std::u16string_view second)
{
    try {
        File a(first);
        File b(second);
        if (!a.IsRegular() || !b.IsRegular())
            return std::nullopt;
        return SameBytes(a, b);
    } catch (const Exception &) {
        return std::nullopt;
    }
}

} // namespace velmora::platform
