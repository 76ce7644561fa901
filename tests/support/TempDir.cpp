/*
 * Gives tests a private folder and helpers to fill and inspect it, taking UTF-16 paths and
 * converting them through Fs at each file system call. The platform branches differ in how the
 * folder is created, how names are converted, the separator and the default file content; the code
 * after them is shared. TempDir's makers return the full path, ready to pass to Exists or
 * ReadFile.
 */
#include "support/TempDir.h"

#include "platform/FileSystemEncoding.h"

#include <algorithm>
#include <cstdlib>
#include <random>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace velmora::test {

using platform::FromFileSystemPath;
using platform::ToFileSystemPath;

#ifdef _WIN32
// Windows paths are UTF-16, as ours are; the folder is named by a random number.
TempDir::TempDir()
{
    std::random_device random;
    for (int attempt = 0; attempt < 16 && path_.empty(); ++attempt) {
        const std::filesystem::path folder =
            std::filesystem::temp_directory_path() / ("velmora-test-" + std::to_string(random()));
        // create_directory returns false for a folder that already exists, so a name in use leads
        // to another try and the folder is not shared. After 16 tries without success the
        // constructor throws.
        if (std::filesystem::create_directory(folder))
            path_ = folder.u16string();
    }
    if (path_.empty())
        throw std::runtime_error("cannot make a temporary folder");
}

std::filesystem::path Fs(const std::u16string &path)
{
    return std::filesystem::path(path);
}

std::vector<std::u16string> Names(const std::u16string &folder)
{
    std::vector<std::u16string> names;
    for (const auto &item : std::filesystem::directory_iterator(Fs(folder)))
        names.push_back(item.path().filename().u16string());
    // The iterator's order is unspecified. Sorting by UTF-16 code units gives tests a fixed order
    // that does not depend on the locale.
    std::sort(names.begin(), names.end());
    return names;
}

namespace {
const char16_t kSeparator = u'\\';
std::string ContentFor(const std::u16string &relative)
{
    return std::filesystem::path(relative).filename().string();
}
} // namespace
#else
TempDir::TempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "velmora-test-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so `pattern` holds the real name afterwards.
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    path_ = FromFileSystemPath(pattern);
}

std::filesystem::path Fs(const std::u16string &path)
{
    return std::filesystem::path(ToFileSystemPath(path));
}

std::vector<std::u16string> Names(const std::u16string &folder)
{
    std::vector<std::u16string> names;
    for (const auto &item : std::filesystem::directory_iterator(Fs(folder)))
        names.push_back(FromFileSystemPath(item.path().filename().string()));
    std::sort(names.begin(), names.end());
    return names;
}

namespace {
const char16_t kSeparator = u'/';
std::string ContentFor(const std::u16string &relative)
{
    return ToFileSystemPath(relative);
}
} // namespace
#endif

TempDir::~TempDir()
{
    // With an error code remove_all reports failure without throwing file system errors out of the
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(Fs(path_), ignored);
}

std::u16string TempDir::operator/(const std::u16string &relative) const
{
    return path_ + kSeparator + relative;
}

std::u16string TempDir::MakeFile(const std::u16string &relative, const std::string &content) const
{
    const std::u16string path = *this / relative;
    // Existing folders are no error here, so several files can be made under the same parent.
    std::filesystem::create_directories(Fs(path).parent_path());
    std::ofstream out(Fs(path), std::ios::binary);
    out << (content.empty() ? ContentFor(relative) : content);
    if (!out)
        throw std::runtime_error("cannot write test file");
    return path;
}

std::u16string TempDir::MakeDir(const std::u16string &relative) const
{
    const std::u16string path = *this / relative;
    std::filesystem::create_directories(Fs(path));
    return path;
}

std::u16string TempDir::MakeSymlink(const std::u16string &relative, const std::u16string &target) const
{
    const std::u16string path = *this / relative;
    // The target is stored as given and need not exist. A relative one is resolved from the link's
    // own folder, not from the temporary folder's root.
    std::filesystem::create_symlink(Fs(target), Fs(path));
    return path;
}

bool Exists(const std::u16string &path)
{
    std::error_code error;
    // symlink_status looks at the link itself, where a plain exists would follow it and call a
    // dangling link missing. The error code makes a missing name return false instead of throwing.
    return std::filesystem::exists(std::filesystem::symlink_status(Fs(path), error));
}

std::string ReadFile(const std::u16string &path)
{
    std::ifstream in(Fs(path), std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

std::u16string SpreadName(int i, const std::u16string &stem)
{
    const auto number = [](int n) {
        const std::string digits = std::to_string(n);
        return std::u16string(digits.begin(), digits.end());
    };
    // Integer division picks the folder: 99 with "stem" gives "part0/stem99", and 250 gives
    // "part2/stem250".
    return u"part" + number(i / 100) + u"/" + stem + number(i);
}

} // namespace velmora::test
