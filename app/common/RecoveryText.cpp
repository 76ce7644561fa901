/*
 * Turns a journal's record into a message for the window or velmora-cli; the arguments stand in
 * the order of their text's "%1", "%2", so the two must change together.
 */
#include "RecoveryText.h"

#include "LocalTime.h"
#include "WindowMessageIds.h"
#include "model/Journal.h"
#include "model/JournalRecovery.h"

namespace velmora {

platform::Message UnfinishedRunText(const JournalRecord &record)
{
    return platform::Said(WindowMessageId::UnfinishedRun,
                          {platform::Verbatim(LocalTimeText(record.started)),
                           platform::Count(static_cast<std::int64_t>(record.entries.size())),
                           platform::Count(RenamedOnDisk(record))});
}

platform::Message StillGoingText(const JournalRecord &record)
{
    // Copied unit by unit, with no decoding; a record that names no program is told as Velmora's.
    const std::u16string by(record.by.begin(), record.by.end());
    return platform::Said(WindowMessageId::RunStillGoing,
                          {platform::Verbatim(LocalTimeText(record.started)),
                           platform::Verbatim(by.empty() ? u"Velmora" : by)});
}

} // namespace velmora
