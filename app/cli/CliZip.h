#pragma once

#include "CliOptions.h"
#include "CliOutput.h"
#include "platform/Message.h"

#include <atomic>

namespace velmora::cli {

// velmora-cli --zip ARCHIVE...: each archive's names repaired in place (a
// line or a JSON object for each entry whose name changes, or is left as
// it is and why; a summary line for each archive). The exit status as for
// files: 0 when every archive was repaired or needed nothing, 1 otherwise.
// A stop ends the repair in hand before anything of it changes (or, once
// its original is being replaced, after it); each archive not reached is
// named as stopped.
// velmora-cli --extract[=DIR] ARCHIVE...: each archive extracted with its
// entries' right names (a line or a JSON object for each entry extracted,
// or not and why; a summary line for each archive). A run of its own in
// the journal, taken back by --undo. 0 when every entry of every archive
// was extracted, 1 otherwise; a stop ends it between entries.
int ExtractArchives(const CliOptions &options, CliOutput &output, const platform::Catalogue &texts,
                    const platform::Catalogue &english, const std::atomic<bool> &interrupted);

int RepairArchives(const CliOptions &options, CliOutput &output, const platform::Catalogue &texts,
                   const platform::Catalogue &english, const std::atomic<bool> &interrupted);

} // namespace velmora::cli
