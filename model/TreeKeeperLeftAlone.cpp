#include "TreeKeeper.h"

#include "Journal.h"
#include "Model.h"
#include "TreeKeeperRules.h"
#include "platform/FileOperations.h"
#include "platform/JournalFiles.h"
#include "platform/PathRules.h"

#include <algorithm>
#include <utility>
#include <vector>

// The names a watch leaves as they are: put back by an undo, or renamed
// back again and again by another program.

namespace velmora {

using platform::MessageId;
using platform::Said;
using keeper::kLoopRenames;
using keeper::kLoopWindow;
using keeper::kRemembered;

// The names an undo took back, read from the journals (any program's
// undo, of the watch's runs or another's): each is left as the undo put
// it until it changes again. False while an undo or a finish is still
// under way (a run that ended or was cut off, held again): its names are
// not known yet.
bool TreeKeeper::LearnUndone()
{
    const std::optional<std::u16string> folder = platform::JournalFolder();
    if (!folder)
        return true;
    bool settled = true;
    // Oldest first: an object put back by more than one undo keeps the
    // name the latest gave it.
    const std::vector<std::u16string> journals = JournalsNewestFirst(*folder);
    for (auto at = journals.rbegin(); at != journals.rend(); ++at) {
        const std::u16string &path = *at;
        const std::optional<platform::ObjectFingerprint> seen = platform::FingerprintOf(path);
        if (!seen)
            continue;
        const auto known = journalsSeen_.find(path);
        if (known != journalsSeen_.end() && known->second == *seen) {
            // Unchanged since it was read, free then: held now, it is an
            // undo or a finish under way, which writes what it did as it
            // goes (names it put back may be there before their records).
            if (platform::FileInUse(path))
                settled = false;
            continue;
        }
        const JournalRecord run = ReadJournal(path);
        if (run.inUse) {
            // A run going on now, or an undo or a finish under way: of a
            // run that ended, of one read free before (a run cut off, whose
            // journal the undo has begun to write), or of one whose journal
            // says names were taken back already.
            const bool recovering = run.ended || known != journalsSeen_.end()
                                    || std::any_of(run.entries.begin(), run.entries.end(), [](const auto &entry) {
                                           return entry.state == JournalRecord::Entry::State::Undone;
                                       });
            settled = settled && !recovering;
            continue;
        }
        journalsSeen_[path] = *seen;
        for (const JournalRecord::Entry &entry : run.entries) {
            if (entry.state != JournalRecord::Entry::State::Undone || !entry.listed)
                continue;
            PutBack &putBack = undone_[entry.listed->object];
            const std::u16string name(platform::HostPathRules().NamePart(entry.oldPath));
            if (putBack.name != name)
                putBack = {name, false};
        }
    }
    if (undone_.size() > kRemembered)
        undone_.clear();
    return settled;
}

// An entry an undo put back, still that object under the name the undo
// gave it, wherever the folders above it went since: left alone (said
// once). Renamed since, it is ours again; another object under its name
// never was left.
bool TreeKeeper::LeftAsUndone(const TRenameFile &entry)
{
    if (!entry.Listed())
        return false;
    const auto undone = undone_.find(entry.Listed()->object);
    if (undone == undone_.end())
        return false;
    if (platform::HostPathRules().NamePart(entry.SourceName()) != undone->second.name) {
        undone_.erase(undone);
        return false;
    }
    if (!std::exchange(undone->second.told, true))
        host_.Noted(entry.SourceName(), Said(MessageId::WatchLeftAsUndone));
    return true;
}

// An entry whose new name it was given again and again lately: another
// program renames it back. Said once, then left alone.
bool TreeKeeper::RenamedBackTooOften(const TRenameFile &entry)
{
    std::deque<Clock::time_point> &times = renamedAt_[entry.DestName()];
    const Clock::time_point now = clock_.Now();
    while (!times.empty() && now - times.front() > kLoopWindow)
        times.pop_front();
    if (times.size() < kLoopRenames)
        return false;
    if (toldLoop_.insert(entry.DestName()).second)
        host_.Noted(entry.SourceName(), Said(MessageId::WatchLoop));
    return true;
}

} // namespace velmora
