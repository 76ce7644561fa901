// A run that moves the entries of long stretches on two threads at once,
// over real files: the outcome of every entry is the one a single thread
// gives (twins, folders after their contents, the journal, a stop).

#include "model/Journal.h"
#include "model/Model.h"
#include "model/RenameFileList.h"
#include "model/RenameRun.h"
#include "model/RunLanes.h"
#include "model/ThreadStart.h"
#include "support/Entries.h"
#include "support/TempDir.h"
#include "support/Utf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

namespace velmora {
namespace {

using test::kComposed;
using test::kDecomposed;
using test::ReadFile;
using test::TempDir;

// Runs each procedure at once on the thread that posts it, one at a time,
// as a window's main thread takes them one by one.
class SerialCaller final : public MainThreadCaller {
public:
    void Post(std::function<void()> procedure) override
    {
        const std::lock_guard lock(mutex_);
        procedure();
    }

private:
    std::mutex mutex_;
};

std::u16string Numbered(const std::u16string &name, int i)
{
    return name + test::U16(std::to_string(i));
}

// Names a file system that ignores case takes for one name share a lane;
// where they sit does not matter.
TEST(RunLanes, NamesThatMayBeOneNameShareALane)
{
    const std::pair<std::u16string, std::u16string> sameName[] = {
        {u"/a/\u00C9t\u00E9.txt", u"/a/\u00E9T\u00C9.TXT"},
        {u"/a/photo_0012.JPG", u"/b/c/PHOTO_0012.jpg"},
        {u"kelvin-\u212A", u"kelvin-k"},
        {u"\u0130stanbul (1)", u"istanbul (1)"},
        {u"\u01C4", u"\u01C6"},
        {u"\u304C\u00E9", u"\u304C\u00C9"},
    };
    for (const auto &[one, other] : sameName)
        EXPECT_EQ(LaneOf(one), LaneOf(other)) << test::Escaped(one) << " / " << test::Escaped(other);
}

// Different names spread over both lanes about evenly, or one thread would
// do most of the work.
TEST(RunLanes, NamesSpreadOverBothLanes)
{
    for (const std::u16string_view stem : {u"IMG_", u"\u304B\u3099\u307B\u3099-", u"caf\u00E9 "}) {
        int second = 0;
        constexpr int kNames = 10000;
        for (int i = 0; i < kNames; ++i)
            second += LaneOf(u"/photos/" + Numbered(std::u16string(stem), i) + u".jpg");
        EXPECT_GT(second, kNames * 4 / 10) << test::Escaped(stem);
        EXPECT_LT(second, kNames * 6 / 10) << test::Escaped(stem);
    }
}

class TwoMoversTest : public ::testing::Test {
protected:
    RunSummary Run(TwinChoice twins = TwinChoice::Skip, RunJournal *journal = nullptr)
    {
        std::promise<RunSummary> completed;
        RenameRun run(list, caller,
                      {[this](RunProgress &news) {
                           lastTaken = std::max(lastTaken, news.taken);
                           told.insert(told.end(), news.renamed.begin(), news.renamed.end());
                           if (stopAt > 0 && news.taken >= stopAt)
                               self->RequestStop();
                       },
                       [this](const LogLine &line) { log.push_back(line); },
                       [&completed](const RunSummary &summary) { completed.set_value(summary); }},
                      twins, journal, 2);
        self = &run;
        run.Start();
        return completed.get_future().get();
    }

    void Add(const std::u16string &path) { list.Add(TRenameFile::Create(path)); }

