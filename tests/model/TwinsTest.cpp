// Twins (a decomposed name whose NFC form another file or folder already
// has), "keep both", and entries that follow a renamed folder, on real files.

#include "model/FollowedFolders.h"
#include "model/Model.h"
#include "model/RenameFileList.h"
#include "model/Twins.h"
#include "platform/Exceptions.h"
#include "platform/PathRules.h"
#include "support/Entries.h"
#include "support/Messages.h"
#include "support/TempDir.h"
#include "support/Utf.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace velmora {
namespace {

using platform::MessageId;
using platform::Said;
using test::kComposed;
using test::kDecomposed;
using test::Names;
using test::ReadFile;
using test::TempDir;

// The digits 1 to 4 keep the cases apart in one folder. The twins of 2 and 3 are made after their
// entries, so TwinOf has to answer from what is on the disk when it is called, not from what
// Create saw.
TEST(Twins, OnlyAnotherObjectAtTheNfcNameIsATwin)
{
    TempDir dir;
    const auto free = TRenameFile::Create(dir.MakeFile(kDecomposed + u"1", "free"));
    const auto file = TRenameFile::Create(dir.MakeFile(kDecomposed + u"2", "entry"));
    dir.MakeFile(kComposed + u"2", "twin");
    const auto folder = TRenameFile::Create(dir.MakeFile(kDecomposed + u"3", "entry"));
    // A folder occupies a name as much as a file does: here it is the twin of an entry that is a
    // file.
    dir.MakeDir(kComposed + u"3");
    const auto nfc = TRenameFile::Create(dir.MakeFile(kComposed + u"4", "nfc"));

    EXPECT_EQ(TwinOf(*free), std::nullopt);
    EXPECT_EQ(TwinOf(*file), dir / (kComposed + u"2"));
    EXPECT_EQ(TwinOf(*folder), dir / (kComposed + u"3"));
    // A name already NFC is its own NFC name: nothing to do, no twin.
    EXPECT_EQ(TwinOf(*nfc), std::nullopt);
}

struct NumberedCase {
    const char *name;
    std::u16string path;
    // True turns off the search for an extension: "v1.é" becomes "v1.é (2)" as a folder, where the
    // rule for files would split it at the dot.
    bool folder;
    std::u16string numbered;
};

class NumberedNames : public ::testing::TestWithParam<NumberedCase> {};

TEST_P(NumberedNames, GoBeforeTheExtension)
{
    const NumberedCase &c = GetParam();
    EXPECT_EQ(NumberedName(c.path, 2, c.folder), c.numbered);
}

// A leading dot starts no extension, so ".é" takes its number at the end. A dot in the folder part
// does not count either, or "/d.x/é" would be cut inside "d.x".
INSTANTIATE_TEST_SUITE_P(
    Cases, NumberedNames,
    ::testing::Values(NumberedCase{"File", u"/d/\u00E9.txt", false, u"/d/\u00E9 (2).txt"},
                      NumberedCase{"NoExtension", u"/d/\u00E9", false, u"/d/\u00E9 (2)"},
                      NumberedCase{"OnlyTheLastExtension", u"/d/\u00E9.tar.gz", false, u"/d/\u00E9.tar (2).gz"},
                      NumberedCase{"HiddenFile", u"/d/.\u00E9", false, u"/d/.\u00E9 (2)"},
                      NumberedCase{"FolderWithADot", u"/d/v1.\u00E9", true, u"/d/v1.\u00E9 (2)"},
                      NumberedCase{"DotInTheFolderPath", u"/d.x/\u00E9", false, u"/d.x/\u00E9 (2)"}),
    test::CaseName);

// The numbers a run tries are the ones a dry run tries: from 2 on, in
// order, to the same last one.
TEST(NumberedNames, TheFirstTakenFromTwoOnAndNoneAfterTheLast)
{
    std::vector<std::u16string> asked;
    // The callback accepts a candidate by returning true. It records the name before it looks at
    // the size, so (2) and (3) are refused and the third name asked for, (4), is accepted and
    // returned.
    const auto taken = FirstNumberedName(u"/d/\u00E9.txt", false, [&](const std::u16string &candidate) {
        asked.push_back(candidate);
        return asked.size() == 3;
    });
    EXPECT_EQ(taken, std::optional<std::u16string>(u"/d/\u00E9 (4).txt"));
    EXPECT_EQ(asked, (std::vector<std::u16string>{u"/d/\u00E9 (2).txt", u"/d/\u00E9 (3).txt", u"/d/\u00E9 (4).txt"}));

    int tried = 0;
    std::u16string last;
    // Every candidate is refused, so the search has to end by its own limit and give nullopt
    // instead of a name that was never accepted.
    const auto none = FirstNumberedName(u"/d/\u00E9", true, [&](const std::u16string &candidate) {
        ++tried;
        last = candidate;
        return false;
    });
    EXPECT_EQ(none, std::nullopt);
    // Both ends count: 9999 - 2 + 1 = 9998.
    EXPECT_EQ(tried, 9998) << "from (2) to (9999)";
    EXPECT_EQ(last, u"/d/\u00E9 (9999)");
}

class KeepBoth : public ::testing::Test {
protected:
    // Renames the entry with "keep both"; what it told and the entry after.
    RenameDone Keep(TRenameFile &entry) { return entry.Rename(TwinChoice::KeepBoth); }
    // GoogleTest builds a new fixture for each test, so no test sees the names another one left
    // behind.
    TempDir dir;
};

TEST_F(KeepBoth, TheEntryTakesTheFirstFreeNumberAndNothingIsReplaced)
{
    const std::u16string source = dir.MakeFile(kDecomposed + u".txt", "entry");
    dir.MakeFile(kComposed + u".txt", "twin");
    dir.MakeFile(kComposed + u" (2).txt", "second");
    auto entry = TRenameFile::Create(source);

    const RenameDone done = Keep(*entry);

    // The NFC name and its (2) are both taken, which makes (3) the first free one. keptAs is the
    // full path, while the note carries just the name.
    EXPECT_EQ(done.keptAs, dir / (kComposed + u" (3).txt"));
    EXPECT_EQ(done.note, Said(MessageId::KeptBoth, {platform::Verbatim(kComposed + u" (3).txt")}));
    // The entry has taken on its numbered name, which is NFC, so a later run would find nothing to
    // change.
    EXPECT_FALSE(entry->IsDifferent());
    EXPECT_EQ(ReadFile(dir / (kComposed + u".txt")), "twin");
    EXPECT_EQ(ReadFile(dir / (kComposed + u" (2).txt")), "second");
    EXPECT_EQ(ReadFile(dir / (kComposed + u" (3).txt")), "entry");
    // Two files that were there and the renamed one: a fourth name would mean that the decomposed
    // source was left behind.
    EXPECT_EQ(Names(dir.Path()).size(), 3U);
}

TEST_F(KeepBoth, AFolderIsNumberedAtTheEndOfItsName)
{
    dir.MakeFile(kDecomposed + u".d/inside", "inside");
    dir.MakeFile(kComposed + u".d/theirs", "theirs");
    // The entry is the folder itself; the file in it shows later that the contents moved along.
    auto entry = TRenameFile::Create(dir / (kDecomposed + u".d"));

    const RenameDone done = Keep(*entry);

    EXPECT_EQ(done.keptAs, dir / (kComposed + u".d (2)"));
    EXPECT_EQ(ReadFile(dir / (kComposed + u".d (2)/inside")), "inside");
    EXPECT_EQ(ReadFile(dir / (kComposed + u".d/theirs")), "theirs");
}

// Without a twin, "keep both" is an ordinary rename; a failure of another
// kind is not passed by with a number.
TEST_F(KeepBoth, OnlyATwinIsPassedBy)
{
    auto plain = TRenameFile::Create(dir.MakeFile(kDecomposed, "plain"));
    const RenameDone done = Keep(*plain);
    // An empty keptAs is how a caller tells that the plain NFC name was used and no number was
    // needed.
    EXPECT_TRUE(done.keptAs.empty());
    EXPECT_TRUE(done.note.Empty());
    EXPECT_EQ(ReadFile(dir / kComposed), "plain");

    auto gone = TRenameFile::Create(dir.MakeFile(u"gone" + kDecomposed));
    dir.MakeFile(u"gone" + kComposed, "twin");
    // Removed after Create, so the entry still names a file that no longer exists. Now two things
    // stand in the way, a twin and a missing source, and the missing source must be what is
    // reported.
    std::filesystem::remove(test::Fs(dir / (u"gone" + kDecomposed)));
    try {
        Keep(*gone);
        ADD_FAILURE() << "a file that is gone was renamed";
    } catch (const platform::Exception &e) {
        EXPECT_EQ(e.Text(), MessageId::FileNotFound);
    }
    EXPECT_FALSE(test::Exists(dir / (u"gone" + kComposed + u" (2)")));
}

// The paths of entries below folders a run renamed, nested ones included.
TEST(Relocations, EntriesBelowARenamedFolderTakeItsNewName)
{
    // These paths are text alone, with no files made for them: the test checks how new paths are
    // worked out, not the disk.
    const std::u16string a = u"/t/a" + kDecomposed;
    const std::u16string b = a + u"/b" + kDecomposed;
    TRenameFileList list;
    for (const std::u16string &path : {a, b, b + u"/x" + kDecomposed, a + u"/nfc", std::u16string(u"/t/other/y"),
                                       a + kDecomposed + u"/not-below"})
        list.Add(TRenameFile::Create(path, platform::HostPathRules()));
    const std::u16string newA = u"/t/a" + kComposed;

    // The inner folder (1) comes before the outer one (0), the order in which a run renames them.
    // An empty path means that the folder took its own NFC name.
    const std::vector<Relocation> relocations = RelocationsAfter(list, {{1, {}}, {0, {}}});

    // Entry 1 moves with its parent but keeps its decomposed last part, since its own rename is
    // not a relocation; entry 2 gets both folders' new names. Entry 0 has no renamed folder above
    // it and 4 lies elsewhere. Entry 5 merely begins with the same text as folder 0, so a match
    // has to end at a separator.
    EXPECT_EQ(relocations, (std::vector<Relocation>{{1, newA + u"/b" + kDecomposed},
                                                    {2, newA + u"/b" + kComposed + u"/x" + kDecomposed},
                                                    {3, newA + u"/nfc"}}));
    Relocate(list, relocations);
    // Still to do, now under the new names, its own name still to change.
    EXPECT_TRUE(list.Items(2).IsDifferent());
    const platform::PathRules &rules = platform::HostPathRules();
    // The destination is built from the relocated folder and the NFC form of the entry's own name,
    // so Relocate has to reach the list's entries themselves.
    EXPECT_EQ(list.Items(2).DestName(), rules.Join(newA + u"/b" + kComposed, u"x" + kComposed));
    EXPECT_EQ(list.Items(3).DestName(), rules.Join(newA, u"nfc"));
}

TEST(Relocations, ANumberedFolderNameIsFollowedToo)
{
    TRenameFileList list;
    list.Add(TRenameFile::Create(u"/t/" + kDecomposed, platform::HostPathRules()));
    list.Add(TRenameFile::Create(u"/t/" + kDecomposed + u"/in", platform::HostPathRules()));
    // A path given with the position replaces the NFC name: "in" goes below the "(2)" folder.
    // Going by the plain NFC name would lead into the twin's folder instead.
    EXPECT_EQ(RelocationsAfter(list, {{0, u"/t/" + kComposed + u" (2)"}}),
              (std::vector<Relocation>{{1, u"/t/" + kComposed + u" (2)/in"}}));
}

} // namespace
} // namespace velmora
