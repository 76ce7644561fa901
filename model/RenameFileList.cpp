/*
 * Keeps the entries in a vector of owning pointers, gives them out by checked position, and lets
 * long passes pull entries and paths into the cache early.
 */
#include "RenameFileList.h"

#include "platform/Exceptions.h"

#include <climits>

namespace velmora {

void TRenameFileList::Add(std::unique_ptr<TRenameFile> entry)
{
    // The count is a 32-bit signed number, as the window's row count is.
    if (entries_.size() >= static_cast<std::size_t>(INT_MAX))
        throw std::bad_alloc();
    // Growth moves only the pointers, so a reference from Items stays good until Clear.
    entries_.push_back(std::move(entry));
}

void TRenameFileList::Clear() noexcept
{
    entries_.clear();
}

int TRenameFileList::Count() const noexcept
{
    return static_cast<int>(entries_.size());
}

void TRenameFileList::PrefetchAhead(int index) const noexcept
{
    // At index 100 this asks for entry 116 and the path of 108, whose entry was asked for at 92
    // and should have arrived.
    PrefetchEntry(index + 16);
    PrefetchPath(index + 8);
}

void TRenameFileList::PrefetchAhead(const std::vector<int> &order, std::size_t at) const noexcept
{
    if (at + 16 < order.size())
        PrefetchEntry(order[at + 16]);
    if (at + 8 < order.size())
        PrefetchPath(order[at + 8]);
}

void TRenameFileList::PrefetchEntry(int index) const noexcept
{
    if (index >= 0 && static_cast<std::size_t>(index) < entries_.size())
        __builtin_prefetch(entries_[static_cast<std::size_t>(index)].get());
}

void TRenameFileList::PrefetchPath(int index) const noexcept
{
    // Finding the text's address reads the entry itself, so the list must hold no null pointer.
    if (index >= 0 && static_cast<std::size_t>(index) < entries_.size())
        __builtin_prefetch(entries_[static_cast<std::size_t>(index)]->SourceName().data());
}

TRenameFile &TRenameFileList::Items(int index) const
{
    if (index < 0 || index >= Count())
        throw platform::EArgumentOutOfRangeException(platform::MessageId::ArgumentOutOfRange);
    return *entries_[static_cast<std::size_t>(index)];
}

std::vector<int> PendingPositions(const TRenameFileList &list)
{
    std::vector<int> positions;
    for (int i = 0; i < list.Count(); ++i) {
        // Positions come out ascending, as a snapshot: later changes to an entry do not update
        // them.
        if (list.Items(i).IsDifferent())
            positions.push_back(i);
    }
    return positions;
}

} // namespace velmora
