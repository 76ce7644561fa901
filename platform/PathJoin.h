#pragma once

#include "Exceptions.h"

#include <string>
#include <string_view>

namespace velmora::platform {

// The join both path rules share: an empty part gives the other one; a
// forbidden character in either part is refused; one separator goes between
// them unless the directory part already ends in one.
template <typename HasForbidden, typename EndsInSeparator>
std::u16string JoinPathParts(std::u16string_view directory, std::u16string_view name, char16_t separator,
                             HasForbidden hasForbidden, EndsInSeparator endsInSeparator)
{
    if (directory.empty())
        return std::u16string(name);
    if (name.empty())
        return std::u16string(directory);
    if (hasForbidden(directory) || hasForbidden(name))
        throw EArgumentException(MessageId::InvalidPathChars);
    const bool needsSeparator = !endsInSeparator(directory.back());
    std::u16string joined;
    joined.reserve(directory.size() + (needsSeparator ? 1 : 0) + name.size());
    joined += directory;
    if (needsSeparator)
        joined += separator;
    joined += name;
    return joined;
}

} // namespace velmora::platform
