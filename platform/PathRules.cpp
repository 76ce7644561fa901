#include "PathRules.h"

#include "PosixPathRules.h"
#include "WindowsPathRules.h"

namespace velmora::platform {

const PathRules &WindowsPathRules()
{
    static constexpr PathRules rules{&windows::DirectoryPart, &windows::NamePart, &windows::Join};
    return rules;
}

const PathRules &PosixPathRules()
{
    static constexpr PathRules rules{&posix::DirectoryPart, &posix::NamePart, &posix::Join};
    return rules;
}

const PathRules &HostPathRules()
{
#ifdef _WIN32
    return WindowsPathRules();
#else
    return PosixPathRules();
#endif
}

} // namespace velmora::platform
