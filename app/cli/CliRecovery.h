#pragma once

#include "CliOptions.h"
#include "CliReporter.h"

#include <atomic>

namespace velmora::cli {

// A run cut off (a crash, a kill) is told of at every start until it is
// undone or finished; every one, not only the newest. A run still going in
// another window or command is told of too.
void TellOfUnsettledRuns(CliOutput &output, const platform::Catalogue &texts);

// --undo: the newest run recorded goes back; --finish: a run cut off is
// taken to its end. Each entry moved is told as a rename.
int Recover(const CliOptions &options, Reporter &reporter, CliOutput &output, const std::atomic<bool> &interrupted);

} // namespace velmora::cli
