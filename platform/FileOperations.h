#pragma once

#include <string_view>

namespace velmora::platform {

// Gives the file, folder or link at `source` the name `target`, in the
// host's own way. The source is taken as it is, a link as a link: its
// target is never touched. The move either completes or raises an
// Exception that carries the user's message, and then nothing on disk has
// changed; it never replaces what stands at the target, also when something
// appears there while the move is under way. A source that cannot be found
// is an error too.
void MoveEntry(std::u16string_view source, std::u16string_view target);

} // namespace velmora::platform
