#include "SystemCalls.h"

namespace velmora::platform {

SystemCalls RealSystemCalls()
{
    SystemCalls calls;
    calls.getFullPathName = [](const wchar_t *path, DWORD capacity, wchar_t *buffer) {
        return ::GetFullPathNameW(path, capacity, buffer, nullptr);
    };
    calls.getFileAttributes = [](const wchar_t *path) { return ::GetFileAttributesW(path); };
    // MoveFileW never replaces: an existing target makes it fail.
    calls.moveFile = [](const wchar_t *from, const wchar_t *to) { return ::MoveFileW(from, to); };
    return calls;
}

} // namespace velmora::platform
