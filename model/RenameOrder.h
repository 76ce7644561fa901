#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace velmora {

// The path of a folder as the system reaches it (links, "." and ".."
// resolved), in the form every other folder path it gives has.
using FolderResolver = std::function<std::u16string(std::u16string_view folder)>;

// The order in which a run takes the entries: the list's own order, except
// that whatever lies inside a folder that is also on the list comes before
// that folder. A folder renamed first would leave the paths of the entries
// inside it naming nothing.
//
// `sources` are the entries' paths in list order; the result holds each
// position once. A path lies inside a folder when its folder part, as
// `resolve` gives it, followed by its name, begins with the folder's path
// and a "/": so a file reached through a link to the folder is inside it
// too. Repeated and trailing "/" aside; on Windows "\\" counts as "/" and
// ASCII case is ignored, as the system ignores it.
//
// The work grows with the number of entries times the log of it, plus the
// length of their paths. When `stop` is set meanwhile, it ends early and
// gives back nothing.
std::vector<int> RenameOrder(const std::vector<std::u16string_view> &sources, const FolderResolver &resolve,
                             const std::atomic<bool> &stop);

// The same order; for each position the first position whose path is the
// very same text (itself when there is none): a path listed twice is
// renamed once; and the text before each separator of every listed path, as
// listed, viewing the sources: only a renamed entry whose path is one of
// them has listed paths below it; and, for each position, whether other
// listed paths lie inside it as the system reaches them (those come before
// it in the order). All are empty when stopped.
struct EntryOrder {
    std::vector<int> order;
    std::vector<int> samePathAs;
    std::unordered_set<std::u16string_view> foldersAbove;
    std::vector<bool> holdsListed;
};
EntryOrder OrderEntries(const std::vector<std::u16string_view> &sources, const FolderResolver &resolve,
                        const std::atomic<bool> &stop);

// The order, with each folder taken as its path's text.
std::vector<int> RenameOrder(const std::vector<std::u16string_view> &sources);

} // namespace velmora
