// The table that tells whether a list names an object by the same name
// already: however the path is spelled, the same name of the same object in
// the same folder is found; another name of it (a hard link), another object
// under the name, or an entry that never knew its object, is not. Through
// many growths of the table, and with keys worked out apart from the table.

#include "model/Model.h"
#include "model/RenameFileList.h"
#include "model/SameObjects.h"
#include "platform/PathRules.h"
#include "support/Utf.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace velmora {
namespace {

#ifdef _WIN32
const std::u16string kRoot = u"C:\\objects\\";
constexpr char16_t kSeparator = u'\\';
#else
const std::u16string kRoot = u"/objects/";
constexpr char16_t kSeparator = u'/';
#endif

std::unique_ptr<TRenameFile> Named(const std::u16string &path, std::uint64_t object, std::uint64_t folder)
{
    return TRenameFile::Create(path, platform::HostPathRules(),
                               platform::ListedIdentity{{1, object}, {1, folder}});
}

std::u16string PathOf(int number)
{
    return kRoot + test::U16(std::to_string(number % 50)) + kSeparator + u"name" + test::U16(std::to_string(number));
}

TEST(SameObjects, FindsTheSameNameOfTheSameObjectOnlyThroughManyGrowths)
{
    constexpr int kEntries = 3000;
    std::vector<std::unique_ptr<TRenameFile>> entries;
    SameObjects objects;
    for (int number = 0; number < kEntries; ++number) {
        entries.push_back(Named(PathOf(number), 1000 + static_cast<std::uint64_t>(number),
                                static_cast<std::uint64_t>(number % 50)));
        EXPECT_FALSE(objects.Repeats(*entries.back())) << number;
        // Half of them with their keys worked out beforehand, as a walk does.
        if (number % 2 == 0)
            objects.Remember(*entries.back(), SameObjects::KeyOf(*entries.back()));
        else
            objects.Remember(*entries.back());
        if (number == kEntries / 2)
            objects.Reserve(4 * kEntries);
    }
    for (int number = 0; number < kEntries; ++number) {
        const auto object = 1000 + static_cast<std::uint64_t>(number);
        const auto folder = static_cast<std::uint64_t>(number % 50);
        // The same name of the same object, its path spelled another way.
        const std::u16string respelled = kRoot + test::U16(std::to_string(number % 50)) + kSeparator + u"."
                                         + kSeparator + u"name" + test::U16(std::to_string(number));
        const auto again = Named(respelled, object, folder);
        EXPECT_TRUE(objects.Repeats(*again)) << number;
        EXPECT_TRUE(objects.Repeats(*again, SameObjects::KeyOf(*again))) << number;
        // Another name of the same object in the same folder: a name of its own.
        EXPECT_FALSE(objects.Repeats(*Named(PathOf(number) + u"-link", object, folder))) << number;
        // The same name, now another object (the file was replaced).
        EXPECT_FALSE(objects.Repeats(*Named(PathOf(number), object + kEntries, folder))) << number;
    }
    // An entry that never knew its object is taken for none.
    EXPECT_FALSE(objects.Repeats(*TRenameFile::Create(PathOf(0))));

    objects.Clear();
    EXPECT_FALSE(objects.Repeats(*entries.front()));
    objects.Remember(*entries.front());
    EXPECT_TRUE(objects.Repeats(*entries.front()));
}

// The one way every list is made of entries: the session's, a walk's taken
// by velmora-cli, a watch's batch.
TEST(SameObjects, AnEntryJoinsAListOnlyWhenItNamesNoObjectListedByThatName)
{
    TRenameFileList list;
    SameObjects objects;
    const std::u16string folder = kRoot + u"f" + kSeparator;
    EXPECT_TRUE(AddOnce(list, objects, Named(folder + u"a", 7, 3)));
    // The same name of the same object, spelled another way: left out.
    EXPECT_FALSE(AddOnce(list, objects, Named(folder + u"." + kSeparator + u"a", 7, 3)));
    // Another name of that object (a hard link), and another object under
    // the same name elsewhere: each an entry of its own.
    EXPECT_TRUE(AddOnce(list, objects, Named(folder + u"b", 7, 3)));
    const std::unique_ptr<TRenameFile> elsewhere = Named(kRoot + u"g" + kSeparator + u"a", 8, 4);
    EXPECT_TRUE(AddOnce(list, objects, Named(kRoot + u"g" + kSeparator + u"a", 8, 4),
                        SameObjects::KeyOf(*elsewhere)));
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Items(0).SourceName(), folder + u"a");
    EXPECT_EQ(list.Items(1).SourceName(), folder + u"b");
    EXPECT_EQ(list.Items(2).SourceName(), kRoot + u"g" + kSeparator + u"a");
}

} // namespace
} // namespace velmora
