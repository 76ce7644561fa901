/*
 * Keeps a set of root folders, each as its path text paired with the identity of the folder opened
 * there, and turns a path below one of them into an open folder plus a last name. The pairing is
 * by index across two vectors, so whatever adds or removes a root has to change both at the same
 * position. To reach a path, the longest root holding it is picked by text, the remainder is split
 * into names, the root is reopened and its identity compared, and each further folder is opened
 * from the one before. Root lookup and exclusion tests work on text alone and ask the disk
 * nothing.
 */
#include "WatchedRoots.h"

#include "platform/Exceptions.h"
#include "platform/PathRules.h"

#include <algorithm>

namespace velmora {

namespace {

// The result is a view into the argument, so it lasts only as long as that string. "/a/b//" gives
// "/a/b".
std::u16string_view WithoutEndingSeparators(std::u16string_view path)
{
    // "/" and "C:\" keep theirs: they are the whole root.
    while (path.size() > 1 && platform::IsHostSeparator(path.back()) && !(path.size() == 3 && path[1] == u':'))
        path.remove_suffix(1);
    return path;
}

} // namespace

void WatchedRoots::Add(const std::u16string &path)
{
    // Opened before either vector is touched: a path that cannot be opened raises here and leaves
    // the roots as they were.
    const platform::OpenFolder folder = platform::OpenFolder::Open(path);
    const std::u16string root(WithoutEndingSeparators(path));
    if (const auto known = std::find(paths_.begin(), paths_.end(), root); known != paths_.end()) {
        // Adding a known root again takes the folder now at that path as the one watched, instead
        // of storing a duplicate.
        identities_[static_cast<std::size_t>(known - paths_.begin())] = folder.Identity();
        return;
    }
    paths_.push_back(root);
    identities_.push_back(folder.Identity());
}

void WatchedRoots::Remove(const std::u16string &path)
{
    const std::u16string_view root = WithoutEndingSeparators(path);
    for (std::size_t at = 0; at < paths_.size(); ++at) {
        if (paths_[at] == root) {
            paths_.erase(paths_.begin() + static_cast<std::ptrdiff_t>(at));
            identities_.erase(identities_.begin() + static_cast<std::ptrdiff_t>(at));
            return;
        }
    }
}

bool WatchedRoots::IsRoot(std::u16string_view path) const
{
    return std::find(paths_.begin(), paths_.end(), WithoutEndingSeparators(path)) != paths_.end();
}

std::size_t WatchedRoots::RootOf(std::u16string_view path) const
{
    std::size_t best = std::u16string::npos;
    for (std::size_t at = 0; at < paths_.size(); ++at) {
        const std::u16string &root = paths_[at];
        // Root "/a/b" holds "/a/b/c" but not "/a/bc", since a separator must follow the root's
        // text. A root such as "/" already ends in one, hence the second test.
        const bool holds = path == root
                           || (path.size() > root.size() && path.starts_with(root)
                               && (platform::IsHostSeparator(path[root.size()])
                                   || platform::IsHostSeparator(root.back())));
        if (holds && (best == std::u16string::npos || root.size() > paths_[best].size()))
            best = at;
    }
    return best;
}

std::vector<std::u16string_view> WatchedRoots::NamesAfter(std::u16string_view root, std::u16string_view path)
{
    std::vector<std::u16string_view> names;
    // Needs a root that `path` starts with, as RootOf finds it. With root "/a", "/a/b//c/" yields
    // "b" and "c".
    std::u16string_view rest = path.substr(root.size());
    while (!rest.empty()) {
        while (!rest.empty() && platform::IsHostSeparator(rest.front()))
            rest.remove_prefix(1);
        std::size_t end = 0;
        while (end < rest.size() && !platform::IsHostSeparator(rest[end]))
            ++end;
        if (end > 0)
            names.push_back(rest.substr(0, end));
        rest.remove_prefix(end);
    }
    return names;
}

std::optional<platform::OpenFolder> WatchedRoots::OpenRoot(const std::u16string &root) const
{
    const auto known = std::find(paths_.begin(), paths_.end(), root);
    if (known == paths_.end())
        return std::nullopt;
    try {
        platform::OpenFolder folder = platform::OpenFolder::Open(root);
        if (folder.Identity() != identities_[static_cast<std::size_t>(known - paths_.begin())])
            return std::nullopt;  // another folder in its place: not the one watched
        return folder;
    } catch (const platform::Exception &) {
        return std::nullopt;
    }
}

std::optional<WatchedRoots::Reached> WatchedRoots::Reach(std::u16string_view path) const
{
    const std::size_t at = RootOf(path);
    if (at == std::u16string::npos)
        return std::nullopt;
    const std::vector<std::u16string_view> names = NamesAfter(paths_[at], path);
    if (names.empty())
        return std::nullopt;  // the root itself: held by no folder of the watch's
    std::optional<platform::OpenFolder> folder = OpenRoot(paths_[at]);
    try {
        // Stops before the last name: for "b", "c", "d" it opens b, then c within it, and leaves
        // "d" to be named in the result.
        for (std::size_t step = 0; folder && step + 1 < names.size(); ++step) {
            const std::u16string_view name = names[step];
            // A ".." would climb to the parent and could leave the root.
            if (name == u"." || name == u"..")
                return std::nullopt;
            folder = folder->Child(name);
        }
    } catch (const platform::Exception &) {
        return std::nullopt;  // gone meanwhile, or a link now stands on the way
    }
    if (!folder || names.back() == u"." || names.back() == u"..")
        return std::nullopt;
    return Reached{std::move(*folder), std::u16string(names.back())};
}

std::optional<platform::ListedIdentity> WatchedRoots::Reached::Listed() const
{
    try {
        if (const std::optional<platform::ObjectIdentity> object = folder.IdentityOf(name))
            return platform::ListedIdentity{*object, folder.Identity()};
    } catch (const platform::Exception &) {
        // Not there to be named.
    }
    return std::nullopt;
}

bool WatchedRoots::ExcludedOnTheWay(std::u16string_view path, const NameExclusions &excluded) const
{
    if (excluded.Empty())
        return false;
    const std::size_t at = RootOf(path);
    if (at == std::u16string::npos)
        return false;
    // The root's own name is not among these, so an exclusion matching it has no effect here.
    const std::vector<std::u16string_view> names = NamesAfter(paths_[at], path);
    return std::any_of(names.begin(), names.end(), [&excluded](std::u16string_view name) { return excluded.Excludes(name); });
}

} // namespace velmora
