#include "PosixPathRules.h"

#include "Exceptions.h"
#include "PathJoin.h"
#include "Utf16.h"

#include <algorithm>

namespace velmora::platform::posix {

bool HasForbiddenCharacter(std::u16string_view text) noexcept
{
    return text.find(u'\0') != std::u16string_view::npos || !IsWellFormedUtf16(text);
}

bool IsTooLong(std::u16string_view path) noexcept
{
    return Utf8Length(path) >= kMaxPathBytes;
}

std::u16string_view DirectoryPart(std::u16string_view path)
{
    if (IsTooLong(path))
        throw EPathTooLongException(std::u16string(messages::kPathTooLong));
    if (std::all_of(path.begin(), path.end(), [](char16_t c) { return c <= u' '; }))
        throw EArgumentException(std::u16string(messages::kInvalidFileNameChars));
    if (HasForbiddenCharacter(path))
        throw EArgumentException(std::u16string(messages::kInvalidFileNameChars));

    const std::size_t s = path.rfind(u'/');
    if (s == std::u16string_view::npos)
        return {};
    if (s == 0)
        return path.size() > 1 ? path.substr(0, 1) : std::u16string_view();
    return path.substr(0, s);
}

std::u16string_view NamePart(std::u16string_view path)
{
    const std::size_t s = path.rfind(u'/');
    return s == std::u16string_view::npos ? path : path.substr(s + 1);
}

std::u16string Join(std::u16string_view directory, std::u16string_view name)
{
    return JoinPathParts(directory, name, u'/', HasForbiddenCharacter, [](char16_t c) { return c == u'/'; });
}

} // namespace velmora::platform::posix
