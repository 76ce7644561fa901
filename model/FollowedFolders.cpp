#include "FollowedFolders.h"

#include "RenameFileList.h"
#include "platform/PathRules.h"

#include <string_view>
#include <unordered_map>

namespace velmora {

std::vector<Relocation> RelocationsAfter(const TRenameFileList &list, const std::vector<RenamedPath> &renamed)
{
    std::vector<Relocation> relocations;
    if (renamed.empty())
        return relocations;
    // The old path of each renamed entry, and its new name. Only prefixes of
    // a length some renamed path has are looked up: most are not.
    const platform::PathRules &rules = platform::HostPathRules();
    std::unordered_map<std::u16string_view, std::u16string> newNames;
    std::vector<bool> lengths;
    for (const auto &[position, keptAs] : renamed) {
        const TRenameFile &entry = list.Items(position);
        const std::u16string_view old = entry.SourceName();
        newNames.emplace(old, rules.NamePart(keptAs.empty() ? entry.DestName() : keptAs));
        if (lengths.size() <= old.size())
            lengths.resize(old.size() + 1, false);
        lengths[old.size()] = true;
    }
    for (int position = 0; position < list.Count(); ++position) {
        const std::u16string_view source = list.Items(position).SourceName();
        // Each folder on the way, from the top: a renamed one takes its new
        // name, the rest stay as they are.
        std::u16string moved;
        std::size_t copied = 0;
        for (std::size_t end = 1; end < source.size(); ++end) {
            if (!platform::IsHostSeparator(source[end]) || platform::IsHostSeparator(source[end - 1]))
                continue;
            if (end >= lengths.size() || !lengths[end])
                continue;
            const auto found = newNames.find(source.substr(0, end));
            if (found == newNames.end())
                continue;
            const std::u16string_view oldName = rules.NamePart(found->first);
            const std::size_t nameStart = end - oldName.size();
            moved.append(source.substr(copied, nameStart - copied));
            moved.append(found->second);
            copied = end;
        }
        if (copied == 0)
            continue;
        moved.append(source.substr(copied));
        relocations.push_back(Relocation{position, std::move(moved)});
    }
    return relocations;
}

void Relocate(TRenameFileList &list, const std::vector<Relocation> &relocations)
{
    for (const Relocation &relocation : relocations)
        list.Items(relocation.position).Relocate(relocation.source);
}

} // namespace velmora
