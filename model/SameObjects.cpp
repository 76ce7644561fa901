#include "SameObjects.h"

#include "Model.h"
#include "platform/PathRules.h"

#include <functional>
#include <string_view>

namespace velmora {

namespace {

std::u16string_view NameOf(const TRenameFile &entry)
{
    return platform::HostPathRules().NamePart(entry.SourceName());
}

} // namespace

std::size_t SameObjects::Hash::operator()(const TRenameFile *entry) const
{
    const auto mix = [](std::size_t seed, std::uint64_t value) {
        return seed ^ (std::hash<std::uint64_t>{}(value) + 0x9E3779B97F4A7C15ULL + (seed << 6) + (seed >> 2));
    };
    std::size_t seed = std::hash<std::u16string_view>{}(NameOf(*entry));
    if (const auto &named = entry->Listed()) {
        for (const std::uint64_t value :
             {named->object.volume, named->object.object, named->folder.volume, named->folder.object})
            seed = mix(seed, value);
    }
    return seed;
}

bool SameObjects::Same::operator()(const TRenameFile *one, const TRenameFile *other) const noexcept
{
    return one == other || (one->Listed() && one->Listed() == other->Listed() && NameOf(*one) == NameOf(*other));
}

bool SameObjects::Repeats(const TRenameFile &entry) const
{
    return entry.Listed() && seen_.contains(&entry);
}

void SameObjects::Remember(const TRenameFile &entry)
{
    if (entry.Listed())
        seen_.insert(&entry);
}

} // namespace velmora
