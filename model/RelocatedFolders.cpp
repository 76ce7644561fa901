/*
 * Works out a folder's present path from its identity, keeping a parent and a name for each folder
 * seen instead of full paths. Find first asks PathOf, which climbs those parent links to the start
 * of a walk and joins the names back down. If that fails, WalkStart picks a folder above the old
 * place, Walk records what lies below it, and PathOf tries again. The records last from one call
 * to the next, so Renamed has to be told of renames made in between for them to stay usable.
 */
#include "RelocatedFolders.h"

#include "platform/FileOperations.h"
#include "platform/OpenFolder.h"
#include "platform/PathRules.h"

#include <exception>

namespace velmora {

namespace {

// A chain of folders deeper than this is not followed further.
constexpr int kDepth = 256;

// The folder that holds `path`; nothing at the top, or for a path the host
// cannot take apart.
std::optional<std::u16string> Above(std::u16string_view path)
{
    try {
        const std::u16string_view folder = platform::HostPathRules().DirectoryPart(path);
        if (folder.empty() || folder == path)
            return std::nullopt;
        return std::u16string(folder);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

// Being longer than `folder` and starting with it is not enough: "/a/bc" starts with "/a/b" but is
// not below it, so a separator must end `folder` or follow it.
bool IsAtOrBelow(std::u16string_view path, std::u16string_view folder)
{
    if (path == folder)
        return true;
    if (!path.starts_with(folder) || folder.empty())
        return false;
    return platform::IsHostSeparator(folder.back()) || platform::IsHostSeparator(path[folder.size()]);
}

} // namespace

// The stop flag is held by reference and must outlive this object.
RelocatedFolders::RelocatedFolders(std::vector<std::u16string> listedIn, const std::atomic<bool> &stop,
                                   std::size_t boundFolders)
    : listedIn_(std::make_move_iterator(listedIn.begin()), std::make_move_iterator(listedIn.end())), stop_(stop),
      bound_(boundFolders)
{
}

std::optional<std::u16string> RelocatedFolders::Find(const platform::ObjectIdentity &folder, std::u16string_view was)
{
    if (std::optional<std::u16string> known = PathOf(folder))
        return known;
    const std::optional<std::u16string> start = WalkStart(was);
    if (!start)
        return std::nullopt;
    // Only a start at or below an earlier one is skipped; a start above it is walked in full.
    for (const std::u16string &walked : walked_) {
        if (IsAtOrBelow(*start, walked))
            return std::nullopt;  // looked at already, and it was not there
    }
    Walk(*start, folder);
    return PathOf(folder);
}

void RelocatedFolders::Renamed(const platform::ObjectIdentity &object, std::u16string_view name)
{
    // Children name their parent by identity, so changing this one record moves every path worked
    // out through it.
    if (const auto place = places_.find(object); place != places_.end())
        place->second.name = name;
    if (const auto start = starts_.find(object); start != starts_.end()) {
        if (const std::optional<std::u16string> above = Above(start->second))
            start->second = platform::HostPathRules().Join(*above, name);
    }
}

std::optional<std::u16string> RelocatedFolders::WalkStart(std::u16string_view was)
{
    // The highest folder at or above `was` the run listed entries in.
    std::u16string top(was);
    for (std::optional<std::u16string> up = Above(was); up; up = Above(*up)) {
        if (listedIn_.contains(*up))
            top = *up;
    }
    // With `was` "/a/b/c/d" and entries listed in "/a/b/c" and "/a/b", `top` is "/a/b" and the
    // limit "/a": "/a/b/c", "/a/b" and "/a" are tried in that order.
    const std::u16string limit = Above(top).value_or(top);
    for (std::optional<std::u16string> up = Above(was); up && IsAtOrBelow(*up, limit); up = Above(*up)) {
        if (platform::IsFolderItself(*up))
            return up;
    }
    return std::nullopt;
}

void RelocatedFolders::Walk(const std::u16string &start, const platform::ObjectIdentity &volumeOf)
{
    // Noted before the folder is opened, so a start that fails to open is not tried again.
    walked_.insert(start);
    std::optional<platform::OpenFolder> root;
    try {
        root.emplace(platform::OpenFolder::Open(start));
    } catch (const std::exception &) {
        return;  // gone or unreadable meanwhile: nothing found there
    }
    starts_.insert_or_assign(root->Identity(), start);
    const auto into = [&](const auto &self, const platform::OpenFolder &folder, int depth) -> void {
        std::vector<std::u16string> names;
        try {
            folder.List([&names](std::u16string_view name, bool isFolder) {
                if (isFolder)
                    names.emplace_back(name);
            });
        } catch (const std::exception &) {
            return;  // a folder that cannot be listed holds nothing found
        }
        for (const std::u16string &name : names) {
            // The count runs on across walks, and folders that fail to open use it up too. Once it
            // is spent, every level of the recursion returns here.
            if (stop_.load() || looked_ >= bound_)
                return;
            ++looked_;
            try {
                const platform::OpenFolder child = folder.Child(name);
                if (child.Identity().volume != volumeOf.volume)
                    continue;  // another file system mounted here
                places_.insert_or_assign(child.Identity(), Place{folder.Identity(), name});
                if (depth < kDepth)
                    self(self, child, depth + 1);
            } catch (const std::exception &) {
                // Gone, swapped for a link, or unreadable: not walked.
            }
        }
    };
    into(into, *root, 0);
}

std::optional<std::u16string> RelocatedFolders::PathOf(const platform::ObjectIdentity &folder) const
{
    std::vector<const std::u16string *> names;
    platform::ObjectIdentity at = folder;
    std::optional<std::u16string> path;
    // Links recorded at different times could form a loop. A chain without repeats takes at most
    // one step for each place and one more for the start, so the bound cuts off only loops.
    for (std::size_t steps = 0; steps <= places_.size(); ++steps) {
        if (const auto start = starts_.find(at); start != starts_.end()) {
            path = start->second;
            break;
        }
        const auto place = places_.find(at);
        if (place == places_.end())
            return std::nullopt;
        names.push_back(&place->second.name);
        at = place->second.parent;
    }
    if (!path)
        return std::nullopt;
    const platform::PathRules &rules = platform::HostPathRules();
    try {
        // Names were gathered from the folder upward, so they are joined in reverse: "d", "b"
        // above the start "/a" give "/a/b/d".
        for (auto name = names.rbegin(); name != names.rend(); ++name)
            path = rules.Join(*path, **name);
        // Only while the path still reaches that very folder.
        const std::optional<platform::ListedIdentity> now = platform::IdentityOf(*path);
        if (!now || now->object != folder)
            return std::nullopt;
    } catch (const std::exception &) {
        return std::nullopt;
    }
    return path;
}

} // namespace velmora
