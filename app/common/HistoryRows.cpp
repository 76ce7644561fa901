#include "HistoryRows.h"

#include "LocalTime.h"

#include "model/Journal.h"
#include "platform/FileSystemEncoding.h"
#include "platform/Utf16.h"

namespace velmora {

using platform::MessageId;

namespace {

MessageId TitleOf(HistoryColumn column) noexcept
{
    switch (column) {
    case kHistoryWhen: return MessageId::HistoryColumnWhen;
    case kHistoryBy: return MessageId::HistoryColumnBy;
    case kHistoryRoots: return MessageId::HistoryColumnRoots;
    case kHistoryCounts: return MessageId::HistoryColumnCounts;
    case kHistoryState: return MessageId::HistoryColumnState;
    }
    return MessageId::HistoryColumnWhen;
}

// Who started the run, by the program its journal names; a writer we do not
// know is shown as it named itself.
platform::Message ByWhom(const std::string &by)
{
    if (by == "velmora")
        return platform::Said(MessageId::HistoryByWindow);
    if (by == "velmora-cli")
        return platform::Said(MessageId::HistoryByCli);
    if (by == kWatchWriter)
        return platform::Said(MessageId::HistoryByWatch);
    return platform::Verbatim(platform::Utf8ToUtf16Lossy(by));
}

MessageId StateOf(KeptRun::State state) noexcept
{
    switch (state) {
    case KeptRun::State::Running: return MessageId::HistoryRunning;
    case KeptRun::State::CutOff: return MessageId::HistoryCutOff;
    case KeptRun::State::Stopped: return MessageId::HistoryStopped;
    case KeptRun::State::Finished: return MessageId::HistoryFinished;
    case KeptRun::State::Undone: return MessageId::HistoryUndone;
    }
    return MessageId::HistoryFinished;
}

// The first folder, and how many more there are: a run over fifty folders
// is not one long line.
platform::Message Roots(const std::vector<std::u16string> &roots)
{
    if (roots.empty())
        return platform::Verbatim(u"");
    const platform::Message first = platform::Verbatim(platform::ForDisplay(roots.front()));
    if (roots.size() == 1)
        return first;
    return platform::Said(MessageId::HistoryRootsMore,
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
        row.undoable = run.undoable && run.state != KeptRun::State::Running;
        row.cells[kHistoryWhen] = LocalTimeText(run.started);
        row.cells[kHistoryBy] = platform::Rendered(ByWhom(run.by), texts);
        row.cells[kHistoryRoots] = platform::Rendered(Roots(run.roots), texts);
        row.cells[kHistoryCounts] = platform::Rendered(
            platform::Said(MessageId::HistoryCounts,
                           {platform::Count(run.renamed), platform::Count(run.failed), platform::Count(run.entries)}),
            texts);
        row.cells[kHistoryState] = platform::Rendered(platform::Said(StateOf(run.state)), texts);
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace velmora
