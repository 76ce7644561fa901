/*
 * Judges and splits POSIX path text without touching the file system. MovePathRefusal does in one
 * loop what IsTooLong, a blank test and HasForbiddenCharacter do separately, so a change to one of
 * those rules has to be made in both places. DirectoryPart throws on a path it refuses, while
 * NamePart checks nothing.
 */
#include "PosixPathRules.h"

#include "Exceptions.h"
#include "FileSystemEncoding.h"
#include "PathJoin.h"
#include "Utf16.h"

#include <algorithm>

namespace velmora::platform::posix {

bool HasForbiddenCharacter(std::u16string_view text) noexcept
{
    if (text.find(u'\0') != std::u16string_view::npos)
        return true;
    if (IsWellFormedUtf16(text))
        return false;
    // A name that was not UTF-8 carries its bytes as escape units; any other
    // unpaired surrogate has no byte form.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        // A proper pair is skipped whole, or its low half would be judged as unpaired next.
        if ((c & 0xFC00U) == 0xD800U && i + 1 < text.size() && (text[i + 1] & 0xFC00U) == 0xDC00U)
            ++i;
        else if ((c & 0xF800U) == 0xD800U && !IsEscapedByte(c))
            return true;
    }
    return false;
}

bool IsTooLong(std::u16string_view path) noexcept
{
    return FileSystemPathLength(path) >= kMaxPathBytes;
}

std::optional<MessageId> MovePathRefusal(std::u16string_view path) noexcept
{
    std::size_t bytes = 0;
    bool blank = true;
    bool forbidden = false;
    for (std::size_t i = 0; i < path.size(); ++i) {
        const char16_t c = path[i];
        blank = blank && c <= u' ';
        if (c < 0x80) {
            bytes += 1;
            forbidden = forbidden || c == u'\0';
        } else if (c < 0x800) {
            bytes += 2;
        } else if ((c & 0xF800U) != 0xD800U) {
            bytes += 3;
        } else if ((c & 0xFC00U) == 0xD800U && i + 1 < path.size() && (path[i + 1] & 0xFC00U) == 0xDC00U) {
            bytes += 4;
            ++i;
        } else if (IsEscapedByte(c)) {
            bytes += 1;
        } else {
            // Counted although it cannot be encoded, so that a path both too long and forbidden is
            // still refused as PathTooLong.
            bytes += 3;
            forbidden = true;
        }
    }
    if (bytes >= kMaxPathBytes)
        return MessageId::PathTooLong;
    // An empty path never clears `blank`, so it is refused here too.
    if (blank || forbidden)
        return MessageId::InvalidPathChars;
    return std::nullopt;
}

std::u16string_view DirectoryPart(std::u16string_view path)
{
    if (IsTooLong(path))
        throw EPathTooLongException(MessageId::PathTooLong);
    // all_of is true for no characters, so an empty path throws as well.
    if (std::all_of(path.begin(), path.end(), [](char16_t c) { return c <= u' '; }))
        throw EArgumentException(MessageId::InvalidFileNameChars);
    if (HasForbiddenCharacter(path))
        throw EArgumentException(MessageId::InvalidFileNameChars);

    const std::size_t s = path.rfind(u'/');
    if (s == std::u16string_view::npos)
        return {};
    // "/name" lies in "/", while "/" itself has no directory part.
    if (s == 0)
        return path.size() > 1 ? path.substr(0, 1) : std::u16string_view();
    return path.substr(0, s);
}

std::u16string_view NamePart(std::u16string_view path)
{
    // A trailing "/" leaves an empty name: "dir/" gives "".
    const std::size_t s = path.rfind(u'/');
    return s == std::u16string_view::npos ? path : path.substr(s + 1);
}

std::u16string Join(std::u16string_view directory, std::u16string_view name)
{
    return JoinPathParts(directory, name, u'/', HasForbiddenCharacter, [](char16_t c) { return c == u'/'; });
}

} // namespace velmora::platform::posix
