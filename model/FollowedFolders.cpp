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
    // Only prefixes of a length some renamed path has are looked up. The
    // run hands in only the renamed paths that have listed paths below them.
    const platform::PathRules &rules = platform::HostPathRules();
    std::vector<bool> lengths;
    for (const auto &[position, keptAs] : renamed) {
        const std::size_t length = list.Items(position).SourceName().size();
        if (lengths.size() <= length)
            lengths.resize(length + 1, false);
        lengths[length] = true;
    }
    std::unordered_map<std::u16string_view, std::u16string> newNames;
    for (const auto &[position, keptAs] : renamed) {
        const TRenameFile &entry = list.Items(position);
        newNames.emplace(entry.SourceName(), rules.NamePart(keptAs.empty() ? entry.DestName() : keptAs));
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
