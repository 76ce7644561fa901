#pragma once

#include "platform/Message.h"

#include <array>
#include <string>
#include <vector>

namespace velmora {

struct KeptRun;

// The 「実行の履歴」 dialog's list, the same in both windows: one row a run
// whose journal is kept, newest first, with when it began, by whom (the
// window, the command line, the watch), where, how many it renamed and
// failed, and how it ended.
enum HistoryColumn { kHistoryWhen = 0, kHistoryBy, kHistoryRoots, kHistoryCounts, kHistoryState };
inline constexpr int kHistoryColumnCount = 5;

std::u16string HistoryColumnTitle(HistoryColumn column, const platform::Catalogue &texts);

struct HistoryRow {
    std::u16string journal;  // what RenameSession::UndoRun takes
    std::array<std::u16string, kHistoryColumnCount> cells;
    bool undoable = false;   // the undo button is offered for it
};

std::vector<HistoryRow> HistoryRows(const std::vector<KeptRun> &runs, const platform::Catalogue &texts);

} // namespace velmora
