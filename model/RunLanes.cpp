#include "RunLanes.h"

#include "RenameFileList.h"
#include "platform/PathRules.h"

namespace velmora {

std::uint8_t LaneOf(std::u16string_view newPath) noexcept
{
    std::size_t start = newPath.size();
    while (start > 0 && !platform::IsHostSeparator(newPath[start - 1]))
        --start;
    std::uint32_t hash = 2166136261U;
    for (std::size_t i = start; i < newPath.size(); ++i) {
        char16_t c = newPath[i];
        const char16_t lower = static_cast<char16_t>(c | 0x20U);
        if (c >= 0x80 || (lower >= u'a' && lower <= u'z'))
            c = u'*';
        hash = (hash ^ c) * 16777619U;
    }
    // The low bits of this hash follow the characters' own low bits: mixed
    // first, so that the two lanes get about as many names each.
    hash ^= hash >> 16;
    hash *= 0x7FEB352DU;
    hash ^= hash >> 15;
    return static_cast<std::uint8_t>(hash & 1U);
}

std::vector<std::uint8_t> LanesOf(const TRenameFileList &list, const EntryOrder &ordered)
{
    const std::vector<int> &order = ordered.order;
    std::vector<std::uint8_t> lanes(order.size(), 0);
    for (std::size_t at = 0; at < order.size(); ++at) {
        list.PrefetchAhead(order, at);
        const auto position = static_cast<std::size_t>(order[at]);
        const TRenameFile &entry = list.Items(order[at]);
        if (!entry.IsDifferent()) {
            // Nothing is moved for it: either thread does.
            lanes[at] = static_cast<std::uint8_t>(at & 1U);
        } else if (ordered.holdsListed[position] || ordered.foldersAbove.contains(entry.SourceName())) {
            lanes[at] = kTakenAlone;
        } else {
            lanes[at] = LaneOf(list.Items(ordered.samePathAs[position]).DestName());
        }
    }
    return lanes;
}

} // namespace velmora