    TempDir dir;
    TRenameFileList list;
    SerialCaller caller;
    RenameRun *self = nullptr;
    int stopAt = 0;
    int lastTaken = 0;
    std::vector<int> told;  // positions the window was told were renamed
    std::vector<LogLine> log;
};

// Two spellings of one new name ("ệ" with its two marks in either order),
// listed one after the other among many other names: the first listed gets
// the name, as when one thread takes them all, whichever thread is quicker.
TEST_F(TwoMoversTest, TheFirstListedOfTwoSpellingsGetsTheName)
{
    constexpr int kPairs = 200;
    constexpr int kBetween = 6;
    const std::u16string first = u"e\u0323\u0302-";
    const std::u16string second = u"e\u0302\u0323-";
    std::vector<int> secondAt;
    // The first spellings come at odd places, the second at even ones: the
    // run's own thread, which starts first, would reach a second spelling
    // first if the two of a pair were shared out by their places.
    Add(dir.MakeFile(u"lead" + kDecomposed, "other"));
    for (int i = 0; i < kPairs; ++i) {
        Add(dir.MakeFile(Numbered(first, i), "first"));
        secondAt.push_back(list.Count());
        Add(dir.MakeFile(Numbered(second, i), "second"));
        for (int j = 0; j < kBetween; ++j)
            Add(dir.MakeFile(Numbered(kDecomposed, i * kBetween + j), "other"));
    }

    const RunSummary summary = Run();

    EXPECT_EQ(summary.renamed, kPairs * (1 + kBetween) + 1);
    EXPECT_EQ(summary.failed, kPairs);
    EXPECT_EQ(summary.notReached, 0);
    EXPECT_EQ(log.size(), static_cast<std::size_t>(kPairs));
    for (int i = 0; i < kPairs; ++i) {
        EXPECT_EQ(ReadFile(dir / Numbered(u"\u1EC7-", i)), "first") << i;
        EXPECT_EQ(ReadFile(dir / Numbered(second, i)), "second") << i;
        EXPECT_TRUE(list.Items(secondAt[static_cast<std::size_t>(i)]).IsDifferent()) << i;
    }
    for (int i = 0; i < kPairs * kBetween; ++i)
        EXPECT_EQ(ReadFile(dir / Numbered(kComposed, i)), "other") << i;
    // The window was told of each renamed entry once, and never of a
    // second spelling.
    std::sort(told.begin(), told.end());
    EXPECT_EQ(told.size(), static_cast<std::size_t>(kPairs * (1 + kBetween) + 1));
    EXPECT_EQ(std::adjacent_find(told.begin(), told.end()), told.end());
    for (const int position : secondAt)
        EXPECT_FALSE(std::binary_search(told.begin(), told.end(), position)) << position;
}

// Folders listed before what they hold: each is renamed after its contents
// (a folder renamed first would leave their paths naming nothing), also
// when two threads share the contents. Each folder's files are all of the
// other thread's share, which would leave the folder's own thread nothing
// to do before it, were the folder not taken alone.
TEST_F(TwoMoversTest, FoldersAreRenamedAfterTheirContents)
{
    constexpr int kPerFolder = 700;
    const std::u16string outer = kDecomposed + u"-outer";
    const std::u16string inner = outer + u"/" + kDecomposed + u"-inner";
    const auto filesBesides = [](std::u16string_view folderName) {
        std::vector<int> numbers;
        for (int i = 0; static_cast<int>(numbers.size()) < kPerFolder; ++i) {
            if (LaneOf(Numbered(kComposed, i)) != LaneOf(folderName))
                numbers.push_back(i);
        }
        return numbers;
    };
    const std::vector<int> outerFiles = filesBesides(kComposed + u"-outer");
    const std::vector<int> innerFiles = filesBesides(kComposed + u"-inner");
    Add(dir.MakeDir(outer));
    Add(dir.MakeDir(inner));
    for (const auto &[folder, numbers] : {std::pair{outer, outerFiles}, std::pair{inner, innerFiles}}) {
        for (const int i : numbers)
            Add(dir.MakeFile(folder + u"/" + Numbered(kDecomposed, i), "in " + test::ToUtf8(folder)));
    }

    const RunSummary summary = Run();

    EXPECT_EQ(summary.renamed, 2 + 2 * kPerFolder);
    EXPECT_EQ(summary.failed, 0);
    EXPECT_TRUE(log.empty());
    const std::u16string newOuter = kComposed + u"-outer";
    const std::u16string newInner = newOuter + u"/" + kComposed + u"-inner";
    for (const int i : outerFiles)
        EXPECT_EQ(ReadFile(dir / (newOuter + u"/" + Numbered(kComposed, i))), "in " + test::ToUtf8(outer)) << i;
    for (const int i : innerFiles)
        EXPECT_EQ(ReadFile(dir / (newInner + u"/" + Numbered(kComposed, i))), "in " + test::ToUtf8(inner)) << i;
    // The entries below the renamed folders go by the folders' new paths.
    EXPECT_EQ(summary.relocations.size(), static_cast<std::size_t>(1 + 2 * kPerFolder));
}

// The journal holds what came of every entry, whether the second thread
// could be started or not (with two threads, over more than one batch of
// records; without, over a list long enough to have been shared).
class TwoMoversJournalTest : public TwoMoversTest, public ::testing::WithParamInterface<bool> {};

TEST_P(TwoMoversJournalTest, EveryEntryIsInTheJournal)
{
    const bool secondMover = GetParam();
    const int entries = secondMover ? 5000 : 1200;
    for (int i = 0; i < entries; ++i)
        Add(dir.MakeFile(test::SpreadName(i, kDecomposed), "x"));
    dir.MakeFile(test::SpreadName(77, kComposed), "taken");  // one of them fails
    // The run's thread, the journal's, then the second mover's.
    std::atomic<int> started{0};
    const ScopedThreadStarter starter([&](std::function<void()> work) -> std::thread {
        if (started++ >= (secondMover ? 3 : 2))
            throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
        return std::thread(std::move(work));
    });
    auto journal = RunJournal::Begin(dir.MakeDir(u"journals"), list.Count());
    ASSERT_TRUE(journal);

    const RunSummary summary = Run(TwinChoice::Skip, journal.get());
    EXPECT_EQ(started.load(), 3);
    EXPECT_EQ(summary.renamed, entries - 1);
    EXPECT_EQ(summary.failed, 1);

    const std::u16string path = journal->Path();
    journal.reset();
    const JournalRecord record = ReadJournal(path);
    EXPECT_TRUE(record.ended);
    EXPECT_FALSE(record.damaged);
    ASSERT_EQ(record.entries.size(), static_cast<std::size_t>(entries));
    EXPECT_EQ(record.DoneCount(), entries - 1);
    for (const JournalRecord::Entry &entry : record.entries) {
        const bool failed = entry.oldPath == dir / test::SpreadName(77, kDecomposed);
        EXPECT_EQ(entry.state, failed ? JournalRecord::Entry::State::Failed : JournalRecord::Entry::State::Done)
            << test::Escaped(entry.oldPath);
    }
}

std::string MoversName(const ::testing::TestParamInfo<bool> &param)
{
    return param.param ? "TwoThreads" : "SecondThreadRefused";
}

INSTANTIATE_TEST_SUITE_P(Movers, TwoMoversJournalTest, ::testing::Values(true, false), MoversName);

// A stop while both threads move: every entry is either renamed on the disk
// and counted so, or not reached and still pending.
TEST_F(TwoMoversTest, AStopLeavesEveryEntryToldAsItIs)
{
    constexpr int kEntries = 2000;
    for (int i = 0; i < kEntries; ++i)
        Add(dir.MakeFile(Numbered(kDecomposed, i), "x"));
    stopAt = 700;

    const RunSummary summary = Run();

    EXPECT_TRUE(summary.stopped);
    EXPECT_EQ(summary.failed, 0);
    EXPECT_GT(summary.notReached, 0);
    EXPECT_EQ(summary.renamed + summary.notReached, kEntries);
    int onDisk = 0;
    for (int i = 0; i < kEntries; ++i) {
        const bool renamed = test::Exists(dir / Numbered(kComposed, i));
        onDisk += renamed;
        EXPECT_NE(renamed, test::Exists(dir / Numbered(kDecomposed, i))) << i;
        EXPECT_EQ(list.Items(i).IsDifferent(), !renamed) << i;
    }
    EXPECT_EQ(onDisk, summary.renamed);
    EXPECT_EQ(told.size(), static_cast<std::size_t>(summary.renamed));
}

#ifndef _WIN32
// (On Linux only: the rule is the same code on both hosts, and wine takes
// minutes to make the two folders of files.)
// "Keep both" gives an entry beside a twin the first free numbered name,
// which may be another entry's own NFC name: which of the two gets it must
// not depend on which thread is quicker. Chains of such names over 600+
// entries end exactly as one thread leaves them.
TEST(TwoMoversKeepBoth, EveryEntryEndsAsOneThreadLeavesIt)
{
    // The run's own thread has many entries to rename before the chains;
    // the other thread reaches the chains' second names at once.
    constexpr int kFillers = 900;
    constexpr int kChains = 120;
    const auto fill = [](const TempDir &folder, TRenameFileList &entries) {
        for (int i = 0, made = 0; made < kFillers; ++i) {
            if (LaneOf(Numbered(kComposed + u"-", i)) != 0)
                continue;
            entries.Add(TRenameFile::Create(folder.MakeFile(Numbered(kDecomposed + u"-", i), "filler")));
            ++made;
        }
        for (int i = 0, made = 0; made < kChains; ++i) {
            const std::u16string stem = Numbered(kDecomposed, i);
            const std::u16string nfc = Numbered(kComposed, i);
            if (LaneOf(nfc + u".txt") != 0 || LaneOf(nfc + u" (2).txt") != 1)
                continue;
            folder.MakeFile(nfc + u".txt", "twin");
            entries.Add(TRenameFile::Create(folder.MakeFile(stem + u".txt", "first")));
            entries.Add(TRenameFile::Create(folder.MakeFile(stem + u" (2).txt", "second")));
            ++made;
        }
    };
    const auto run = [](TRenameFileList &entries, int movers) {
        SerialCaller caller;
        std::promise<RunSummary> completed;
        RenameRun renameRun(entries, caller,
                            {[](RunProgress &) {}, [](const LogLine &) {},
                             [&completed](const RunSummary &summary) { completed.set_value(summary); }},
                            TwinChoice::KeepBoth, nullptr, movers);
        renameRun.Start();
        return completed.get_future().get();
    };
    const auto contents = [](const TempDir &folder) {
        std::vector<std::pair<std::u16string, std::string>> found;
        for (const std::u16string &name : test::Names(folder.Path()))
            found.emplace_back(name, ReadFile(folder / name));
        return found;
    };
    TempDir oneDir;
    TempDir twoDir;
    TRenameFileList one;
    TRenameFileList two;
    fill(oneDir, one);
    fill(twoDir, two);
    const RunSummary byOne = run(one, 1);
    const RunSummary byTwo = run(two, 2);
    EXPECT_EQ(byOne.renamed, kFillers + 2 * kChains);
    EXPECT_EQ(byTwo.renamed, byOne.renamed);
    EXPECT_EQ(byTwo.failed, byOne.failed);
    EXPECT_EQ(contents(twoDir), contents(oneDir));
}
#endif

} // namespace
} // namespace velmora
