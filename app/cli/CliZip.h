#pragma once

#include "CliOptions.h"
#include "CliOutput.h"
#include "platform/Message.h"

namespace velmora::cli {

// velmora-cli --zip ARCHIVE...: each archive's names repaired in place (a
// line or a JSON object for each entry whose name changes, or is left as
// it is and why; a summary line for each archive). The exit status as for
// files: 0 when every archive was repaired or needed nothing, 1 otherwise.
int RepairArchives(const CliOptions &options, CliOutput &output, const platform::Catalogue &texts,
                   const platform::Catalogue &english);

} // namespace velmora::cli
