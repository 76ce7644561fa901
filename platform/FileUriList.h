#pragma once

#include "Message.h"

#include <functional>
#include <string>
#include <string_view>

namespace velmora::platform {

// One item of a dropped "text/uri-list": the local path it names, with its
// bytes exactly as the URI gives them, or the reason it names none.
struct DroppedUri {
    std::u16string path;          // in the file-system encoding's UTF-16 form
    MessageId refusal = MessageId::Verbatim;  // Verbatim when the item is a local path
    std::string_view uri;         // the item as given, for the report
};

// Walks the items of a "text/uri-list" (RFC 2483: one URI a line, "#"
// lines are comments) in order. A "file:" URI whose host is empty,
// "localhost" or `localHost` (compared without case) names a local path;
// its percent-escapes are turned into bytes, whatever they are, so that a
// name that is not UTF-8 arrives unchanged. Anything else is refused.
void ForEachDroppedUri(std::string_view uriList, std::string_view localHost,
                       const std::function<void(DroppedUri &)> &visit);

// True when some item of the list is a "file:" URI: cheap enough to ask
// while a drag moves.
bool CarriesFileUri(std::string_view uriList);

} // namespace velmora::platform
