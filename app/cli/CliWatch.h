#pragma once

#include "CliOptions.h"
#include "CliReporter.h"

#include <atomic>

namespace velmora::cli {

// --watch: the trees renamed as -r renames them, then kept right as names
// appear in them, until `interrupted`. Each root is given in the one
// spelling of its folder.
int Watch(const CliOptions &options, Reporter &reporter, CliOutput &output, const std::atomic<bool> &interrupted);

} // namespace velmora::cli
