#pragma once

#include "platform/ObjectIdentity.h"

#include <cstddef>
#include <string>
#include <unordered_set>

namespace velmora {

class TRenameFile;

// Which names a list holds already: the same name of the same file or
// folder, handed over as "a", "./a" and "dir/../a", or found by a walk and
// named again inside it, is one entry, however its path spells the way
// there. A second hard link of a file is a name of its own: both are listed.
class SameObjects {
public:
    // True when an earlier entry named this entry's object by the same name
    // in the same folder. An entry that does not know what its path named
    // (see TRenameFile::Listed: a chosen path or a walk's always does) is
    // never taken for another.
    bool Repeats(const TRenameFile &entry);
    void Clear() noexcept { seen_.clear(); }

private:
    struct Named {
        platform::ListedIdentity identity;
        std::u16string name;
        bool operator==(const Named &) const = default;
    };
    struct Hash {
        std::size_t operator()(const Named &named) const noexcept;
    };
    std::unordered_set<Named, Hash> seen_;
};

} // namespace velmora
