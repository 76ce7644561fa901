#pragma once

#include "platform/ObjectIdentity.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace velmora {

// Where a folder that held entries of a run is now, once something renamed
// a folder above it since (a later run, the user, another program): found
// by the identity the run recorded for it, never by a name. The folders are
// walked by handle, no link followed and no other volume entered, from the
// nearest folder above the old place that is still there; never higher
// than the folder that holds the highest folder the run listed entries in
// (that folder's own name is one a later run may have changed), and within
// a bound, so that an undo in a large tree stays quick. Each part of the
// tree is walked once; only folders are kept.
class RelocatedFolders {
public:
    // `listedIn`: every folder the run listed entries in, as it recorded them.
    explicit RelocatedFolders(std::vector<std::u16string> listedIn, const std::atomic<bool> &stop,
                              std::size_t boundFolders = kBoundFolders);

    // The path of the folder `folder` now, the run having seen it at `was`;
    // nothing when it is not found within the walk's reach.
    std::optional<std::u16string> Find(const platform::ObjectIdentity &folder, std::u16string_view was);

    // The folder `object` was given `name` in the same folder that held it
    // (the undo or the finish renamed it): a path worked out after that is
    // where it is then.
    void Renamed(const platform::ObjectIdentity &object, std::u16string_view name);

    // How many folders a walk looks at, at most, in all.
    static constexpr std::size_t kBoundFolders = 200000;

private:
    struct IdentityHash {
        std::size_t operator()(const platform::ObjectIdentity &identity) const noexcept
        {
            return std::hash<std::uint64_t>()(identity.object * 0x9E3779B97F4A7C15ULL ^ identity.volume);
        }
    };
    struct Place {
        platform::ObjectIdentity parent;
        std::u16string name;
    };

    // The highest proper folder above `was` a walk may start at, then
    // the nearest folder above `was` that is still there, up to it.
    std::optional<std::u16string> WalkStart(std::u16string_view was);
    void Walk(const std::u16string &start, const platform::ObjectIdentity &volumeOf);
    std::optional<std::u16string> PathOf(const platform::ObjectIdentity &folder) const;

    std::unordered_set<std::u16string> listedIn_;
    const std::atomic<bool> &stop_;
    std::size_t bound_;
    std::size_t looked_ = 0;
    std::unordered_map<platform::ObjectIdentity, Place, IdentityHash> places_;
    // Where each walk began, by what it named then.
    std::unordered_map<platform::ObjectIdentity, std::u16string, IdentityHash> starts_;
    std::set<std::u16string> walked_;
};

} // namespace velmora
