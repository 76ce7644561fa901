#pragma once

#include "model/NameTaken.h"
#include "model/RenameFileList.h"
#include "model/RenameRun.h"

namespace velmora {
class RunJournal;
}

namespace velmora::test {

// Runs `list` as the window does, with `journal` when given and on
// `movers` threads, and returns once the run has ended; what it posts to
// the window's thread is run at once on the run's own.
RunSummary RunWholly(const TRenameFileList &list, TwinChoice choice = TwinChoice::Skip, RunJournal *journal = nullptr,
                     int movers = 1);

// The same, asked to stop as a user stops it once `outcomes` entries have
// come to an outcome (told by the run itself, entry by entry).
RunSummary RunStoppedAfter(const TRenameFileList &list, int outcomes, RunJournal *journal = nullptr);

} // namespace velmora::test
