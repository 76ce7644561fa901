#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

namespace velmora {

// Folder paths as the system reaches them, for the run's order: a folder
// reached through a link and the same folder by its own path come out alike.
// Each folder is asked once; a folder below one already known costs one
// look at whether it is a link itself, so a tree thousands of folders deep
// is resolved in time that grows with its size, not its size times its
// depth. A folder that cannot be reached keeps its name below its parent.
class ResolvedFolders {
public:
    std::u16string Of(std::u16string_view folder);

private:
    std::unordered_map<std::u16string, std::u16string> known_;
};

} // namespace velmora
