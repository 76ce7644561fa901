#pragma once

#include "archive/ZipNames.h"

#include <string>
#include <string_view>

namespace velmora::archive {

// What a repair may do beyond the names.
struct RepairChoices {
    bool dropMacMetadata = false;  // leave the Finder's "__MACOSX/" and "._" entries out
};

// Whether the entry stays in the repaired archive.
bool Kept(const ZipEntry &entry, const RepairChoices &choices) noexcept;

// Whether the repair would change anything at all.
bool NeedsRepair(const ZipDirectory &directory, const ArchiveNames &names, const RepairChoices &choices) noexcept;

// Writes the repaired archive to `out`: every byte of the original in its
// order, each entry's compressed bytes and data descriptor copied as they
// are, with the names that change rewritten in both headers with bit 11
// set and their stale 0x7075 fields dropped, and the offsets that follow
// moved. The same input always gives the same bytes. Empty on success,
// else why not (a read failure, a write failure, or offsets that would need
// zip64 records the original has not).
platform::Message WriteRepaired(ByteSource &original, const ZipDirectory &directory, const ArchiveNames &names,
                                const RepairChoices &choices, ByteSink &out);

// Reads the repaired archive back and compares it with the original: the
// same entries in the same order with the same facts, names as intended,
// every entry's compressed bytes equal, and the CRC-32 of each stored or
// deflated entry checked by uncompressing it. Empty when all agree.
platform::Message VerifyRepaired(ByteSource &original, const ZipDirectory &directory, const ArchiveNames &names,
                                 const RepairChoices &choices, ByteSource &repaired);

} // namespace velmora::archive
