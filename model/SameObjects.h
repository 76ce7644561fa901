#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace velmora {

class TRenameFile;
class TRenameFileList;

// Which names a list holds already: the same name of the same file or
// folder, handed over as "a", "./a" and "dir/../a", or found by a walk and
// named again inside it, is one entry, however its path spells the way
// there. A second hard link of a file is a name of its own: both are listed.
// Only the entries themselves are kept (a pointer and a key each, in one
// table of open addressing), read again when compared: they must stay
// where they are in their list until Clear.
class SameObjects {
public:
    // An entry's key in the table. Any thread may work it out: a walk does
    // for what it lists, so that the window's thread only looks it up.
    static std::size_t KeyOf(const TRenameFile &entry);

    // True when an entry remembered here names this entry's object by the
    // same name in the same folder. An entry that does not know what its
    // path named (see TRenameFile::Listed: a chosen path or a walk's always
    // does) is never taken for another.
    bool Repeats(const TRenameFile &entry) const { return Repeats(entry, KeyOf(entry)); }
    bool Repeats(const TRenameFile &entry, std::size_t key) const;
    // The entry is in its list now.
    void Remember(const TRenameFile &entry) { Remember(entry, KeyOf(entry)); }
    void Remember(const TRenameFile &entry, std::size_t key);
    void Clear() noexcept;
    // Room for this many entries in all, so that a walk's thousands join
    // without the table growing again and again.
    void Reserve(std::size_t entries);

private:
    struct Slot {
        const TRenameFile *entry = nullptr;  // none
        std::size_t key = 0;
    };
    // The slot that holds an entry the same as `entry`, or the empty slot
    // where it would go.
    std::size_t Find(const TRenameFile &entry, std::size_t key) const;
    void Resize(std::size_t slots);

    std::vector<Slot> slots_;
    std::size_t used_ = 0;
};

// One entry for each object, however many ways it was named: `entry` joins
// `list` and is remembered in `objects`, unless an entry remembered there
// repeats it (see SameObjects::Repeats). True when it joined.
bool AddOnce(TRenameFileList &list, SameObjects &objects, std::unique_ptr<TRenameFile> entry);
bool AddOnce(TRenameFileList &list, SameObjects &objects, std::unique_ptr<TRenameFile> entry, std::size_t key);

} // namespace velmora
