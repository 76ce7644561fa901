#pragma once

#include <cstddef>
#include <unordered_set>

namespace velmora {

class TRenameFile;

// Which names a list holds already: the same name of the same file or
// folder, handed over as "a", "./a" and "dir/../a", or found by a walk and
// named again inside it, is one entry, however its path spells the way
// there. A second hard link of a file is a name of its own: both are listed.
// Only the entries themselves are kept (a pointer each), read again when
// compared: they must stay where they are in their list until Clear.
class SameObjects {
public:
    // True when an entry remembered here names this entry's object by the
    // same name in the same folder. An entry that does not know what its
    // path named (see TRenameFile::Listed: a chosen path or a walk's always
    // does) is never taken for another.
    bool Repeats(const TRenameFile &entry) const;
    // The entry is in its list now.
    void Remember(const TRenameFile &entry);
    void Clear() noexcept { seen_.clear(); }
    // Room for this many entries in all, so that a walk's thousands join
    // without the set growing again and again.
    void Reserve(std::size_t entries) { seen_.reserve(entries); }

private:
    // Not noexcept on purpose: the set then keeps each entry's hash beside
    // it, so that growing it and looking past other entries never reads
    // their paths again.
    struct Hash {
        std::size_t operator()(const TRenameFile *entry) const;
    };
    struct Same {
        bool operator()(const TRenameFile *one, const TRenameFile *other) const noexcept;
    };
    std::unordered_set<const TRenameFile *, Hash, Same> seen_;
};

} // namespace velmora
