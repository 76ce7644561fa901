/*
 * Finds the working folder as UTF-16 text, empty on failure, and returns a given path unchanged.
 */
#include "platform/AbsolutePath.h"

#include "platform/FileSystemEncoding.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <string>

namespace velmora::platform {

std::u16string CurrentFolder()
{
    std::string buffer(PATH_MAX, '\0');
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        // Only ERANGE means the buffer was too small; it doubles until a try beyond 1 MiB has
        // failed.
        if (errno != ERANGE || buffer.size() > (1U << 20))
            return {};
        buffer.resize(buffer.size() * 2);
    }
    buffer.resize(std::char_traits<char>::length(buffer.c_str()));
    return FromFileSystemPath(buffer);
}

std::u16string RootPath(std::u16string_view path)
{
    return std::u16string(path);
}

} // namespace velmora::platform
