#pragma once

#include "RenameOrder.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace velmora {

class TRenameFileList;

// A run may move the entries of a long stretch of its order on two threads
// at once. Which thread takes an entry is chosen so that the outcome is the
// one a single thread would give: two entries bound for one new name are
// taken by the same thread in their order (the first gets the name), and an
// entry that others depend on is taken alone, between two stretches.
inline constexpr std::uint8_t kTakenAlone = 2;

// 0 or 1, by the name part of `newPath`, compared as a file system that
// ignores case might compare it (letters beyond ASCII included): every
// letter and every character beyond ASCII counts alike, only its place
// and the other characters tell names apart.
std::uint8_t LaneOf(std::u16string_view newPath) noexcept;

// For each place in `ordered.order`: the lane of its entry, or kTakenAlone
// for a pending entry with listed paths inside or below it (those move with
// it, so they are taken before it, and the relocation reads its outcome).
// Entries listing the same path share the lane of the first of them.
std::vector<std::uint8_t> LanesOf(const TRenameFileList &list, const EntryOrder &ordered);

} // namespace velmora
