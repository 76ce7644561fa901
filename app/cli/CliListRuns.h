#pragma once

#include "CliOutput.h"
#include "platform/Message.h"

namespace velmora::cli {

// --list-runs: the runs whose journals are kept, newest first, one line (or
// JSON object) each: its id for --undo=ID and --finish=ID, when it began,
// which program ran it, where, how many it renamed and failed, and how it
// ended.
int ListRuns(CliOutput &output, bool json, const platform::Catalogue &texts);

} // namespace velmora::cli
