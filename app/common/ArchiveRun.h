#pragma once

#include "archive/ArchiveExtract.h"
#include "archive/ArchiveRepair.h"
#include "platform/Message.h"

#include <optional>
#include <string>
#include <string_view>

namespace velmora {

// An archive repaired in place as a run of the journal, whoever repairs it
// (velmora-cli --zip, either window): the plan names the original kept
// beside the archive, with the digests of it and of its repair, and is on
// the disk before that name of ours exists and before the original's name
// is taken, so that an undo gives the original back byte for byte and a
// run cut off at any moment leaves nothing of ours its journal does not
// name. No journal folder, or a journal that cannot
// be written: nothing changes, and the failure says so.
struct RepairOutcome {
    platform::Message failure;  // empty: repaired
    std::u16string journal;     // of the run, once repaired
};
RepairOutcome RepairJournaled(archive::ListedArchive &archive, const archive::RepairChoices &choices,
                              const std::optional<std::u16string> &journalFolder, std::string_view by);

// How many entries the repair renames, and how many it leaves out.
struct RepairCounts {
    std::int64_t renamed = 0;
    std::int64_t dropped = 0;
};
RepairCounts CountRepair(const archive::ListedArchive &archive, const archive::RepairChoices &choices) noexcept;

// What the log tells of a repair that ended well: the names repaired, and
// the Finder's entries left out when there were any.
platform::Message RepairedMessage(std::u16string_view path, const RepairCounts &counts);

// What the log tells of an extraction that ended: where to, how many made,
// how many not, and the Finder's extras left out when there were any.
platform::Message ExtractedMessage(std::u16string_view path, const archive::ExtractOutcome &outcome,
                                   std::int64_t dropped);

} // namespace velmora
