#pragma once

#include "NameExclusions.h"
#include "platform/ObjectIdentity.h"
#include "platform/OpenFolder.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// The roots of a watch, and the paths below them reached only through the
// roots' own folders: the root opened and checked to be the folder first
// watched, then every folder on the way opened as itself from the one that
// holds it, never through a link. A path whose folders were swapped for a
// link (to somewhere outside, or another user's trap) is not reached, so
// nothing outside a root is ever listed, renamed or told.
class WatchedRoots {
public:
    // The folder at `path` now becomes a root. Raises an Exception with the
    // user's message when it cannot be opened.
    void Add(const std::u16string &path);
    void Remove(const std::u16string &path);
    const std::vector<std::u16string> &Paths() const noexcept { return paths_; }
    bool Empty() const noexcept { return paths_.empty(); }
    bool IsRoot(std::u16string_view path) const;

    // The root's own folder, while its path still names the folder watched.
    std::optional<platform::OpenFolder> OpenRoot(const std::u16string &root) const;

    // The folder that holds `path`, a name below a root (never a root
    // itself), reached from that root; nothing when it cannot be.
    struct Reached {
        platform::OpenFolder folder;
        std::u16string name;
        // What the name names there (a link as the link), and that folder.
        std::optional<platform::ListedIdentity> Listed() const;
    };
    std::optional<Reached> Reach(std::u16string_view path) const;

    // True when a name on the way from `path`'s root to it, `path`'s own
    // name included, is one `excluded` leaves out: whatever is below an
    // excluded folder is left out at any depth.
    bool ExcludedOnTheWay(std::u16string_view path, const NameExclusions &excluded) const;

private:
    // The index of the root `path` lies below (or is), or npos.
    std::size_t RootOf(std::u16string_view path) const;
    // The names from the root to `path`.
    static std::vector<std::u16string_view> NamesAfter(std::u16string_view root, std::u16string_view path);

    std::vector<std::u16string> paths_;
    std::vector<platform::ObjectIdentity> identities_;
};

} // namespace velmora
