/*
 * Keeps a hash table of listed entries, so that an entry joins a list once. AddOnce asks Repeats,
 * adds to the list, then calls Remember with the same key. The slot count is zero or a power of
 * two and at least half the slots stay empty: masking and probing rely on both.
 */
#include "SameObjects.h"

#include "Model.h"
#include "RenameFileList.h"
#include "platform/PathRules.h"

#include <cstdint>
#include <functional>
#include <string_view>
#include <utility>

namespace velmora {

namespace {

std::u16string_view NameOf(const TRenameFile &entry)
{
    return platform::HostPathRules().NamePart(entry.SourceName());
}

bool Same(const TRenameFile &one, const TRenameFile &other) noexcept
{
    // Two hard links in one folder agree in object and folder, so the name is compared too.
    return &one == &other || (one.Listed() && one.Listed() == other.Listed() && NameOf(one) == NameOf(other));
}

} // namespace

std::size_t SameObjects::KeyOf(const TRenameFile &entry)
{
    const auto mix = [](std::size_t seed, std::uint64_t value) {
        return seed ^ (std::hash<std::uint64_t>{}(value) + 0x9E3779B97F4A7C15ULL + (seed << 6) + (seed >> 2));
    };
    std::size_t seed = std::hash<std::u16string_view>{}(NameOf(entry));
    if (const auto &named = entry.Listed()) {
        for (const std::uint64_t value :
             {named->object.volume, named->object.object, named->folder.volume, named->folder.object})
            seed = mix(seed, value);
    }
    return seed;
}

std::size_t SameObjects::Find(const TRenameFile &entry, std::size_t key) const
{
    const std::size_t mask = slots_.size() - 1;
    // With 64 slots the mask is 63: key 130 starts at slot 2 and goes on to 3 if a different entry
    // sits there. An empty slot ends the search, so the table must have slots by now.
    for (std::size_t slot = key & mask;; slot = (slot + 1) & mask) {
        const Slot &at = slots_[slot];
        // The key kept in the slot spares reading an entry that differs.
        if (!at.entry || (at.key == key && Same(*at.entry, entry)))
            return slot;
    }
}

bool SameObjects::Repeats(const TRenameFile &entry, std::size_t key) const
{
    return entry.Listed() && !slots_.empty() && slots_[Find(entry, key)].entry;
}

void SameObjects::Remember(const TRenameFile &entry, std::size_t key)
{
    if (!entry.Listed())
        return;
    // At most half full, so that a look-up ends soon.
    if ((used_ + 1) * 2 > slots_.size())
        Resize(slots_.empty() ? 64 : slots_.size() * 2);
    // Looked up after any growth, since Resize moves the slots. The 33rd entry grows 64 slots to
    // 128, as 33 * 2 > 64.
    Slot &slot = slots_[Find(entry, key)];
    if (slot.entry)
        return;
    slot = Slot{&entry, key};
    ++used_;
}

void SameObjects::Clear() noexcept
{
    slots_ = std::vector<Slot>();
    used_ = 0;
}

void SameObjects::Reserve(std::size_t entries)
{
    std::size_t slots = slots_.empty() ? 64 : slots_.size();
    while (entries * 2 > slots)
        slots *= 2;
    if (slots != slots_.size())
        Resize(slots);
}

void SameObjects::Resize(std::size_t slots)
{
    const std::vector<Slot> old = std::move(slots_);
    slots_.assign(slots, Slot{});
    used_ = 0;
    const std::size_t mask = slots - 1;
    for (const Slot &kept : old) {
        if (!kept.entry)
            continue;
        std::size_t slot = kept.key & mask;
        // The kept entries all differ, so the first empty slot is right and no entry is read.
        while (slots_[slot].entry)
            slot = (slot + 1) & mask;
        slots_[slot] = kept;
        ++used_;
    }
}

bool AddOnce(TRenameFileList &list, SameObjects &objects, std::unique_ptr<TRenameFile> entry)
{
    const std::size_t key = SameObjects::KeyOf(*entry);
    return AddOnce(list, objects, std::move(entry), key);
}

bool AddOnce(TRenameFileList &list, SameObjects &objects, std::unique_ptr<TRenameFile> entry, std::size_t key)
{
    if (objects.Repeats(*entry, key))
        return false;
    const TRenameFile &added = *entry;
    list.Add(std::move(entry));
    // Only after Add, so that an exception there leaves no pointer to a lost entry.
    objects.Remember(added, key);
    return true;
}

} // namespace velmora
