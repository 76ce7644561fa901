/*
 * Asks Windows for the current folder, growing the buffer until the path fits; a failure gives an
 * empty string.
 */
#include "platform/AbsolutePath.h"

#include "WidePath.h"

#include <windows.h>

namespace velmora::platform {

std::u16string CurrentFolder()
{
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetCurrentDirectoryW(static_cast<DWORD>(buffer.size()), buffer.data());
        if (length == 0)
            return {};
        // On success the length leaves out the terminator; when the buffer is too small it is the
        // size needed, terminator included.
        if (length < buffer.size()) {
            buffer.resize(length);
            return FromWide(buffer);
        }
        buffer.resize(length);
    }
}

} // namespace velmora::platform
