#include "CliDryRun.h"

#include "model/FollowedFolders.h"
#include "model/RenameFileList.h"
#include "model/RenameRun.h"
#include "model/Twins.h"
#include "platform/EntryFacts.h"
#include "platform/FileOperations.h"
#include "platform/FileSystemEncoding.h"
#include "platform/PathRules.h"

#include <deque>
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

// What the dry run finds an entry would come to, told once the folders
// above it have been taken too.
struct WouldBe {
    enum class Kind { Unchanged, Renamed, Failed } kind;
    int position;
    std::u16string newPath;  // renamed: the path it takes in its folder as listed
    Message message;
    std::optional<std::u16string> twin;  // failed for a twin: its path
};

} // namespace

void DryRun(const TRenameFileList &list, Reporter &reporter, const std::atomic<bool> &interrupted,
            TwinChoice onConflict, int &notReached)
{
    const std::vector<int> order = RunOrder(list, interrupted).order;
    // Each entry is told with the path it would have at the run's end, as
    // the run tells it: one inside a folder renamed later waits for that
    // folder (and those after it wait with it).
    FollowedPaths paths(list);
    std::deque<WouldBe> waiting;
    const auto tellSettled = [&](bool all) {
        while (!waiting.empty() && (all || paths.Settled(waiting.front().position))) {
            const WouldBe &would = waiting.front();
            const TRenameFile &entry = list.Items(would.position);
            switch (would.kind) {
            case WouldBe::Kind::Unchanged: reporter.Unchanged(entry.SourceName()); break;
            case WouldBe::Kind::Renamed:
                reporter.Renamed(entry.SourceName(), paths.PathNow(would.newPath), true, would.message, &entry);
                break;
            case WouldBe::Kind::Failed:
                reporter.Failed(entry.SourceName(), would.message, true, would.twin ? &*would.twin : nullptr);
                break;
            }
            waiting.pop_front();
        }
    };
    const auto take = [&](WouldBe would) {
        const TRenameFile &entry = list.Items(would.position);
        paths.Taken(would.position, would.kind == WouldBe::Kind::Renamed ? would.newPath : entry.SourceName());
        waiting.push_back(std::move(would));
        tellSettled(false);
    };
    std::unordered_set<std::u16string> taken;
    std::size_t done = 0;
    for (; done < order.size() && !interrupted.load(); ++done) {
        const int position = order[done];
        const TRenameFile &entry = list.Items(position);
        const std::u16string &source = entry.SourceName();
        if (!entry.IsDifferent()) {
            take({WouldBe::Kind::Unchanged, position, {}, {}, {}});
            continue;
        }
        if (entry.NameIsNotUtf8() && !entry.IsRead()) {
            take({WouldBe::Kind::Failed, position, {}, Said(MessageId::NameNotUtf8), {}});
            continue;
        }
        if (!platform::IdentityOf(source)) {
            take({WouldBe::Kind::Failed, position, {}, Said(MessageId::FileNotFound), {}});
            continue;
        }
        const std::u16string dest = entry.DestName();
        // Where the file system takes both spellings for one name, the name
        // "in the way" can be the entry itself: that is no twin.
        const bool twin = taken.contains(dest) || TwinOf(entry);
        if (!twin) {
            taken.insert(dest);
            take({WouldBe::Kind::Renamed, position, dest, {}, {}});
            continue;
        }
        if (onConflict == TwinChoice::Skip) {
            take({WouldBe::Kind::Failed, position, {}, TwinSaid(dest), dest});
            continue;
        }
        const bool folder = platform::IsFolderItself(source);
        const std::u16string numbered =
            FirstNumberedName(dest, folder, [&](const std::u16string &candidate) {
                return !taken.contains(candidate) && !platform::IdentityOf(candidate);
            }).value_or(std::u16string());
        if (numbered.empty()) {
            take({WouldBe::Kind::Failed, position, {},
                  platform::FollowedBy(TwinSaid(dest), Said(MessageId::NoFreeName)), dest});
            continue;
        }
        taken.insert(numbered);
        take({WouldBe::Kind::Renamed, position, numbered,
              Said(MessageId::KeptBoth, {Verbatim(platform::ForDisplay(platform::HostPathRules().NamePart(numbered)))}),
              {}});
    }
    // A folder a stop kept from being reached keeps its name.
    tellSettled(true);
    notReached = order.empty() ? list.Count() : static_cast<int>(order.size() - done);
}

} // namespace velmora::cli
