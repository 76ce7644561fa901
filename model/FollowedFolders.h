#pragma once

#include "RunReport.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace velmora {

class TRenameFileList;

// An entry the run renamed: its list position, and the path it was given
// when that is not its DestName() (a numbered name of "keep both"); empty
// otherwise.
using RenamedPath = std::pair<int, std::u16string>;

// The entries listed below the folders a run renamed, each with the path
// it has now: every renamed folder on its way takes its new name, nested
// ones included. Entries outside every renamed folder are not returned.
std::vector<Relocation> RelocationsAfter(const TRenameFileList &list, const std::vector<RenamedPath> &renamed);

// Gives each relocated entry its path now.
void Relocate(TRenameFileList &list, const std::vector<Relocation> &relocations);

// Where each entry of a run is once the run has been through every listed
// folder above it: a run takes the contents before their folder, so an
// entry's new path names it only until the folder holding it takes its new
// name too. A report that tells an entry's path waits until Settled() says
// the folders above it are done, then tells PathNow(). Fed what became of
// each entry as the run takes it; made before the run begins, while the list
// still says which entries are to be renamed. The list must outlive it.
class FollowedPaths {
public:
    explicit FollowedPaths(const TRenameFileList &list);

    // The entry at `position` was taken and is now at `now`: the path the
    // run gave it, or its listed path where it stayed.
    void Taken(int position, std::u16string_view now);
    // Whether every listed folder above the entry that was to be renamed
    // has been taken (renamed, failed or left).
    bool Settled(int position) const;
    // `path` (below the folders as they were listed) with each folder above
    // it that was taken and renamed under its new name, nested ones included.
    std::u16string PathNow(std::u16string_view path) const;

private:
    struct Folder {
        bool taken = false;
        std::u16string now;  // where it went; empty while it is where it was listed
    };
    const TRenameFileList &list_;
    // The folders to be renamed that have listed entries below them, by their listed path.
    std::unordered_map<std::u16string_view, Folder> folders_;
};

} // namespace velmora
