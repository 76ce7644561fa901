#include "SameObjects.h"

#include "Model.h"
#include "platform/PathRules.h"

#include <functional>

namespace velmora {

std::size_t SameObjects::Hash::operator()(const Named &named) const noexcept
{
    const auto mix = [](std::size_t seed, std::uint64_t value) {
        return seed ^ (std::hash<std::uint64_t>{}(value) + 0x9E3779B97F4A7C15ULL + (seed << 6) + (seed >> 2));
    };
    std::size_t seed = std::hash<std::u16string>{}(named.name);
    for (const std::uint64_t value : {named.identity.object.volume, named.identity.object.object,
                                      named.identity.folder.volume, named.identity.folder.object})
        seed = mix(seed, value);
    return seed;
}

bool SameObjects::Repeats(const TRenameFile &entry)
{
    const std::optional<platform::ListedIdentity> &named = entry.Listed();
    if (!named)
        return false;
    const std::u16string_view name = platform::HostPathRules().NamePart(entry.SourceName());
    return !seen_.insert(Named{*named, std::u16string(name)}).second;
}

} // namespace velmora
