// The shared rename run over real files, with a hand-over that runs each
// procedure at once on the run's own thread and records it.

#include "model/Model.h"
#include "model/RenameFileList.h"
#include "model/RenameRun.h"
#include "model/ThreadStart.h"
#include "platform/Exceptions.h"
#include "support/Entries.h"
#include "support/Messages.h"
#include "support/TempDir.h"
#include "support/Utf.h"

#include <gtest/gtest.h>

#include <algorithm>

#ifndef _WIN32
#include <sys/mount.h>
#endif

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <future>
#include <new>
#include <system_error>

namespace velmora {
namespace {

using test::Names;
using test::ReadFile;
using test::TempDir;
using platform::MessageId;
using platform::Said;

using test::kComposed;
using test::kDecomposed;

// Runs each procedure at once, on the run's thread; once the window is
// "gone", drops them, as a window's hand-over drops what it never ran.
class DirectCaller final : public MainThreadCaller {
public:
    void Post(std::function<void()> procedure) override
    {
        if (!closed)
            procedure();
    }
    std::atomic<bool> closed{false};
};

class RenameRunTest : public ::testing::Test {
protected:
    void Add(const std::u16string &path) { list.Add(TRenameFile::Create(path)); }

    // Runs the whole list and waits for the completion.
    RunSummary RunAll()
    {
        std::promise<RunSummary> completed;
        RenameRun run(list, caller, Recording(completed));
        run.Start();
        return completed.get_future().get();
    }

    RenameRun::Procedures Recording(std::promise<RunSummary> &completed)
    {
        return {[this](const RunProgress &taken) {
                    progress.push_back(taken.taken);
                    renamedPositions.insert(renamedPositions.end(), taken.renamed.begin(), taken.renamed.end());
                },
                [this](const LogLine &line) { log.push_back(Rendered(line, test::SpellingCatalogue())); },
                [&completed](const RunSummary &summary) { completed.set_value(summary); }};
    }

