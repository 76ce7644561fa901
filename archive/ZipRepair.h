#pragma once

#include "archive/ZipNames.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>
#include <string_view>

namespace velmora::archive {

// What a repair may do beyond the names.
struct RepairChoices {
    bool dropMacMetadata = false;  // leave the Finder's "__MACOSX/" and "._" entries out
    // Asked between entries while the repair is written, and once more
    // before anything changes: true ends it there (ZipStopped), the
    // original as it was.
    std::function<bool()> stopRequested;
};

// Whether the entry stays in the repaired archive.
bool Kept(const ZipEntry &entry, const RepairChoices &choices) noexcept;

// Whether the repair would change anything at all.
bool NeedsRepair(const ZipDirectory &directory, const ArchiveNames &names, const RepairChoices &choices) noexcept;

// What writing a repair saw and wrote: the CRC-32 and size of the whole
// original (`originalWhole` once every byte of it was taken in its order)
// and of the whole repair, for the journal; and where each kept entry's
// compressed bytes begin in the repair (0 for those left out).
struct RepairWritten {
    std::uint32_t originalCrc = 0;
    std::uint64_t originalSize = 0;
    bool originalWhole = true;
    std::uint32_t repairedCrc = 0;
    std::uint64_t repairedSize = 0;
    std::vector<std::uint64_t> dataOffsets;
};

// Writes the repaired archive to `out`: every byte of the original in its
// order, each entry's compressed bytes and data descriptor copied as they
// are, with the names that change rewritten in both headers with bit 11
// set and their stale 0x7075 fields dropped, and the offsets that follow
// moved. Each stored or deflated entry's CRC-32 is checked on the bytes
// written, by uncompressing them as they go. The same input always gives
// the same bytes. Empty on success, else why not (a read failure, a write
// failure, an entry whose bytes disagree with its CRC-32, or offsets that
// would need zip64 records the original has not).
platform::Message WriteRepaired(ByteSource &original, const ZipDirectory &directory, const ArchiveNames &names,
                                const RepairChoices &choices, ByteSink &out, RepairWritten &written);

// Reads the repaired archive's records back, one entry at a time, and
// compares them with the original's: the same entries in the same order
// with the same facts, names as intended, each entry's bytes where the
// writer put them (whose CRC-32 it checked as it wrote them). Empty when
// all agree.
platform::Message VerifyRepaired(const ZipDirectory &directory, const ArchiveNames &names,
                                 const RepairChoices &choices, const RepairWritten &written, ByteSource &repaired);

} // namespace velmora::archive
