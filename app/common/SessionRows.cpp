/*
 * Keeps what is known of each list row: a vector holds one state per position, and maps keyed by
 * that position hold the details few rows have. Rows join through Append, later calls change the
 * state and drop details that no longer hold, and Facts gathers the rest for display. Positions
 * outside the list are ignored or get a neutral answer.
 */
#include "SessionRows.h"

#include <algorithm>
#include <utility>

namespace velmora {

RowState SessionRows::State(int position) const noexcept
{
    return Known(position) ? states_[static_cast<std::size_t>(position)] : RowState::Unchanged;
}

bool SessionRows::Settled(int position) const noexcept
{
    const RowState state = State(position);
    return Known(position) && (state == RowState::Renamed || state == RowState::Trashed);
}

RowStateCounts SessionRows::Counts() const noexcept
{
    RowStateCounts counts{};
    for (const RowState state : states_)
        ++counts[RowStateIndex(state)];
    return counts;
}

bool SessionRows::Any(RowState state) const noexcept
{
    return std::find(states_.begin(), states_.end(), state) != states_.end();
}

void SessionRows::Append(RowState state, std::optional<std::u16string> twin)
{
    // Taken before the push below: with 3 rows the new one is position 3, and its twin must be
    // filed under that same number.
    const int position = Count();
    if (twin)
        twins_.insert_or_assign(position, std::move(*twin));
    states_.push_back(state);
}

void SessionRows::Reconsidered(int position, RowState state, std::optional<std::u16string> twin)
{
    if (!Known(position) || Settled(position))
        return;
    failures_.erase(position);
    // With the old answer gone, ComparedAlready is false again and the new twin can be compared.
    sameBytes_.erase(position);
    keptAs_.erase(position);
    if (twin)
        twins_.insert_or_assign(position, std::move(*twin));
    else
        twins_.erase(position);
    states_[static_cast<std::size_t>(position)] = state;
}

void SessionRows::Renamed(int position)
{
    if (!Known(position))
        return;
    states_[static_cast<std::size_t>(position)] = RowState::Renamed;
    failures_.erase(position);
}

void SessionRows::Failed(int position, RowState state, platform::Message why)
{
    if (!Known(position) || Settled(position))
        return;
    states_[static_cast<std::size_t>(position)] = state;
    failures_.insert_or_assign(position, std::move(why));
}

void SessionRows::KeptAs(int position, std::u16string path)
{
    // Settled rows are accepted here, so the name may arrive before or after Renamed.
    if (Known(position))
        keptAs_.insert_or_assign(position, std::move(path));
}

void SessionRows::Trashed(int position, std::u16string where)
{
    if (!Known(position) || Settled(position))
        return;
    states_[static_cast<std::size_t>(position)] = RowState::Trashed;
    failures_.erase(position);
    sameBytes_.erase(position);
    // Replaces a numbered name, if a run had given one.
    keptAs_.insert_or_assign(position, std::move(where));
}

void SessionRows::Compared(int position, std::optional<bool> same)
{
    // An answer that comes after the row has left Conflict is dropped. An empty one is stored too,
    // so ComparedAlready still turns true.
    if (Known(position) && State(position) == RowState::Conflict)
        sameBytes_.insert_or_assign(position, same);
}

const std::u16string *SessionRows::TwinAt(int position) const noexcept
{
    const auto found = twins_.find(position);
    return found == twins_.end() ? nullptr : &found->second;
}

// The pointers lead into the maps, so they hold only until that row's detail is erased or the rows
// are cleared.
RowFacts SessionRows::Facts(int position) const noexcept
{
    RowFacts facts;
    if (!Known(position))
        return facts;
    facts.state = states_[static_cast<std::size_t>(position)];
    const auto lookUp = [position](const auto &map) {
        const auto found = map.find(position);
        return found == map.end() ? nullptr : &found->second;
    };
    facts.failure = lookUp(failures_);
    facts.twin = lookUp(twins_);
    facts.keptAs = lookUp(keptAs_);
    if (const std::optional<bool> *same = lookUp(sameBytes_); same && *same)
        facts.sameBytes = &**same;
    return facts;
}

void SessionRows::Clear() noexcept
{
    states_.clear();
    failures_.clear();
    twins_.clear();
    keptAs_.clear();
    sameBytes_.clear();
}

} // namespace velmora
