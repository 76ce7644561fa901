/*
 * Finds a path's position through a hash table that holds positions and 32-bit keys, while the
 * text is read from the list. Look-up and insertion start at the slot picked by the key's low bits
 * and step forward, wrapping round. Keys are not recomputed on growth, so Rebuild must follow when
 * listed paths change.
 */
#include "ListedPaths.h"

#include "Model.h"
#include "RenameFileList.h"

#include <functional>

namespace velmora {

std::uint32_t ListedPaths::KeyOf(std::u16string_view path) noexcept
{
    return static_cast<std::uint32_t>(std::hash<std::u16string_view>{}(path));
}

int ListedPaths::PositionOf(std::u16string_view path, std::uint32_t hash) const
{
    if (slots_.empty())
        return -1;
    // The mask acts as a remainder because the slot count is a power of two: with 64 slots, key
    // 130 starts at slot 2. An empty slot ends the search with -1.
    for (std::size_t slot = hash & (slots_.size() - 1);; slot = (slot + 1) & (slots_.size() - 1)) {
        const Slot &at = slots_[slot];
        // The hash kept in the slot spares reading a path that differs.
        if (at.position < 0 || (at.hash == hash && list_.Items(at.position).SourceName() == path))
            return at.position;
    }
}

void ListedPaths::Place(Slot placed)
{
    std::size_t slot = placed.hash & (slots_.size() - 1);
    while (slots_[slot].position >= 0)
        slot = (slot + 1) & (slots_.size() - 1);
    slots_[slot] = placed;
    ++used_;
}

void ListedPaths::Resize(std::size_t slots)
{
    const std::vector<Slot> old = std::move(slots_);
    slots_.assign(slots, Slot{});
    used_ = 0;
    for (const Slot &kept : old) {
        if (kept.position >= 0)
            Place(kept);
    }
}

void ListedPaths::Reserve(std::size_t entries)
{
    std::size_t slots = slots_.empty() ? 64 : slots_.size();
    // For 100 entries, 64 slots grow to 256, since 128 would be more than half full.
    while (entries * 2 > slots)
        slots *= 2;
    if (slots != slots_.size())
        Resize(slots);
}

void ListedPaths::Added(int position)
{
    Added(position, KeyOf(list_.Items(position).SourceName()));
}

void ListedPaths::Added(int position, std::uint32_t key)
{
    // At most half full, so that a look-up ends soon.
    if ((used_ + 1) * 2 > slots_.size())
        Resize(slots_.empty() ? 64 : slots_.size() * 2);
    Place(Slot{position, key});
}

void ListedPaths::Rebuild()
{
    slots_ = std::vector<Slot>();
    used_ = 0;
    for (int position = 0; position < list_.Count(); ++position)
        Added(position);
}

} // namespace velmora
