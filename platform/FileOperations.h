#pragma once

#include <string_view>

namespace velmora::platform {

// The file and folder operations a rename entry needs. The tests follow
// symbolic links; a test that cannot tell whether the path exists raises.
// A move either completes or raises an Exception before anything on disk
// has changed; it never replaces what stands at the target.
class FileOperations {
public:
    virtual ~FileOperations() = default;

    virtual bool DirectoryExists(std::u16string_view path) const = 0;
    // An existing file that is not a folder.
    virtual bool FileExists(std::u16string_view path) const = 0;
    virtual void MoveDirectory(std::u16string_view source, std::u16string_view target) const = 0;
    virtual void MoveFile(std::u16string_view source, std::u16string_view target) const = 0;
};

// The operations of the system we run on.
const FileOperations &HostFileOperations();

} // namespace velmora::platform
