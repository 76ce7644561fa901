#include "TreeKeeper.h"

#include "Model.h"
#include "TreeKeeperRules.h"
#include "platform/Exceptions.h"
#include "platform/FileSystemEncoding.h"
#include "platform/PathRules.h"

// The watch's roots, and the folders below them it could not watch: taken
// up, looked for again, named once.

namespace velmora {

using platform::Message;
using platform::MessageId;
using platform::Said;
using platform::Verbatim;
using keeper::kRemembered;

// A root that went away is looked for every few seconds, or as often as
// folders are walked again when that is sooner.
auto TreeKeeper::RootInterval() const -> Clock::duration
{
    return std::min<Clock::duration>(settings_.retry, std::chrono::seconds(2));
}

// Watches `path` as a root, and says once when its own name is not
// NFC: a watch never renames its roots (the service, its unit, the
// companion all know them by that name).
void TreeKeeper::TakeUp(const std::u16string &path)
{
    watch_.WatchRoot(path);
    roots_.Add(path);
    const std::u16string_view name = platform::HostPathRules().NamePart(path);
    if (!name.empty() && toldRootName_.insert(path).second) {
        const std::unique_ptr<TRenameFile> itself = TRenameFile::Create(path);
        if (itself->IsDifferent())
            host_.Noted(path, Said(MessageId::WatchRootNotNfc,
                                       {Verbatim(platform::ForDisplay(
                                           platform::HostPathRules().NamePart(itself->DestName())))}));
    }
}

// The roots that went away (or the limit kept unwatched) and are there
// again: watched once more, and to be walked whole.
std::vector<std::u16string> TreeKeeper::LookForMissingRoots()
{
    std::vector<std::u16string> back;
    for (auto it = missing_.begin(); it != missing_.end();) {
        try {
            TakeUp(*it);
            host_.Noted(*it, Said(MessageId::WatchRootBack));
            back.push_back(*it);
            it = missing_.erase(it);
        } catch (const platform::Exception &) {
            ++it;  // not back yet
        }
    }
    return back;
}

// A folder the watch could not watch: named once, with why, and walked
// again on the retry schedule, listed once however often it is told.
void TreeKeeper::Unwatched(const std::u16string &folder, const Message &why)
{
    if (roots_.ExcludedOnTheWay(folder, excluded_))
        return;
    if (toldUnwatched_.insert(folder).second) {
        if (toldUnwatched_.size() > kRemembered)
            toldUnwatched_.clear();
        host_.Noted(folder, why);
    }
    again_.insert(folder);
}

} // namespace velmora
