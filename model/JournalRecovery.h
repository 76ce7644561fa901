#pragma once

#include "Journal.h"
#include "platform/Message.h"

#include <atomic>
#include <functional>
#include <string>
#include <vector>

namespace velmora {

// What taking an entry back, or on to its new name, came to.
struct RecoveryOutcome {
    std::u16string from;
    std::u16string to;
    bool moved = false;      // false: nothing to do, or failed (then `message`)
    bool failed = false;
    platform::Message message = {};
};

// Every entry the run renamed goes back to its old name, newest first, and
// every entry under a name of ours to its old name: never over anything, and
// what cannot go back is named while the rest still goes. Recorded in the
// journal as it goes; the journal is marked resolved at the end.
std::vector<RecoveryOutcome> UndoRun(const JournalRecord &record, const std::atomic<bool> &stop);

// The run taken to its end: entries still under their old name, and under
// a name of ours, to their new name, never over anything.
std::vector<RecoveryOutcome> FinishRun(const JournalRecord &record, const std::atomic<bool> &stop);

} // namespace velmora
