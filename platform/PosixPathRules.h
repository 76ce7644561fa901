#pragma once

#include "Message.h"

#include <optional>
#include <string>
#include <string_view>

// POSIX path rules: "/" is the only separator; "\" and ":" are ordinary
// characters and nothing is trimmed, since blanks are part of a name.
namespace velmora::platform::posix {

// PATH_MAX counts the terminating byte: a path must stay below it.
inline constexpr std::size_t kMaxPathBytes = 4096;

// U+0000 and unpaired surrogates other than the escape units of bytes that
// were not UTF-8: none of them has a file-system encoding.
bool HasForbiddenCharacter(std::u16string_view text) noexcept;
bool IsTooLong(std::u16string_view path) noexcept;

// What a path to be moved is refused for, in one pass over it (a run checks
// two paths for every entry): PathTooLong as IsTooLong says, then
// InvalidPathChars for a path of blanks only or with a forbidden character;
// nothing when it passes.
std::optional<MessageId> MovePathRefusal(std::u16string_view path) noexcept;

std::u16string_view DirectoryPart(std::u16string_view path);
std::u16string_view NamePart(std::u16string_view path);
std::u16string Join(std::u16string_view directory, std::u16string_view name);

} // namespace velmora::platform::posix
