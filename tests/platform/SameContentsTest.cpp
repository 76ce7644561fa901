// Whether two twins hold the same bytes, on real files: the answer that lets
// a copy go to the trash, so a difference anywhere (past the first chunk
// read too) must be seen, and a file that cannot be read to its end is no
// answer at all.

#include "platform/EntryFacts.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>

namespace velmora {
namespace {

using test::TempDir;

constexpr std::size_t kChunk = 1 << 16;

std::string Bytes(std::size_t size, char fill = 'a')
{
    return std::string(size, fill);
}

std::string ChangedAt(std::string text, std::size_t at)
{
    text[at] = static_cast<char>(text[at] + 1);
    return text;
}

// A file holding exactly `bytes`, none at all included.
std::u16string Holding(const TempDir &dir, const std::u16string &name, const std::string &bytes)
{
    const std::u16string path = dir / name;
    std::ofstream(test::Fs(path), std::ios::binary) << bytes;
    return path;
}

struct Pair {
    const char *what;
    std::string first;
    std::string second;
    std::optional<bool> same;
};

TEST(SameContents, SeesEveryDifferenceOfTwoFiles)
{
    const std::string big = Bytes(3 * kChunk + 17, 'x');
    const Pair pairs[] = {
        {"two empty files", "", "", true},
        {"one byte each, equal", "a", "a", true},
        {"one byte each, unequal", "a", "b", false},
        {"an empty file and one that is not", "", "a", false},
        {"three chunks and a little, equal", big, big, true},
        {"a difference in the first byte", big, ChangedAt(big, 0), false},
        {"a difference in the last byte of the first chunk", big, ChangedAt(big, kChunk - 1), false},
        {"a difference in the first byte of the second chunk", big, ChangedAt(big, kChunk), false},
        {"a difference in the very last byte", big, ChangedAt(big, big.size() - 1), false},
        {"one a chunk long, the other a byte longer", Bytes(kChunk), Bytes(kChunk + 1), false},
        {"one ends where the other goes on by a chunk", Bytes(kChunk), Bytes(2 * kChunk), false},
    };
    for (const Pair &pair : pairs) {
        TempDir dir;
        const std::u16string first = Holding(dir, u"first", pair.first);
        const std::u16string second = Holding(dir, u"second", pair.second);
        EXPECT_EQ(platform::SameContents(first, second), pair.same) << pair.what;
        EXPECT_EQ(platform::SameContents(second, first), pair.same) << pair.what << ", the other way round";
    }
}

TEST(SameContents, NoAnswerForWhatIsNotTwoReadableFiles)
{
    TempDir dir;
    const std::u16string file = dir.MakeFile(u"file", "same");
    const std::u16string folder = dir.MakeDir(u"folder");
    EXPECT_EQ(platform::SameContents(file, folder), std::nullopt) << "a folder";
    EXPECT_EQ(platform::SameContents(folder, file), std::nullopt) << "a folder first";
    EXPECT_EQ(platform::SameContents(file, dir / u"missing"), std::nullopt) << "a name that names nothing";
#ifndef _WIN32
    const std::u16string link = dir.MakeSymlink(u"link", file);
    EXPECT_EQ(platform::SameContents(file, link), std::nullopt) << "a link, even to the same file";
#endif
}

} // namespace
} // namespace velmora
