/*
 * Gives the FileOperations interface its POSIX form; the class adds no data members, and its
 * methods are const, so one shared instance can serve callers.
 */
#pragma once

#include "FileOperations.h"

namespace velmora::platform {

class PosixFileOperations final : public FileOperations {
public:
    bool DirectoryExists(std::u16string_view path) const override;
    bool FileExists(std::u16string_view path) const override;
    void MoveDirectory(std::u16string_view source, std::u16string_view target) const override;
    void MoveFile(std::u16string_view source, std::u16string_view target) const override;
};

} // namespace velmora::platform
