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

namespace {

// The end of the folder part of `path`: before the separators that come
// ahead of its last name; `path.size()` when there is no folder above it
// (a bare name, or a root).
std::size_t FolderEnd(std::u16string_view path) noexcept
{
    std::size_t end = path.size();
    while (end > 0 && !platform::IsHostSeparator(path[end - 1]))
        --end;
    if (end == 0 || end == path.size())
        return path.size();
    // "/name": the root is the folder above.
    while (end > 1 && platform::IsHostSeparator(path[end - 1]) && platform::IsHostSeparator(path[end - 2]))
        --end;
    return end > 1 ? end - 1 : end;
}

} // namespace

FollowedPaths::FollowedPaths(const TRenameFileList &list) : list_(list)
{
    std::unordered_map<std::u16string_view, int> pending;
    for (int position = 0; position < list.Count(); ++position) {
        const TRenameFile &entry = list.Items(position);
        if (entry.IsDifferent())
            pending.emplace(entry.SourceName(), position);
    }
    if (pending.empty())
        return;
    // Each folder above a listed entry is looked at once, however many
    // entries it holds.
    std::unordered_map<std::u16string_view, bool> seen;
    for (int position = 0; position < list.Count(); ++position) {
        std::u16string_view path = list.Items(position).SourceName();
        for (std::size_t end = FolderEnd(path); end < path.size(); end = FolderEnd(path)) {
            path = path.substr(0, end);
            if (!seen.emplace(path, true).second)
                break;
            if (pending.contains(path))
                folders_.emplace(path, Folder{});
        }
    }
}

void FollowedPaths::Taken(int position, std::u16string_view now)
{
    if (folders_.empty())
        return;
    const std::u16string &source = list_.Items(position).SourceName();
    const auto found = folders_.find(source);
    if (found == folders_.end())
        return;
    found->second.taken = true;
    if (now != source)
        found->second.now = std::u16string(now);
}

bool FollowedPaths::Settled(int position) const
{
    if (folders_.empty())
        return true;
    std::u16string_view path = list_.Items(position).SourceName();
    for (std::size_t end = FolderEnd(path); end < path.size(); end = FolderEnd(path)) {
        path = path.substr(0, end);
        const auto found = folders_.find(path);
        if (found != folders_.end() && !found->second.taken)
            return false;
    }
    return true;
}

std::u16string FollowedPaths::PathNow(std::u16string_view path) const
{
    if (folders_.empty())
        return std::u16string(path);
    // The nearest folder above that moved: where it is now, itself followed
    // through the folders above it, and the rest of the path below it.
    for (std::u16string_view above = path; FolderEnd(above) < above.size();) {
        above = above.substr(0, FolderEnd(above));
        const auto found = folders_.find(above);
        if (found != folders_.end() && found->second.taken && !found->second.now.empty())
            return PathNow(found->second.now) + std::u16string(path.substr(above.size()));
    }
    return std::u16string(path);
}

void Relocate(TRenameFileList &list, const std::vector<Relocation> &relocations)
{
    for (const Relocation &relocation : relocations)
        list.Items(relocation.position).Relocate(relocation.source);
}

} // namespace velmora
