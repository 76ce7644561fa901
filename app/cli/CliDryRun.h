#pragma once

#include "CliReporter.h"
#include "model/NameTaken.h"

#include <atomic>

namespace velmora {
class TRenameFileList;
}

namespace velmora::cli {

// What a run would do, checked without renaming anything: in the run's
// order, each pending entry's source must still be there and its new name
// free, also of the new names the entries before it would take. The
// entries it did not come to before a stop go to `notReached`.
void DryRun(const TRenameFileList &list, Reporter &reporter, const std::atomic<bool> &interrupted,
            TwinChoice onConflict, int &notReached);

} // namespace velmora::cli
