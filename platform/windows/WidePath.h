#pragma once

#include "platform/Exceptions.h"

#include <string>
#include <string_view>

namespace velmora::platform {

// Our UTF-16 text as the terminated wide string the Windows calls take.
// U+0000 inside would cut the path short, so it is refused as the path's
// invalid character.
inline std::wstring WidePath(std::u16string_view path)
{
    if (path.find(u'\0') != std::u16string_view::npos)
        throw EArgumentException(MessageId::InvalidPathChars);
    return std::wstring(path.begin(), path.end());
}

inline std::u16string FromWide(std::wstring_view text)
{
    return std::u16string(text.begin(), text.end());
}

} // namespace velmora::platform
