#pragma once

#include "GridCells.h"
#include "platform/Message.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace velmora {

// How many row states there are: every count by state is sized from it.
// RowStateIndex names each state's place, and stops the build (a switch
// without a default) when a state is added and not placed.
constexpr std::size_t RowStateIndex(RowState state) noexcept
{
    switch (state) {
    case RowState::Pending: return 0;
    case RowState::Renamed: return 1;
    case RowState::Failed: return 2;
    case RowState::Unchanged: return 3;
    case RowState::Conflict: return 4;
    case RowState::NotConvertible: return 5;
    case RowState::Trashed: return 6;
    }
    return 0;
}
inline constexpr std::size_t kRowStateCount = RowStateIndex(RowState::Trashed) + 1;
using RowStateCounts = std::array<std::int64_t, kRowStateCount>;

// Everything the session knows of each row besides its entry, in one
// place: its state, why it failed, the twin in its way, the numbered name
// a run gave it or where it lies in the trash, and whether a twin's two
// files hold the same bytes. A row renamed or moved to the trash is
// *settled*: no later action (a run, another encoding, a walk) takes it
// on again, and nothing here changes it but forgetting the list.
//
// The states are kept side by side (the grid's filters and sorts read them
// all at once); the rest, which few rows have, by position.
class SessionRows {
public:
    int Count() const noexcept { return static_cast<int>(states_.size()); }
    bool Known(int position) const noexcept
    {
        return position >= 0 && static_cast<std::size_t>(position) < states_.size();
    }
    const std::vector<RowState> &States() const noexcept { return states_; }
    // Unchanged for a position outside.
    RowState State(int position) const noexcept;
    bool Settled(int position) const noexcept;
    RowStateCounts Counts() const noexcept;
    bool Any(RowState state) const noexcept;

    void Reserve(std::size_t rows) { states_.reserve(rows); }
    // A row that joins the list, with its twin when it has one.
    void Append(RowState state, std::optional<std::u16string> twin);
    // The row read again from its entry (another encoding): what was known
    // of it goes. Never for a settled row.
    void Reconsidered(int position, RowState state, std::optional<std::u16string> twin);
    // What a run posted.
    void Renamed(int position);
    void Failed(int position, RowState state, platform::Message why);
    void KeptAs(int position, std::u16string path);
    // The row's copy lies at `where` in the trash now.
    void Trashed(int position, std::u16string where);
    // A twin's two files compared: the same bytes, others, or not told.
    void Compared(int position, std::optional<bool> same);
    bool ComparedAlready(int position) const noexcept { return sameBytes_.contains(position); }
    const std::u16string *TwinAt(int position) const noexcept;

    // What a cell and a hint read; `comparing` and `decoding` are the
    // session's to add.
    RowFacts Facts(int position) const noexcept;
    void Clear() noexcept;

private:
    std::vector<RowState> states_;
    std::unordered_map<int, platform::Message> failures_;
    std::unordered_map<int, std::u16string> twins_;
    // The numbered name a run gave the row, or where it lies in the trash.
    std::unordered_map<int, std::u16string> keptAs_;
    std::unordered_map<int, std::optional<bool>> sameBytes_;
};

} // namespace velmora
