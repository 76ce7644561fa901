#include "ListedPaths.h"

#include "Model.h"
#include "RenameFileList.h"

#include <functional>

namespace velmora {

std::size_t ListedPaths::First(std::u16string_view path) const noexcept
{
    return std::hash<std::u16string_view>{}(path) & (slots_.size() - 1);
}

int ListedPaths::PositionOf(std::u16string_view path) const
{
    if (slots_.empty())
        return -1;
    for (std::size_t slot = First(path);; slot = (slot + 1) & (slots_.size() - 1)) {
        const std::int32_t position = slots_[slot];
        if (position < 0 || list_.Items(position).SourceName() == path)
            return position;
    }
}

void ListedPaths::Place(int position)
{
    std::size_t slot = First(list_.Items(position).SourceName());
    while (slots_[slot] >= 0)
        slot = (slot + 1) & (slots_.size() - 1);
    slots_[slot] = position;
    ++used_;
}

void ListedPaths::Resize(std::size_t slots)
{
    const std::vector<std::int32_t> old = std::move(slots_);
    slots_.assign(slots, -1);
    used_ = 0;
    for (const std::int32_t kept : old) {
        if (kept >= 0)
            Place(kept);
    }
}

void ListedPaths::Reserve(std::size_t entries)
{
    std::size_t slots = slots_.empty() ? 64 : slots_.size();
    while (entries * 2 > slots)
        slots *= 2;
    if (slots != slots_.size())
        Resize(slots);
}

void ListedPaths::Added(int position)
{
    // At most half full, so that a look-up ends soon.
    if ((used_ + 1) * 2 > slots_.size())
        Resize(slots_.empty() ? 64 : slots_.size() * 2);
    Place(position);
}

void ListedPaths::Rebuild()
{
    slots_ = std::vector<std::int32_t>();
    used_ = 0;
    for (int position = 0; position < list_.Count(); ++position)
        Added(position);
}

} // namespace velmora
