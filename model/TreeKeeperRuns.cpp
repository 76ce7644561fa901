#include "TreeKeeper.h"

#include "Journal.h"
#include "JournalFor.h"
#include "RenameFileList.h"
#include "TreeKeeperRules.h"
#include "platform/FileOperations.h"
#include "platform/JournalFiles.h"

#include <iterator>
#include <utility>

// One run of a batch: journaled, handed to the host, and what it renamed
// remembered.

namespace velmora {

using platform::Message;
using platform::MessageId;
using keeper::kLoopWindow;
using keeper::kRemembered;

// A run of the batch could not keep its journal: its names wait to be
// tried again, and the watch says so once until a journal can be
// written again.
void TreeKeeper::JournalTrouble(const Message &why, std::vector<std::u16string> &waiting,
                                std::vector<std::u16string> paths)
{
    if (!std::exchange(journalTroubleTold_, true)) {
        // Said for the watch: the names are not lost, they wait.
        Message said = why;
        if (said.id == MessageId::JournalCannotBegin)
            said.id = MessageId::WatchJournalWaits;
        host_.Trouble(ErrorLine(said, {}));
    }
    waiting.insert(waiting.end(), std::make_move_iterator(paths.begin()), std::make_move_iterator(paths.end()));
}

// One run of a batch, journaled; what it renamed is remembered. What it
// could not journal goes to `waiting`.
void TreeKeeper::RunOne(const TRenameFileList &list, std::vector<std::u16string> &waiting)
{
    // Told apart from a run by its writer: the window lists the
    // watch's runs as its recent changes.
    Message why;
    std::unique_ptr<RunJournal> journal = JournalFor(roots_.Paths(), list.Count(), kWatchWriter, why);
    if (!journal) {
        std::vector<std::u16string> paths;
        for (int position = 0; position < list.Count(); ++position)
            paths.push_back(list.Items(position).SourceName());
        JournalTrouble(why, waiting, std::move(paths));
        return;
    }
    // For the list of runs: the folders watched, as the watch was given them.
    journal->Given(roots_.Paths());
    WatchRunEnd end = host_.Run(list, *journal);
    if (end.journalTrouble)
        JournalTrouble(end.journalTrouble->message, waiting, std::move(end.notReached));
    else
        journalTroubleTold_ = false;
    journal.reset();
    if (const std::optional<std::u16string> folder = platform::JournalFolder())
        PruneJournals(*folder);
    const Clock::time_point now = clock_.Now();
    if (renamedFolders_.size() > kRemembered)
        renamedFolders_.clear();
    if (ownNames_.size() > kRemembered)
        ownNames_.clear();
    if (renamedAt_.size() > kRemembered) {
        std::erase_if(renamedAt_, [now](const auto &renamed) {
            return renamed.second.empty() || now - renamed.second.back() > kLoopWindow;
        });
    }
    for (int position = 0; position < list.Count(); ++position) {
        const TRenameFile &entry = list.Items(position);
        if (entry.IsDifferent())
            continue;
        renamedAt_[entry.DestName()].push_back(now);
        ownNames_.insert(entry.DestName());
        if (platform::IsFolderItself(entry.DestName()))
            renamedFolders_[entry.SourceName()] = entry.DestName();
    }
}

} // namespace velmora
