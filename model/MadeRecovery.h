#pragma once

#include "Journal.h"
#include "JournalRecovery.h"

namespace velmora {

// An object an extraction made goes, only while it is the object made and
// unchanged since: a file or a link by its identity and fingerprint, a
// folder by its identity once empty. A run cut off before the object was
// recorded leaves the file of ours it claimed, under that name of ours or
// already under its own: it goes while it is that object and has the size
// the archive gave. What stays is named. `removed` set in the outcome when
// it went; nothing to do leaves the outcome empty.
RecoveryOutcome RemoveMade(const JournalRecord::Entry &entry);

// A run cut off, taken to its end: what it made stays, the files of ours
// it was still writing go (while each is the object claimed).
void RemoveUnfinishedFiles(const JournalRecord::Entry &entry);

} // namespace velmora
