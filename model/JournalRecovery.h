#pragma once

#include "Journal.h"
#include "platform/Message.h"

#include <atomic>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// What taking an entry back, or on to its new name, came to.
struct RecoveryOutcome {
    std::u16string from;
    std::u16string to;
    bool moved = false;      // false: nothing to do, or failed (then `message`)
    bool failed = false;
    // Neither moved nor failed: a word for the user about `from` (a name of
    // ours that is not this run's, left where it is).
    bool noted = false;
    // Moved out of existence: an object an extraction made, removed (`from`).
    bool removed = false;
    platform::Message message = {};
};

// Every entry the run renamed goes back to its old name, newest first, and
// every entry under a name of ours to its old name: never over anything, and
// what cannot go back is named while the rest still goes. Only entries the
// journal shows the run moved (or was moving) are touched, and each only
// while the object at the path is the one the run recorded: an entry that
// failed, or whose object the journal could not name, never moves. Recorded
// in the journal as it goes; the journal is marked resolved at the end when
// everything went back (otherwise it can be tried again).
//
// The journal is taken from its writer's hands first: a run still going
// (or another undo) is never acted on, and a journal cut off by a crash is
// cut back to its last whole record before anything is added to it.
std::vector<RecoveryOutcome> UndoRun(const JournalRecord &record, const std::atomic<bool> &stop);

// Each outcome told as it comes, none kept: an undo of a million renames
// holds no list of them.
using OutcomeSink = std::function<void(RecoveryOutcome)>;
void UndoRun(const JournalRecord &record, const std::atomic<bool> &stop, const OutcomeSink &tell);

// The run taken to its end: entries still under their old name, and under
// a name of ours, to their new name, never over anything.
std::vector<RecoveryOutcome> FinishRun(const JournalRecord &record, const std::atomic<bool> &stop);
void FinishRun(const JournalRecord &record, const std::atomic<bool> &stop, const OutcomeSink &tell);

// How many entries of a run cut off are under their new name now, as the
// disk tells it: the records of the last batches may have been lost.
int RenamedOnDisk(const JournalRecord &record);
// The same entries, each with where it is now (below the new names of the
// folders the run renamed after it), the run's last entry first.
using RenamedEntrySink = std::function<void(const JournalRecord::Entry &entry, std::u16string_view now)>;
void ForEachRenamedOnDisk(const JournalRecord &record, const RenamedEntrySink &each);

// How many entries a run renamed, as every list of runs tells it: for a run
// cut off, what the disk tells (RenamedOnDisk), else what its journal says.
int RenamedCount(const JournalRecord &record);

} // namespace velmora
