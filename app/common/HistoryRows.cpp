/*
 * Turns kept runs into rows of ready text: each KeptRun gives one HistoryRow, in the order the
 * runs came, so whoever supplies them settles the sorting. The small helpers choose a message for
 * one cell, and HistoryRows renders it with the caller's catalogue; only the time arrives as
 * finished text. The journal path travels beside the cells, so acting on a row never depends on
 * what its cells say.
 */
#include "HistoryRows.h"

#include "LocalTime.h"

#include "WindowMessageIds.h"
#include "model/Journal.h"
#include "model/RunHistory.h"
#include "platform/FileSystemEncoding.h"
#include "platform/Utf16.h"

namespace velmora {

using platform::MessageId;

namespace {

MessageId TitleOf(HistoryColumn column) noexcept
{
    switch (column) {
    case kHistoryWhen: return WindowMessageId::HistoryColumnWhen;
    case kHistoryBy: return WindowMessageId::HistoryColumnBy;
    case kHistoryRoots: return WindowMessageId::HistoryColumnRoots;
    case kHistoryCounts: return WindowMessageId::HistoryColumnCounts;
    case kHistoryState: return WindowMessageId::HistoryColumnState;
    }
    // Reached only by a value that names no column, which then gets the title of the first one.
    return WindowMessageId::HistoryColumnWhen;
}

// Who started the run, by the program its journal names; a writer we do not
// know is shown as it named itself.
platform::Message ByWhom(const std::string &by)
{
    if (by == "velmora")
        return platform::Said(WindowMessageId::HistoryByWindow);
    if (by == "velmora-cli")
        return platform::Said(WindowMessageId::HistoryByCli);
    if (by == kWatchWriter)
        return platform::Said(WindowMessageId::HistoryByWatch);
    return platform::Verbatim(platform::Utf8ToUtf16Lossy(by));
}

MessageId StateOf(KeptRun::State state) noexcept
{
    switch (state) {
    case KeptRun::State::Running: return WindowMessageId::HistoryRunning;
    case KeptRun::State::CutOff: return WindowMessageId::HistoryCutOff;
    case KeptRun::State::Stopped: return WindowMessageId::HistoryStopped;
    case KeptRun::State::Finished: return WindowMessageId::HistoryFinished;
    case KeptRun::State::Undone: return WindowMessageId::HistoryUndone;
    }
    return WindowMessageId::HistoryFinished;
}

// The first folder, and how many more there are: a run over fifty folders
// is not one long line.
platform::Message Roots(const std::vector<std::u16string> &roots)
{
    // front() below needs at least one root, so a run without any gets an empty cell.
    if (roots.empty())
        return platform::Verbatim(u"");
    const platform::Message first = platform::Verbatim(platform::ForDisplay(roots.front()));
    if (roots.size() == 1)
        return first;
    // Roots a, b and c give a and "2 more". The size is at least 2 here, so the subtraction cannot
    // wrap.
    return platform::Said(WindowMessageId::HistoryRootsMore,
                          {first, platform::Count(static_cast<std::int64_t>(roots.size() - 1))});
}

} // namespace

std::u16string HistoryColumnTitle(HistoryColumn column, const platform::Catalogue &texts)
{
    return texts.Template(TitleOf(column));
}

std::vector<HistoryRow> HistoryRows(const std::vector<KeptRun> &runs, const platform::Catalogue &texts)
{
    std::vector<HistoryRow> rows;
    rows.reserve(runs.size());
    for (const KeptRun &run : runs) {
        HistoryRow row;
        row.journal = run.path;
        // A run still going is not offered for undo, even if its own flag says it could be.
        row.undoable = run.undoable && run.state != KeptRun::State::Running;
        row.cells[kHistoryWhen] = LocalTimeText(run.started);
        row.cells[kHistoryBy] = platform::Rendered(ByWhom(run.by), texts);
        row.cells[kHistoryRoots] = platform::Rendered(Roots(run.roots), texts);
        // The order of the counts decides what %1, %2 and %3 mean in the text: 12 renamed, 1
        // failed and 20 entries read "12 件リネーム、1 件失敗 (全 20 件)".
        row.cells[kHistoryCounts] = platform::Rendered(
            platform::Said(WindowMessageId::HistoryCounts,
                           {platform::Count(run.renamed), platform::Count(run.failed), platform::Count(run.entries)}),
            texts);
        row.cells[kHistoryState] = platform::Rendered(platform::Said(StateOf(run.state)), texts);
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace velmora