    TempDir dir;
    TRenameFileList list;
    DirectCaller caller;
    std::vector<int> progress;
    std::vector<int> renamedPositions;  // list positions the run said it renamed, in its order
    std::vector<std::u16string> log;
};

// As a user would meet it: a folder, its contents and a deleted file, in
// the worst order; afterwards every name is NFC or named in the log.
TEST_F(RenameRunTest, FolderItsContentsAndADeletedFileInAnyOrder)
{
    const std::u16string folder = dir.MakeDir(kDecomposed);
    const std::u16string inner = dir.MakeFile(kDecomposed + u"/" + kDecomposed, "inner");
    const std::u16string deepest = dir.MakeFile(kDecomposed + u"/a" + kDecomposed + u"/" + kDecomposed, "deep");
    const std::u16string deleted = dir.MakeFile(u"gone" + kDecomposed);
    Add(folder);
    Add(deleted);
    Add(dir / (kDecomposed + u"/a" + kDecomposed));
    Add(inner);
    Add(deepest);
    std::filesystem::remove(test::Fs(deleted));

    const RunSummary summary = RunAll();

    EXPECT_EQ(summary.renamed, 4);
    EXPECT_EQ(summary.failed, 1);
    EXPECT_EQ(summary.unchanged, 0);
    EXPECT_EQ(log, std::vector<std::u16string>{u"ERROR:" + test::NameOf(MessageId::FileNotFound) + u": " + deleted});
    EXPECT_EQ(ReadFile(dir / (kComposed + u"/" + kComposed)), "inner");
    EXPECT_EQ(ReadFile(dir / (kComposed + u"/a" + kComposed + u"/" + kComposed)), "deep");
    EXPECT_TRUE(list.Items(1).IsDifferent());
    for (const int i : {0, 2, 3, 4})
        EXPECT_FALSE(list.Items(i).IsDifferent()) << i;
    // The failure is told without moving the bar past the last that went through.
    EXPECT_EQ(progress, (std::vector<int>{1, 2, 3, 4, 4}));
    // The window is told of exactly the entries renamed, the failed one not.
    std::sort(renamedPositions.begin(), renamedPositions.end());
    EXPECT_EQ(renamedPositions, (std::vector<int>{0, 2, 3, 4}));
}

TEST_F(RenameRunTest, SecondEntryForTheSamePathIsDoneByTheFirst)
{
    const std::u16string source = dir.MakeFile(kDecomposed, "once");
    Add(source);
    Add(dir.MakeFile(u"nfc"));
    Add(source);
    const RunSummary summary = RunAll();
    EXPECT_EQ(summary.renamed, 2);
    EXPECT_EQ(summary.unchanged, 1);
    EXPECT_EQ(summary.failed, 0);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(list.Items(2).IsDifferent());
    EXPECT_EQ(ReadFile(dir / kComposed), "once");
    std::sort(renamedPositions.begin(), renamedPositions.end());
    EXPECT_EQ(renamedPositions, (std::vector<int>{0, 2}));
}

#ifndef _WIN32
// Linux names are bytes; Windows names are UTF-16 and have no such case.
TEST_F(RenameRunTest, NameThatIsNotUtf8IsNamedInTheLog)
{
    const std::u16string source = dir.MakeFile(u"caf\xDCE9-" + kDecomposed, "latin-1");
    Add(source);
    const RunSummary summary = RunAll();
    EXPECT_EQ(summary.failed, 1);
    EXPECT_EQ(log, std::vector<std::u16string>{u"ERROR:" + test::NameOf(MessageId::NameNotUtf8) + u": " + dir.Path()
                                               + u"/caf\\xE9-" + kDecomposed});
    EXPECT_EQ(ReadFile(source), "latin-1");
}
#endif

#ifndef _WIN32
// A name with a line break fails: its log line stays one line, and its
// second half cannot pass for an "ERROR:" line of another file.
TEST_F(RenameRunTest, NameWithALineBreakFailsOnOneLogLine)
{
    Add(dir.MakeFile(kDecomposed + u"\nERROR:other", "chosen"));
    dir.MakeFile(kComposed + u"\nERROR:other", "taken");
    const RunSummary summary = RunAll();
    EXPECT_EQ(summary.failed, 1);
    ASSERT_EQ(log.size(), 1U);
    EXPECT_EQ(log[0].find(u'\n'), std::u16string::npos) << test::Escaped(log[0]);
    // The twin's path is said with its line break written out too.
    EXPECT_EQ(log[0], u"ERROR:" + test::NameOf(MessageId::TwinFileExists) + u"(" + dir.Path() + u"/" + kComposed
                          + u"\\nERROR:other): " + dir.Path() + u"/" + kDecomposed + u"\\nERROR:other");
}
#endif

TEST_F(RenameRunTest, StopEndsAfterTheEntryInHandAndCountsTheRest)
{
    for (int i = 0; i < 5; ++i)
        Add(dir.MakeFile(kDecomposed + std::u16string(1, static_cast<char16_t>(u'0' + i))));
    std::promise<RunSummary> completed;
    RenameRun *self = nullptr;
    RenameRun::Procedures procedures = Recording(completed);
    procedures.progress = [&](const RunProgress &taken) {
        progress.push_back(taken.taken);
        if (taken.taken == 2)
            self->RequestStop();
    };
    RenameRun run(list, caller, procedures);
    self = &run;
    run.Start();
    const RunSummary summary = completed.get_future().get();
    EXPECT_EQ(summary.renamed, 2);
    EXPECT_EQ(summary.notReached, 3);
    EXPECT_EQ(Names(dir.Path()).size(), 5U);
    EXPECT_EQ(progress, (std::vector<int>{1, 2}));
    EXPECT_TRUE(list.Items(4).IsDifferent());
}

#ifndef _WIN32
// A stop asked for before the order is even worked out: nothing is renamed
// and every entry is counted as not reached.
TEST_F(RenameRunTest, StopBeforeTheOrderRenamesNothing)
{
    std::u16string folder = dir.Path();
    for (int level = 0; level < 200; ++level) {
        folder += u"/" + kDecomposed;
        Add(dir.MakeDir(folder.substr(dir.Path().size() + 1)));
    }
    for (int i = 0; i < 200; ++i)
        Add(dir.MakeFile(folder.substr(dir.Path().size() + 1) + u"/f" + std::u16string(1, static_cast<char16_t>(0x4E00 + i)) + kDecomposed));
    std::promise<RunSummary> completed;
    RenameRun run(list, caller, Recording(completed));
    run.RequestStop();
    run.Start();
    const RunSummary summary = completed.get_future().get();
    EXPECT_EQ(summary.renamed, 0);
    EXPECT_EQ(summary.notReached, list.Count());
    EXPECT_TRUE(progress.empty());
    EXPECT_EQ(Names(dir.Path()), std::vector<std::u16string>{kDecomposed});
}
#endif

// The window fails while it is told of progress: the file it was told of
// is renamed and counted so, never logged as a failure; the run ends there.
TEST_F(RenameRunTest, AFailureToShowProgressIsNoFailureOfTheEntry)
{
    const std::u16string first = dir.MakeFile(kDecomposed + u"1", "first");
    Add(first);
    Add(dir.MakeFile(kDecomposed + u"2", "second"));
    std::promise<RunSummary> completed;
    RenameRun::Procedures procedures = Recording(completed);
    procedures.progress = [](RunProgress &) { throw platform::EInOutError(platform::Verbatim(u"the window could not be painted")); };
    RenameRun run(list, caller, procedures);
    run.Start();
    const RunSummary summary = completed.get_future().get();
    EXPECT_EQ(summary.renamed, 1);
    EXPECT_EQ(summary.failed, 0);
    EXPECT_EQ(summary.notReached, 1);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(list.Items(0).IsDifferent());
    EXPECT_EQ(ReadFile(dir / (kComposed + u"1")), "first");
}

// Memory runs short while the run hands things to the window: every
// entry's outcome and failure is still told, and the completion comes.
TEST_F(RenameRunTest, NothingIsLostWhenAHandOverRunsOutOfMemory)
{
    // Every other post fails as a queue that cannot grow fails.
    class ShortOfMemory final : public MainThreadCaller {
    public:
        void Post(std::function<void()> procedure) override
        {
            if (++posts % 2 == 1)
                throw std::bad_alloc();
            procedure();
        }
        std::atomic<int> posts{0};
    } shortOfMemory;
    const std::u16string taken = dir.MakeFile(kComposed + u"1", "twin");
    Add(dir.MakeFile(kDecomposed + u"1", "first"));
    Add(dir.MakeFile(kDecomposed + u"2", "second"));
    std::promise<RunSummary> completed;
    std::vector<int> outcomes;
    RenameRun::Procedures procedures = Recording(completed);
    procedures.outcome = [&outcomes](const EntryOutcome &outcome) { outcomes.push_back(outcome.position); };
    RenameRun run(list, shortOfMemory, procedures);
    run.Start();
    auto future = completed.get_future();
    ASSERT_EQ(future.wait_for(std::chrono::seconds(20)), std::future_status::ready) << "no completion";
    const RunSummary summary = future.get();
    EXPECT_EQ(summary.renamed, 1);
    EXPECT_EQ(summary.failed, 1);
    EXPECT_EQ(summary.notReached, 0);
    EXPECT_EQ(outcomes, (std::vector<int>{0, 1}));
    EXPECT_EQ(log.size(), 1U);
    EXPECT_EQ(renamedPositions, std::vector<int>{1});
    EXPECT_EQ(ReadFile(taken), "twin");
    EXPECT_EQ(ReadFile(dir / (kComposed + u"2")), "second");
}

// The window goes during the run: destroying the run stops and joins it
// without waiting for the window, the entry in hand is finished, and
// nothing after is renamed or shown.
TEST_F(RenameRunTest, DestroyedDuringTheRunStopsAfterTheEntryInHand)
{
    for (int i = 0; i < 3; ++i)
        Add(dir.MakeFile(kDecomposed + std::u16string(1, static_cast<char16_t>(u'0' + i))));
    // Promises, not semaphores: GCC 12's semaphores can miss a wake-up where
    // the system has no futex (bug 106183), as on Windows.
    std::promise<void> entered;
    std::promise<void> go;
    std::shared_future<void> goSignal = go.get_future().share();
    bool completed = false;
    {
        RenameRun run(list, caller,
                      {[&](const RunProgress &taken) {
                           if (taken.taken == 1) {
                               entered.set_value();
                               goSignal.wait();
                           }
                       },
                       [](const LogLine &) {}, [&](const RunSummary &) { completed = true; }});
        run.Start();
        entered.get_future().wait();
        // The window goes: its hand-over drops what comes, and destroying
        // the run asks it to stop (here before the entry in hand is let go,
        // so that the test does not depend on which thread is faster).
        caller.closed = true;
        run.RequestStop();
        go.set_value();
    }
    EXPECT_FALSE(completed);
    EXPECT_FALSE(list.Items(0).IsDifferent());
    EXPECT_TRUE(list.Items(1).IsDifferent());
    EXPECT_TRUE(list.Items(2).IsDifferent());
}

#ifndef _WIN32
// A mount lazily unmounted during a run takes its files away: each entry
// fails with a message naming it, none is shown as done.
TEST_F(RenameRunTest, FilesOfAMountGoneMeanwhileAreAllReported)
{
    const std::string mountPoint = test::Fs(dir.MakeDir(u"mnt")).string();
    if (::mount("velmora-test", mountPoint.c_str(), "tmpfs", 0, "size=1m") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
    for (int i = 0; i < 3; ++i)
        Add(dir.MakeFile(u"mnt/" + kDecomposed + std::u16string(1, static_cast<char16_t>(u'0' + i))));
    ASSERT_EQ(::umount2(mountPoint.c_str(), MNT_DETACH), 0);

    const RunSummary summary = RunAll();

    EXPECT_EQ(summary.failed, 3);
    EXPECT_EQ(summary.renamed, 0);
    ASSERT_EQ(log.size(), 3U);
    EXPECT_EQ(log[0], u"ERROR:" + test::NameOf(MessageId::FileNotFound) + u": " + list.Items(0).SourceName());
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(list.Items(i).IsDifferent()) << i;
}
#endif

TEST_F(RenameRunTest, ThreadThatCannotStartRaises)
{
    const ScopedThreadStarter failing([](std::function<void()>) -> std::thread {
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    });
    RenameRun run(list, caller, {[](RunProgress &) {}, [](const LogLine &) {}, [](const RunSummary &) {}});
    EXPECT_THROW(run.Start(), std::system_error);
}

} // namespace
} // namespace velmora
