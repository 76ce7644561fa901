#include "PathRules.h"

#include "FileSystemEncoding.h"
#include "PosixPathRules.h"
#include "WindowsPathRules.h"

namespace velmora::platform {

const PathRules &WindowsPathRules()
{
    // Windows names are UTF-16 themselves: any code unit is the name's own.
    static constexpr PathRules rules{&windows::DirectoryPart, &windows::NamePart, &windows::Join,
                                     [](std::u16string_view) { return false; }};
    return rules;
}

const PathRules &PosixPathRules()
{
    static constexpr PathRules rules{&posix::DirectoryPart, &posix::NamePart, &posix::Join, &HasEscapedBytes};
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
