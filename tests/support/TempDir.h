#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace velmora::test {

// A fresh folder under the system's temporary folder, removed with everything
// in it when the object goes. Paths are UTF-16, as the program sees them.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;

    // The folder's own path, and the path of `relative` inside it.
    const std::u16string &Path() const { return path_; }
    std::u16string operator/(const std::u16string &relative) const;

    // Creates a file holding `content` (its own name, if none is given),
    // and the folders above it.
    std::u16string MakeFile(const std::u16string &relative, const std::string &content = {}) const;
    std::u16string MakeDir(const std::u16string &relative) const;
    std::u16string MakeSymlink(const std::u16string &relative, const std::u16string &target) const;

private:
    std::u16string path_;
};

std::filesystem::path Fs(const std::u16string &path);
bool Exists(const std::u16string &path);          // anything, a dangling link included
std::string ReadFile(const std::u16string &path);
// The relative path of the i-th of many files named `stem` and a number, a
// hundred to a folder ("part0/stem0" ...). Windows file systems as wine gives
// them look a missing name up by reading its whole folder: thousands of files
// in one folder would make every create and rename as slow as it is long.
std::u16string SpreadName(int i, const std::u16string &stem);
// The names in a folder, sorted, in UTF-16.
std::vector<std::u16string> Names(const std::u16string &folder);

} // namespace velmora::test
