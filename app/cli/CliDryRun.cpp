#include "CliDryRun.h"

#include "model/RenameFileList.h"
#include "model/RenameRun.h"
#include "model/Twins.h"
#include "platform/EntryFacts.h"
#include "platform/FileOperations.h"
#include "platform/FileSystemEncoding.h"
#include "platform/PathRules.h"

#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace velmora::cli {

using platform::Message;
using platform::MessageId;
using platform::Said;
using platform::Verbatim;

namespace {

// The twin's message for an entry whose NFC name `dest` another file or
// folder holds.
Message TwinSaid(std::u16string_view dest)
{
    const std::optional<platform::EntryFacts> facts = platform::FactsOf(dest);
    return Said(facts && facts->folder ? MessageId::TwinFolderExists : MessageId::TwinFileExists,
                {Verbatim(platform::ForDisplay(dest))});
}

} // namespace

void DryRun(const TRenameFileList &list, Reporter &reporter, const std::atomic<bool> &interrupted,
            TwinChoice onConflict, int &notReached)
{
    const std::vector<int> order = RunOrder(list, interrupted).order;
    std::unordered_set<std::u16string> taken;
    std::size_t done = 0;
    for (; done < order.size() && !interrupted.load(); ++done) {
        const TRenameFile &entry = list.Items(order[done]);
        const std::u16string &source = entry.SourceName();
        if (!entry.IsDifferent()) {
            reporter.Unchanged(source);
            continue;
        }
        if (entry.NameIsNotUtf8() && !entry.IsRead()) {
            reporter.Failed(source, Said(MessageId::NameNotUtf8), true);
            continue;
        }
        if (!platform::IdentityOf(source)) {
            reporter.Failed(source, Said(MessageId::FileNotFound), true);
            continue;
        }
        const std::u16string dest = entry.DestName();
        // Where the file system takes both spellings for one name, the name
        // "in the way" can be the entry itself: that is no twin.
        const bool twin = taken.contains(dest) || TwinOf(entry);
        if (!twin) {
            taken.insert(dest);
            reporter.Renamed(source, dest, true, {}, &entry);
            continue;
        }
        if (onConflict == TwinChoice::Skip) {
            reporter.Failed(source, TwinSaid(dest), true, &dest);
            continue;
        }
        const bool folder = platform::IsFolderItself(source);
        const std::u16string numbered =
            FirstNumberedName(dest, folder, [&](const std::u16string &candidate) {
                return !taken.contains(candidate) && !platform::IdentityOf(candidate);
            }).value_or(std::u16string());
        if (numbered.empty()) {
            reporter.Failed(source, platform::FollowedBy(TwinSaid(dest), Said(MessageId::NoFreeName)), true, &dest);
            continue;
        }
        taken.insert(numbered);
        reporter.Renamed(source, numbered, true,
                         Said(MessageId::KeptBoth,
                              {Verbatim(platform::ForDisplay(platform::HostPathRules().NamePart(numbered)))}));
    }
    notReached = order.empty() ? list.Count() : static_cast<int>(order.size() - done);
}

} // namespace velmora::cli
