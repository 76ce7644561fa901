/*
 * Judges a path by its first characters alone and puts a base in front of a relative one as text,
 * without resolving dots.
 */
#include "AbsolutePath.h"

#include "PathRules.h"

namespace velmora::platform {

bool IsAbsolutePath(std::u16string_view path) noexcept
{
#ifdef _WIN32
    // A colon in second place is enough: C:a.txt counts as absolute.
    return (!path.empty() && IsHostSeparator(path[0])) || (path.size() >= 2 && path[1] == u':');
#else
    return !path.empty() && path[0] == u'/';
#endif
}

std::u16string MadeAbsolute(std::u16string_view path, std::u16string_view base)
{
    if (path.empty() || base.empty() || IsAbsolutePath(path))
        return std::u16string(path);
    std::u16string absolute(base);
    // The base / already ends in a separator, so a.txt gives /a.txt.
    if (!IsHostSeparator(absolute.back()))
        absolute += kHostSeparator;
    return absolute += path;
}

std::u16string MadeAbsolute(std::u16string_view path)
{
    return IsAbsolutePath(path) ? std::u16string(path) : MadeAbsolute(path, CurrentFolder());
}

} // namespace velmora::platform
