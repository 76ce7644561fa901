#include "FileSystemEncoding.h"

#include "Exceptions.h"
#include "Utf16.h"

namespace velmora::platform {

std::string ToFileSystemPath(std::u16string_view path)
{
    if (path.find(u'\0') != std::u16string_view::npos || !IsWellFormedUtf16(path))
        throw EArgumentException(std::u16string(messages::kInvalidPathChars));
    return Utf16ToUtf8Lossy(path);
}

std::u16string FromFileSystemPath(std::string_view bytes)
{
    return Utf8ToUtf16Lossy(bytes);
}

} // namespace velmora::platform
