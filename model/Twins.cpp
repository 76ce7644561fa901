/*
 * Both lookups pass over entries whose name stays the same or is not UTF-8; one serves before a
 * rename, the other after a failed one.
 */
#include "Twins.h"

namespace velmora {

namespace {

const platform::ListedIdentity *ListedOf(const TRenameFile &entry)
{
    // Points into the entry's own record, so it must not outlive the entry.
    return entry.Listed() ? &*entry.Listed() : nullptr;
}

} // namespace

std::optional<std::u16string> TwinOf(const TRenameFile &entry)
{
    if (!entry.IsDifferent() || entry.NameIsNotUtf8())
        return std::nullopt;
    std::u16string dest = entry.DestName();
    if (!IsAnotherObject(dest, entry.SourceName(), ListedOf(entry)))
        return std::nullopt;
    return dest;
}

std::optional<platform::EntryFacts> TwinStanding(const TRenameFile &entry, const platform::Message &failure)
{
    if (!entry.IsDifferent() || entry.NameIsNotUtf8())
        return std::nullopt;
    return TwinInTheWay(entry.SourceName(), entry.DestName(), ListedOf(entry), failure);
}

} // namespace velmora
