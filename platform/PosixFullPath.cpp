/*
 * Works on path text alone and never asks the file system, so the caller supplies the current
 * directory, and ContainingFolder expects a path already expanded.
 */
#include "PosixFullPath.h"

#include <vector>

namespace velmora::platform::posix {

std::u16string ExpandFullPath(std::u16string_view path, std::u16string_view currentDirectory)
{
    if (path.empty())
        return {};
    std::u16string joined;
    if (path.front() != u'/') {
        joined.assign(currentDirectory);
        joined += u'/';
    }
    joined += path;

    std::vector<std::u16string_view> segments;
    const std::u16string_view text(joined);
    std::size_t start = 0;
    // The <= lets text ending in "/" yield one last empty segment, which is dropped.
    while (start <= text.size()) {
        std::size_t end = text.find(u'/', start);
        if (end == std::u16string_view::npos)
            end = text.size();
        const std::u16string_view segment = text.substr(start, end - start);
        if (segment == u"..") {
            // At the root there is nothing to pop, so "/../a" becomes "/a".
            if (!segments.empty())
                segments.pop_back();
        } else if (!segment.empty() && segment != u".") {
            segments.push_back(segment);
        }
        start = end + 1;
    }

    std::u16string full;
    for (const std::u16string_view segment : segments) {
        full += u'/';
        full += segment;
    }
    // When no segment is left the result is "/", added once even if the path itself ended in "/".
    if (full.empty() || path.back() == u'/')
        full += u'/';
    return full;
}

std::u16string_view ContainingFolder(std::u16string_view fullPath) noexcept
{
    const std::size_t s = fullPath.rfind(u'/');
    if (s == std::u16string_view::npos || s == 0)
        return u"/";
    return fullPath.substr(0, s);
}

} // namespace velmora::platform::posix
