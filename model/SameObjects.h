#pragma once

#include "platform/ObjectIdentity.h"

#include <cstddef>
#include <unordered_set>

namespace velmora {

class TRenameFile;

// Which objects a list names already: the same file or folder handed over
// as "a", "./a" and "dir/../a", or found by a walk and named again inside
// it, is one entry, however its path spells it.
class SameObjects {
public:
    // True when an earlier entry named the object this entry names; an
    // entry whose path names nothing is never taken for another.
    bool Repeats(const TRenameFile &entry);

private:
    struct Hash {
        std::size_t operator()(const platform::ObjectIdentity &id) const noexcept
        {
            return std::hash<std::uint64_t>{}(id.object * 0x9E3779B97F4A7C15ULL ^ id.volume);
        }
    };
    std::unordered_set<platform::ObjectIdentity, Hash> seen_;
};

} // namespace velmora
