// The table that tells whether a path is listed: every path added is found,
// exactly (not a path that merely looks alike), through many growths of the
// table, and again after the list's paths change.

#include "model/ListedPaths.h"
#include "model/Model.h"
#include "model/RenameFileList.h"
#include "support/Entries.h"
#include "support/Utf.h"

#include <gtest/gtest.h>

#include <string>

namespace velmora {
namespace {

std::u16string PathNumber(int number, const std::u16string &name = test::kDecomposed)
{
#ifdef _WIN32
    return u"C:\\listed\\" + test::U16(std::to_string(number)) + u"\\" + name;
#else
    return u"/listed/" + test::U16(std::to_string(number)) + u"/" + name;
#endif
}

TEST(ListedPaths, TellsEveryListedPathAndNoOther)
{
    TRenameFileList list;
    ListedPaths listed(list);
    EXPECT_FALSE(listed.Contains(PathNumber(0)));
    constexpr int kPaths = 5000;
    for (int number = 0; number < kPaths; ++number) {
        list.Add(TRenameFile::Create(PathNumber(number)));
        listed.Added(list.Count() - 1);
        // Room made for many more half way: what is listed stays found.
        if (number == kPaths / 2)
            listed.Reserve(4 * kPaths);
    }
    for (int number = 0; number < kPaths; ++number) {
        EXPECT_TRUE(listed.Contains(PathNumber(number))) << number;
        // Its NFC twin is another path, and not listed.
        EXPECT_FALSE(listed.Contains(PathNumber(number, test::kComposed))) << number;
    }
    EXPECT_FALSE(listed.Contains(PathNumber(kPaths)));

    // The entries moved (a folder above them was renamed): the old paths
    // are no longer listed, the new ones are.
    for (int position = 0; position < list.Count(); ++position)
        list.Items(position).Relocate(PathNumber(position + kPaths));
    listed.Rebuild();
    EXPECT_FALSE(listed.Contains(PathNumber(0)));
    EXPECT_TRUE(listed.Contains(PathNumber(kPaths)));
    EXPECT_TRUE(listed.Contains(PathNumber(2 * kPaths - 1)));

    list.Clear();
    listed.Rebuild();
    EXPECT_FALSE(listed.Contains(PathNumber(kPaths)));
}

} // namespace
} // namespace velmora
