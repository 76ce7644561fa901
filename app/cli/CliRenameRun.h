#pragma once

#include "CliReporter.h"
#include "model/Journal.h"
#include "model/RenameRun.h"

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::cli {

// The run itself, on its own thread as in the window; this thread tells of
// each entry as the run posts it.
// `journalTrouble`, when given, takes the failure of the journal instead of
// the report (a watch tells it once), and `notReached` the paths of the
// entries the run did not come to.
RunSummary Run(const TRenameFileList &list, Reporter &reporter, CliOutput &output,
               const std::atomic<bool> &interrupted, TwinChoice onConflict, RunJournal *journal,
               std::optional<LogLine> *journalTrouble = nullptr, std::vector<std::u16string> *notReached = nullptr);

} // namespace velmora::cli
