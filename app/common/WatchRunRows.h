#pragma once

#include "platform/Message.h"

#include <cstddef>
#include <string>
#include <vector>

namespace velmora {

// The watched-folders dialog's list of the watch's recent runs, the same in
// both windows: one row a run of the watch (each of its batches is a run,
// journaled as a run is), newest first, with the names it changed below it.
struct WatchRunRow {
    std::u16string journal;  // what RenameSession::UndoRun takes
    std::u16string when;
    // How many names it changed, as the disk tells it for a run cut off
    // (the records of its last renames may have died with it).
    std::u16string summary;
    // Each name it changed, "old → new" as a log shows paths, those an undo
    // took back said so.
    std::vector<std::u16string> changes;
    bool undoable = false;
};

// The latest `count` runs of the watch whose journals are in the user's
// journal folder and that changed a name. Each journal is read whole.
std::vector<WatchRunRow> RecentWatchRunRows(std::size_t count, const platform::Catalogue &texts);

} // namespace velmora
