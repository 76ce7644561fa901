#pragma once

#include "Model.h"

#include <memory>
#include <vector>

namespace velmora {

// The ordered list of entries the window works on. It owns them: clearing
// the list frees every entry. Duplicates are kept; nothing is reordered.
class TRenameFileList {
public:
    void Add(std::unique_ptr<TRenameFile> entry);
    void Clear() noexcept;
    int Count() const noexcept;
    // Raises EArgumentOutOfRangeException for a position outside the list.
    TRenameFile &Items(int index) const;
    // A pass over the list that reads each entry's path, at `index`, asks
    // for what it reads a few entries on (the entry, then its path), so
    // that it does not wait on memory for each of a million entries.
    void PrefetchAhead(int index) const noexcept;
    // The same for a pass that takes the positions in `order`, at `at`.
    void PrefetchAhead(const std::vector<int> &order, std::size_t at) const noexcept;

private:
    void PrefetchEntry(int index) const noexcept;
    void PrefetchPath(int index) const noexcept;

    std::vector<std::unique_ptr<TRenameFile>> entries_;
};

// The positions of the entries whose rename is still pending, in order.
std::vector<int> PendingPositions(const TRenameFileList &list);

} // namespace velmora
