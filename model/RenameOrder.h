#pragma once

#include <string_view>
#include <vector>

namespace velmora {

// The order in which a run takes the entries: the list's own order, except
// that whatever lies inside a folder that is also on the list comes before
// that folder. A folder renamed first would leave the paths of the entries
// inside it naming nothing.
//
// `sources` are the entries' paths in list order; the result holds each
// position once. Paths are compared as text, repeated and trailing "/"
// aside, and a path lies inside a folder when it begins with the folder's
// path and a "/". On Windows "\\" counts as "/" and ASCII case is ignored,
// as the system ignores it.
std::vector<int> RenameOrder(const std::vector<std::u16string_view> &sources);

} // namespace velmora
