#include "platform/FolderWatch.h"

#include "platform/Exceptions.h"

namespace velmora::platform {

// Not built on Windows yet: a watch there says so, and does nothing else.
std::unique_ptr<FolderWatch> NewFolderWatch()
{
    throw EInOutError(MessageId::WatchUnavailable);
}

} // namespace velmora::platform
