#pragma once

#include "Journal.h"
#include "platform/Message.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// The journal of a run over `roots` written by `by`, or, when there can be
// none, the reason in `why`: a run without its journal could not be undone,
// and does not begin. The journal folder is never made inside a tree the
// run works on (a later run would rename it, or the user would find it among
// their files).
std::unique_ptr<RunJournal> JournalFor(const std::vector<std::u16string> &roots, int entries, std::string_view by,
                                       platform::Message &why);

} // namespace velmora
