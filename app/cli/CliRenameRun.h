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

// The journal of a run over `roots` written by `by`, or, when there can be
// none, the reason in `why`: a run without its journal could not be undone,
// and does not begin. The journal folder is never made inside a tree the
// run works on (a later run would rename it, or the user would find it among
// their files).
std::unique_ptr<RunJournal> JournalFor(const std::vector<std::u16string> &roots, int entries, std::string_view by,
                                       platform::Message &why);

// The run itself, on its own thread as in the window; this thread tells of
// each entry as the run posts it.
// `journalTrouble`, when given, takes the failure of the journal instead of
// the report (a watch tells it once), and `notReached` the paths of the
// entries the run did not come to.
RunSummary Run(const TRenameFileList &list, Reporter &reporter, CliOutput &output,
               const std::atomic<bool> &interrupted, TwinChoice onConflict, RunJournal *journal,
               std::optional<LogLine> *journalTrouble = nullptr, std::vector<std::u16string> *notReached = nullptr);

} // namespace velmora::cli
