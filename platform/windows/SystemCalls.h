#pragma once

#include "platform/Replaceable.h"

#include <windows.h>

#include <functional>
#include <memory>

namespace velmora::platform {

// The Windows calls the file operations make (see Replaceable).
struct SystemCalls {
    std::function<DWORD(const wchar_t *path, DWORD capacity, wchar_t *buffer)> getFullPathName;
    std::function<DWORD(const wchar_t *path)> getFileAttributes;
    std::function<BOOL(const wchar_t *from, const wchar_t *to)> moveFile;
};

// The calls as Windows makes them.
SystemCalls RealSystemCalls();

using SystemCallTable = Replaceable<SystemCalls, &RealSystemCalls>;

inline std::shared_ptr<const SystemCalls> CurrentSystemCalls()
{
    return SystemCallTable::Current();
}

using ScopedSystemCalls = SystemCallTable::Scoped;

} // namespace velmora::platform
