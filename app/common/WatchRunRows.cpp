/*
 * Builds the rows of the watch's recent runs from the journals on disk. RecentWatchRunRows goes
 * through the journals newest first, keeps those written by the watch that changed a name, and has
 * RowOf turn each into text; an unfinished run takes its changes from the disk, a finished one
 * from its entries.
 */
#include "WatchRunRows.h"

#include "LocalTime.h"

#include "WindowMessageIds.h"
#include "model/Journal.h"
#include "model/JournalRecovery.h"
#include "platform/FileSystemEncoding.h"
#include "platform/JournalFiles.h"

#include <algorithm>

namespace velmora {

namespace {

using State = JournalRecord::Entry::State;
using platform::MessageId;

std::u16string Change(std::u16string_view from, std::u16string_view to)
{
    return platform::ForDisplay(from) + u" \u2192 " + platform::ForDisplay(to);
}

WatchRunRow RowOf(const JournalRecord &run, int renamed, const platform::Catalogue &texts)
{
    WatchRunRow row;
    row.journal = run.path;
    row.when = LocalTimeText(run.started);
    row.summary = platform::Rendered(platform::Said(WindowMessageId::WatchBatchDone, {platform::Count(renamed)}), texts);
    row.undoable = run.Undoable();
    if (run.Unfinished()) {
        // Cut off: what the disk holds, told where each name is now.
        ForEachRenamedOnDisk(run, [&row](const JournalRecord::Entry &entry, std::u16string_view now) {
            row.changes.push_back(Change(entry.oldPath, now));
        });
        std::reverse(row.changes.begin(), row.changes.end());
        return row;
    }
    for (const JournalRecord::Entry &entry : run.entries) {
        // Entries neither done nor undone are left out, so the list holds only changed names.
        if (entry.state != State::Done && entry.state != State::Undone)
            continue;
        // donePath wins where it is set; newPath stands in for an empty one.
        std::u16string change = Change(entry.oldPath, entry.donePath.empty() ? entry.newPath : entry.donePath);
        if (entry.state == State::Undone)
            change = platform::Rendered(platform::Said(WindowMessageId::WatchRecentUndone, {platform::Verbatim(change)}), texts);
        row.changes.push_back(std::move(change));
    }
    return row;
}

} // namespace

std::vector<WatchRunRow> RecentWatchRunRows(std::size_t count, const platform::Catalogue &texts)
{
    std::vector<WatchRunRow> rows;
    const std::optional<std::u16string> folder = platform::JournalFolder();
    if (!folder)
        return rows;
    for (const std::u16string &path : JournalsNewestFirst(*folder)) {
        // Tested before the read, so no journal is read once the list is full; a count of 0 reads
        // none.
        if (rows.size() >= count)
            break;
        const JournalRecord run = ReadJournal(path);
        if (run.sequence == 0 || run.by != kWatchWriter)
            continue;
        // An undone run changed its names too, and is listed as undone.
        const int undone = static_cast<int>(std::count_if(run.entries.begin(), run.entries.end(),
                                                          [](const auto &entry) { return entry.state == State::Undone; }));
        // With a RenamedCount of 2 and one undone entry the summary says 3; a run with neither
        // gets no row and does not use up the count.
        const int renamed = RenamedCount(run);
        if (renamed + undone > 0)
            rows.push_back(RowOf(run, renamed + undone, texts));
    }
    return rows;
}

} // namespace velmora
