#pragma once

#include "RunReport.h"

#include <string>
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

} // namespace velmora
