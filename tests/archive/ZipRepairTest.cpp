// A repair in place asked to stop: wherever it is while the new archive is
// written, it ends there, the original as it was and nothing of ours left
// beside it; asked at no point, it repairs.

#include "archive/ArchiveRepair.h"
#include "support/TempDir.h"
#include "support/Utf.h"
#include "support/ZipBuilder.h"

#include <gtest/gtest.h>

namespace velmora::test {
namespace {

const std::string kDecomposedGa = "\xE3\x81\x8B\xE3\x82\x99";

TEST(ZipRepairStop, AStopAtAnyEntryLeavesTheOriginalAndNothingOfOurs)
{
    std::vector<BuiltEntry> entries;
    for (int i = 0; i < 40; ++i)
        entries.push_back({.name = kDecomposedGa + std::to_string(i) + ".txt", .data = std::string(static_cast<std::size_t>(100 + i), 'x')});
    const std::string original = BuildZip(entries).bytes;
    NameDecoding decoding;
    decoding.mode = NameDecoding::Mode::Auto;
    // Asked once before each entry and once before anything changes: a stop
    // at each of those moments, then none.
    for (int stopAt = 1; stopAt <= 42; ++stopAt) {
        SCOPED_TRACE("stopped when asked the " + std::to_string(stopAt) + "th time");
        TempDir dir;
        const std::u16string path = dir.MakeFile(u"a.zip", original);
        archive::ListedArchive listed = archive::ListArchive(path, decoding, TwinChoice::Skip);
        ASSERT_TRUE(listed.failure.Empty());
        int asked = 0;
        archive::RepairChoices choices;
        choices.stopRequested = [&asked, stopAt] { return ++asked == stopAt; };
        bool planned = false;
        const platform::Message failure = archive::RepairInPlace(listed, choices, [&planned](const archive::KeptOriginal &) {
            planned = true;
            return true;
        });
        if (stopAt <= 41) {
            EXPECT_EQ(failure.id, platform::MessageId::ZipStopped);
            EXPECT_FALSE(planned);
            EXPECT_EQ(ReadFile(path), original);
            EXPECT_EQ(Names(dir.Path()), std::vector<std::u16string>{u"a.zip"});
        } else {
            EXPECT_TRUE(failure.Empty()) << static_cast<int>(failure.id);
            EXPECT_EQ(asked, 41);
            EXPECT_TRUE(planned);
            EXPECT_NE(ReadFile(path), original);
        }
    }
}

} // namespace
} // namespace velmora::test
