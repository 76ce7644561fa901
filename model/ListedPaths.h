#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace velmora {

class TRenameFileList;

// Whether a path is listed already, told at once for lists of millions: a
// table of the entries' positions, open addressing, a few bytes an entry;
// the paths themselves are read from the list.
class ListedPaths {
public:
    explicit ListedPaths(const TRenameFileList &list) : list_(list) {}

    // A path's key in the table. Any thread may work it out: a walk does
    // for what it lists, so that the window's thread only looks it up.
    static std::uint32_t KeyOf(std::u16string_view path) noexcept;

    bool Contains(std::u16string_view path) const { return PositionOf(path) >= 0; }
    bool Contains(std::u16string_view path, std::uint32_t key) const { return PositionOf(path, key) >= 0; }
    // The entry's place in the list; -1 when the path is not listed.
    int PositionOf(std::u16string_view path) const { return PositionOf(path, KeyOf(path)); }
    int PositionOf(std::u16string_view path, std::uint32_t key) const;
    // The entry at `position` has joined the list (`key`: its path's).
    void Added(int position);
    void Added(int position, std::uint32_t key);
    // Room for `entries` in all, made at once before many join.
    void Reserve(std::size_t entries);
    // The entries' paths changed (or the list was emptied): read them again.
    void Rebuild();

private:
    struct Slot {
        std::int32_t position = -1;  // -1 for none
        std::uint32_t hash = 0;      // the key of the path at that position
    };
    void Place(Slot placed);
    void Resize(std::size_t slots);

    const TRenameFileList &list_;
    std::vector<Slot> slots_;
    std::size_t used_ = 0;
};

} // namespace velmora
