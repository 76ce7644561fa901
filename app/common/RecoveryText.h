#pragma once

#include "platform/Message.h"

namespace velmora {

struct JournalRecord;

// What the window and velmora-cli say of a run that was cut off: when it
// began, how many entries it meant to rename and how many are under their
// new name now, as the disk tells it (the records of its last batches may
// have been lost with it).
platform::Message UnfinishedRunText(const JournalRecord &record);

// What they say of a run that is still going in another window or command:
// when it began and which program runs it.
platform::Message StillGoingText(const JournalRecord &record);

} // namespace velmora
