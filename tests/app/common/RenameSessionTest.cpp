// The session both windows share, with a view that records what it is told
// and a hand-over the test drains itself, on real files.

#include "app/common/HistoryRows.h"
#include "app/common/LocalTime.h"
#include "app/common/RenameSession.h"
#include "model/Journal.h"
#include "model/MainThreadCaller.h"
#include "model/RunHistory.h"
#include "platform/EntryFacts.h"
#include "platform/Exceptions.h"
#include "platform/FileSystemEncoding.h"
#ifndef _WIN32
#include "platform/posix/SystemCalls.h"
#endif
#include "support/Entries.h"
#include "support/Messages.h"
#include "support/Program.h"
#include "support/QueuedCaller.h"
#include "support/TempDir.h"
#include "support/Utf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <mutex>
#include <thread>

namespace velmora {
namespace {

using test::kComposed;
using test::kDecomposed;
using test::ReadFile;
using test::TempDir;

using test::QueuedCaller;

class RecordingView final : public SessionView {
public:
    void ShowRunning(bool on) override { running.push_back(on); }
    void ShowRows(int count) override { rows = count; }
    void ShowRunStarted(int count) override
    {
        barShown = true;
        total = count;
    }
    void ShowProgress(int value) override { done = value; }
    void ShowRunEnded() override { barShown = false; }
    void AppendLogLine(const std::u16string &line) override { log.push_back(line); }
    void ShowStatus(const std::u16string &text) override { status = text; }
    void HideStatus() override { status.clear(); }
    void ShowFailures(const std::u16string &text) override { failures = text; }
    void Completed(Work work) override { completed.push_back(work); }
    void HistoryChanged() override { ++historyReads; }

    std::vector<bool> running;
    int rows = 0;
    bool barShown = false;
    int total = -1;
    int done = 0;
    std::vector<std::u16string> log;
    std::u16string status;
    std::u16string failures;
    std::vector<Work> completed;
    int historyReads = 0;
};

class RenameSessionTest : public ::testing::Test {
protected:
    // The journals of these runs are the test's own.
    TempDir state;
    const std::string stateText = test::ToUtf8(state.Path());
#ifdef _WIN32
    const test::ScopedEnvironment ownJournals{{"LOCALAPPDATA", stateText.c_str()}};
#else
    const test::ScopedEnvironment ownJournals{{"XDG_STATE_HOME", stateText.c_str()}};
#endif

    bool WaitForCompletion(std::size_t count)
    {
        return caller.DrainUntil([&] { return view.completed.size() >= count; });
    }

    TempDir dir;
    QueuedCaller caller;
    RecordingView view;
    test::SpellingCatalogue texts;
    RenameSession session{caller, view, texts};
};

TEST_F(RenameSessionTest, ARunRenamesTellsAndEndsWithTheSummary)
{
    session.AddChosen({dir.MakeFile(kDecomposed + u"1", "one"), dir.MakeFile(u"nfc", "n")}, false);
    session.AddDropped({{dir.MakeFile(kDecomposed + u"2", "two")}}, false);
    EXPECT_EQ(view.rows, 3);
    session.Start();
    EXPECT_TRUE(session.Running());
    EXPECT_TRUE(view.barShown);
    EXPECT_EQ(view.total, 3);
    ASSERT_TRUE(WaitForCompletion(1));
    EXPECT_FALSE(session.Running());
    EXPECT_EQ(view.running, (std::vector<bool>{true, false}));
    EXPECT_FALSE(view.barShown);
    EXPECT_EQ(view.done, 3);
    EXPECT_EQ(view.status, u"RunSummary(2, 0, 1)");
    EXPECT_EQ(view.completed, std::vector<SessionView::Work>{SessionView::Work::Run});
    EXPECT_EQ(ReadFile(dir / (kComposed + u"1")), "one");
    EXPECT_EQ(ReadFile(dir / (kComposed + u"2")), "two");
}

// The strip tells how many ERROR lines the log has had since the run began
// and names the key that goes to the first, which the session finds by its
// place in the log and by its row. A twin left alone is a warning, not
// counted; a run that fails nothing clears the count, and the log's earlier
// lines still count for where a later failure is.
TEST_F(RenameSessionTest, TheStripCountsTheLogsErrorsAndTheFirstIsFound)
{
    dir.MakeFile(kComposed + u"0", "twin");
    const std::u16string twin = dir.MakeFile(kDecomposed + u"0", "mine");
    const std::u16string gone1 = dir.MakeFile(kDecomposed + u"1", "one");
    const std::u16string renamed = dir.MakeFile(kDecomposed + u"2", "two");
    const std::u16string gone3 = dir.MakeFile(kDecomposed + u"3", "three");
    session.AddChosen({twin, gone1, renamed, gone3}, false);
    std::filesystem::remove(std::filesystem::path(gone1));
    std::filesystem::remove(std::filesystem::path(gone3));
    EXPECT_FALSE(session.FirstFailure().has_value());
    session.Start();
    EXPECT_EQ(view.failures, u"");
    ASSERT_TRUE(WaitForCompletion(1));
    EXPECT_EQ(view.failures, u"LogFailures(2, F8)");
    EXPECT_EQ(session.FailureCount(), 2);

    // Where the first ERROR line is, whichever of the two the run met first.
    const auto isError = [](const std::u16string &line) { return line.starts_with(u"ERROR:"); };
    const auto expectFirstFailureAt = [&](std::size_t index) {
        const std::optional<RenameSession::FailureAt> first = session.FirstFailure();
        ASSERT_TRUE(first.has_value());
        EXPECT_EQ(first->log.line, index);
        std::size_t before = 0;
        for (std::size_t line = 0; line < index; ++line)
            before += view.log[line].size();
        EXPECT_EQ(first->log.charsBefore, before);
        EXPECT_EQ(first->log.length, view.log[index].size());
        ASSERT_TRUE(first->row.has_value());
        const std::u16string source = session.EntryAt(*first->row)->SourceName();
        EXPECT_TRUE(view.log[index].ends_with(u": " + source)) << test::ToUtf8(view.log[index]);
    };
    ASSERT_EQ(view.log.size(), 3U);
    EXPECT_EQ(std::count_if(view.log.begin(), view.log.end(), isError), 2);
    const std::size_t firstError =
        static_cast<std::size_t>(std::find_if(view.log.begin(), view.log.end(), isError) - view.log.begin());
    expectFirstFailureAt(firstError);
    EXPECT_EQ(ReadFile(dir / (kComposed + u"2")), "two");

    // A run that fails nothing: no count, nothing to go to.
    session.Clear();
    session.AddChosen({dir.MakeFile(kDecomposed + u"4", "four")}, false);
    session.Start();
    ASSERT_TRUE(WaitForCompletion(2));
    EXPECT_EQ(view.failures, u"");
    EXPECT_FALSE(session.FirstFailure().has_value());

    // A later run's failure is found after every line the log holds.
    const std::u16string gone5 = dir.MakeFile(kDecomposed + u"5", "five");
    session.Clear();
    session.AddChosen({gone5}, false);
    std::filesystem::remove(std::filesystem::path(gone5));
    session.Start();
    ASSERT_TRUE(WaitForCompletion(3));
    EXPECT_EQ(view.failures, u"LogFailures(1, F8)");
    ASSERT_EQ(view.log.size(), 4U);
    expectFirstFailureAt(3);
}

// A run whose journal cannot be written would rename what no undo could
// take back: it does not begin, and the log and the strip say why.
TEST_F(RenameSessionTest, ARunWhoseJournalCannotBeWrittenRenamesNothing)
{
    const std::string notAFolder = test::ToUtf8(dir.MakeFile(u"state", "a file where the state folder goes"));
#ifdef _WIN32
    const test::ScopedEnvironment noJournals{{"LOCALAPPDATA", notAFolder.c_str()}};
#else
    const test::ScopedEnvironment noJournals{{"XDG_STATE_HOME", notAFolder.c_str()}};
#endif
    const std::u16string file = dir.MakeFile(kDecomposed + u"1", "one");
    session.AddChosen({file}, false);
    session.Start();
    ASSERT_TRUE(WaitForCompletion(1));
    EXPECT_FALSE(session.Running());
    EXPECT_FALSE(view.barShown);
    EXPECT_EQ(ReadFile(file), "one");
    EXPECT_FALSE(test::Exists(dir / (kComposed + u"1")));
    ASSERT_EQ(view.log.size(), 1U);
    EXPECT_TRUE(view.log[0].starts_with(u"ERROR:JournalCannotBegin(")) << test::ToUtf8(view.log[0]);
    EXPECT_TRUE(view.status.starts_with(u"JournalCannotBegin(")) << test::ToUtf8(view.status);
}

// A run, its undo and a re-run in the window, then a new start (a new
// session): nothing is offered as cut off, and an undo takes back the
// re-run only. A run that renamed nothing leaves the last run to undo.
TEST_F(RenameSessionTest, RunUndoAndReRunLeaveNothingToOffer)
{
    const std::u16string first = dir.MakeFile(kDecomposed + u"1", "one");
    const std::u16string second = dir.MakeFile(kDecomposed + u"2", "two");
    session.AddChosen({first, second}, false);
    session.Start();
    ASSERT_TRUE(WaitForCompletion(1));
    ASSERT_TRUE(session.CanUndo());
    session.Undo();
    ASSERT_TRUE(WaitForCompletion(2));
    EXPECT_EQ(ReadFile(first), "one");
    EXPECT_EQ(view.rows, 2);
    session.Start();
    ASSERT_TRUE(WaitForCompletion(3));
    EXPECT_EQ(ReadFile(dir / (kComposed + u"2")), "two");

    // Nothing to rename: the re-run stays the one to undo.
    session.Clear();
    session.AddChosen({dir.MakeFile(u"nfc", "n")}, false);
    session.Start();
    ASSERT_TRUE(WaitForCompletion(4));
    EXPECT_TRUE(session.CanUndo());

    RenameSession restarted{caller, view, texts};
    EXPECT_FALSE(restarted.UnfinishedRun().has_value());
    session.Undo();
    ASSERT_TRUE(WaitForCompletion(5));
    EXPECT_EQ(ReadFile(first), "one");
    EXPECT_EQ(ReadFile(second), "two");
    EXPECT_FALSE(restarted.UnfinishedRun().has_value());
}

// Undo again and again: the runs go back one by one, newest first, the
// session's own and one made by another program alike, until none is left.
TEST_F(RenameSessionTest, RepeatedUndoTakesTheRunsBackNewestFirst)
{
    const std::u16string first = dir.MakeFile(kDecomposed + u"1", "one");
    const std::u16string second = dir.MakeFile(kDecomposed + u"2", "two");
    const std::u16string third = dir.MakeFile(kDecomposed + u"3", "three");
    // The oldest run is another session's (another window, say).
    {
        // Its window's queue goes with it, with what it did not run.
        QueuedCaller otherCaller;
        RecordingView otherView;
        RenameSession other{otherCaller, otherView, texts};
        other.AddChosen({first}, false);
        other.Start();
        ASSERT_TRUE(otherCaller.DrainUntil([&] { return otherView.completed.size() == 1; }));
    }
    session.AddChosen({second}, false);
    session.Start();
    ASSERT_TRUE(WaitForCompletion(1));
    session.Clear();
    session.AddChosen({third}, false);
    session.Start();
    ASSERT_TRUE(WaitForCompletion(2));
    const auto backs = [&](const std::u16string &path) { return platform::FactsOf(path).has_value(); };

    const std::vector<std::u16string> order{third, second, first};
    for (std::size_t step = 0; step < order.size(); ++step) {
        // Undo is offered as soon as a run ends, and again once the
        // journals have been read since.
        ASSERT_TRUE(caller.DrainUntil([&] { return view.historyReads > 0; }));
        ASSERT_TRUE(session.CanUndo()) << step << [&] {
            std::string said;
            for (const KeptRun &run : session.History())
                said += std::string(StateName(run.state)) + (run.undoable ? "+" : "-") + " ";
            return said;
        }();
        view.historyReads = 0;
        session.Undo();
        ASSERT_TRUE(WaitForCompletion(3 + step));
        EXPECT_EQ(view.status, u"UndoSummary(1, 0)") << step;
        for (std::size_t back = 0; back < order.size(); ++back)
            EXPECT_EQ(backs(order[back]), back <= step) << step << " " << back;
    }
    ASSERT_TRUE(caller.DrainUntil([&] { return view.historyReads > 0; }));
    EXPECT_FALSE(session.CanUndo());
    // After the session's last run the list is as it was before it.
    EXPECT_EQ(session.RowCount(), 1);
}

// The history lists every kept run, newest first, by whom and how it
// ended; the run chosen from it goes back, and nothing else.
TEST_F(RenameSessionTest, TheHistoryListsTheRunsAndUndoesTheOneChosen)
{
    const std::u16string first = dir.MakeFile(kDecomposed + u"1", "one");
    const std::u16string second = dir.MakeFile(kDecomposed + u"2", "two");
    session.AddChosen({first}, false);
    session.Start();
    ASSERT_TRUE(WaitForCompletion(1));
    session.AddChosen({second}, false);
    session.Start();
    ASSERT_TRUE(WaitForCompletion(2));
    view.historyReads = 0;
    session.ReadHistory();
    ASSERT_TRUE(caller.DrainUntil([&] { return view.historyReads > 0; }));
    const std::vector<HistoryRow> rows = HistoryRows(session.History(), texts);
    ASSERT_EQ(rows.size(), 2U);
    EXPECT_EQ(rows[1].cells[kHistoryBy], u"HistoryByWindow");
    EXPECT_EQ(rows[1].cells[kHistoryRoots], dir.Path());
    EXPECT_EQ(rows[1].cells[kHistoryCounts], u"HistoryCounts(1, 0, 1)");
    EXPECT_EQ(rows[0].cells[kHistoryCounts], u"HistoryCounts(1, 0, 2)");
    EXPECT_EQ(rows[1].cells[kHistoryState], u"HistoryFinished");
    EXPECT_TRUE(rows[0].undoable && rows[1].undoable);

    // The older run, chosen: the newer one's rename stays.
    session.UndoRun(rows[1].journal);
    ASSERT_TRUE(WaitForCompletion(3));
    EXPECT_EQ(ReadFile(first), "one");
    EXPECT_EQ(ReadFile(dir / (kComposed + u"2")), "two");
    EXPECT_FALSE(platform::FactsOf(second).has_value());
    // The list tells the disk: the first entry is to do again, the second renamed.
    EXPECT_EQ(session.RowCount(), 2);
    view.historyReads = 0;
    ASSERT_TRUE(caller.DrainUntil([&] { return view.historyReads > 0; }));
    const std::vector<HistoryRow> after = HistoryRows(session.History(), texts);
    ASSERT_EQ(after.size(), 2U);
    EXPECT_EQ(after[1].cells[kHistoryState], u"HistoryUndone");
    EXPECT_FALSE(after[1].undoable);
    EXPECT_TRUE(after[0].undoable);
}

// The marks show what the window was told: a file the worker has already
// renamed keeps its mark until the run's news is taken on the window's thread.
TEST_F(RenameSessionTest, TheMarksFollowWhatTheRunPostedNotTheEntries)
{
    session.AddChosen({dir.MakeFile(kDecomposed + u"1", "one"), dir.MakeFile(kDecomposed + u"2", "two")}, false);
    ASSERT_TRUE(session.PendingAt(0));
    EXPECT_EQ(session.Cell(0, kColumnDifferent), u"\u2714");
    session.Start();
    // Nothing is drained yet: the worker renames both and posts, unseen.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // (The entry takes its new state just after its file has its new name.)
    while (!(test::Exists(dir / (kComposed + u"1")) && test::Exists(dir / (kComposed + u"2"))
             && !session.Entries().Items(1).IsDifferent())
           && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_FALSE(session.Entries().Items(1).IsDifferent());
    EXPECT_TRUE(session.PendingAt(0));
    EXPECT_TRUE(session.PendingAt(1));
    EXPECT_EQ(view.done, 0);
    ASSERT_TRUE(WaitForCompletion(1));
    EXPECT_FALSE(session.PendingAt(0));
    EXPECT_FALSE(session.PendingAt(1));
    // A renamed row no longer looks like one still to do.
    EXPECT_EQ(session.StateAt(1), RowState::Renamed);
    EXPECT_EQ(session.Cell(1, kColumnDifferent), u"MarkRenamed");
    EXPECT_EQ(view.done, 2);
}

// A run renames a folder but not the file inside it whose NFC name a twin
// holds; once the twin is gone, the next run finds the file under the
// folder's new name.
TEST_F(RenameSessionTest, ASecondRunFindsEntriesUnderTheirRenamedFolder)
{
    const std::u16string folder = dir.MakeDir(kDecomposed);
    const std::u16string inner = dir.MakeFile(kDecomposed + u"/" + kDecomposed, "inner");
    dir.MakeFile(kDecomposed + u"/" + kComposed, "twin");
    session.AddChosen({folder, inner}, false);
    EXPECT_EQ(session.StateAt(0), RowState::Pending);
    EXPECT_EQ(session.StateAt(1), RowState::Conflict);
    EXPECT_EQ(session.Cell(1, kColumnDifferent), u"MarkConflict");
    EXPECT_EQ(view.status, u"ListSummary(1, 1, 0, 0) | ConflictHint");
    const std::u16string twin = session.Entries().Items(1).DestName();

    session.Start();
    ASSERT_TRUE(WaitForCompletion(1));
    EXPECT_EQ(session.StateAt(0), RowState::Renamed);
    // Left beside its twin, as asked: not failed, and named in the log.
    EXPECT_EQ(session.StateAt(1), RowState::Conflict);
    ASSERT_EQ(view.log.size(), 1U);
    // What the two were when the run met them, before their folder went on to its new name.
    EXPECT_TRUE(view.log[0].starts_with(u"WARNING:FollowedBy(TwinFileExists(" + twin + u"), TwinLogFacts("))
        << test::Escaped(view.log[0]);
    EXPECT_TRUE(view.log[0].ends_with(u"TwinDifferentContents))): " + inner)) << test::Escaped(view.log[0]);
    EXPECT_NE(session.Hint(1).find(u"StateConflict("), std::u16string::npos) << test::Escaped(session.Hint(1));
    EXPECT_EQ(view.status, u"RunSummary(1, 0, 0) | LeftAsTheyAre(1, 1, 0) | ConflictHint");

    std::filesystem::remove(test::Fs(dir / (kComposed + u"/" + kComposed)));
    session.Start();
    ASSERT_TRUE(WaitForCompletion(2));
    EXPECT_EQ(view.log.size(), 1U);
    EXPECT_EQ(session.StateAt(1), RowState::Renamed);
    EXPECT_EQ(session.Entries().Items(1).SourceName(), dir / (kComposed + u"/" + kDecomposed));
    EXPECT_EQ(ReadFile(dir / (kComposed + u"/" + kComposed)), "inner");
    EXPECT_EQ(view.status, u"RunSummary(1, 0, 1)");
}

// A single folder handed over whose own name is already right is walked
// whole, whatever the subfolders switch says: opened from the file manager,
// its contents are what the user means. Anything else is listed as handed.
TEST_F(RenameSessionTest, ASingleFolderWithARightNameIsWalkedWhole)
{
    const std::u16string sep(1, platform::kHostSeparator);
    const std::u16string folder = dir.MakeDir(u"photos");
    const std::u16string inner = dir.MakeFile(u"photos" + sep + kDecomposed, "inner");
    session.AddDropped({{folder}}, false);
    ASSERT_TRUE(WaitForCompletion(1));
    EXPECT_EQ(view.completed, std::vector<SessionView::Work>{SessionView::Work::Walk});
    // What is inside (deepest first), and the folder itself, as a walk
    // lists what it is handed.
    ASSERT_EQ(session.Entries().Count(), 2);
    EXPECT_EQ(session.Entries().Items(0).SourceName(), inner);
    EXPECT_EQ(session.Entries().Items(1).SourceName(), folder);

    // A folder whose own name changes is what the user means: listed alone.
    session.Clear();
    const std::u16string decomposed = dir.MakeDir(u"d" + kDecomposed);
    dir.MakeFile(u"d" + kDecomposed + sep + kDecomposed, "x");
    session.AddDropped({{decomposed}}, false);
    ASSERT_EQ(session.Entries().Count(), 1);
    EXPECT_EQ(session.Entries().Items(0).SourceName(), decomposed);

    // Two folders, or a file: as handed over.
    session.Clear();
    const std::u16string other = dir.MakeDir(u"other");
    session.AddDropped({{folder}, {other}}, false);
    EXPECT_EQ(session.Entries().Count(), 2);
    session.Clear();
    session.AddDropped({{dir.MakeFile(u"nfc.txt", "n")}}, false);
    EXPECT_EQ(session.Entries().Count(), 1);
    EXPECT_EQ(view.completed.size(), 1U);  // no second walk
}

// Subfolders turned on: the folders already listed bring their contents,
// and nothing listed is listed twice.
TEST_F(RenameSessionTest, TurningSubfoldersOnWalksWhatIsListed)
{
    const std::u16string sep(1, platform::kHostSeparator);
    const std::u16string first = dir.MakeDir(u"first");
    const std::u16string second = dir.MakeDir(u"second");
    const std::u16string a = dir.MakeFile(u"first" + sep + kDecomposed + u"a", "a");
    const std::u16string b = dir.MakeFile(u"second" + sep + u"deep" + sep + kDecomposed + u"b", "b");
    const std::u16string loose = dir.MakeFile(kDecomposed + u"c", "c");
    session.AddDropped({{first}, {second}, {loose}}, false);
    ASSERT_EQ(session.Entries().Count(), 3);
    session.IncludeSubfolders(false);
    EXPECT_TRUE(view.completed.empty());

    session.IncludeSubfolders(true);
    ASSERT_TRUE(WaitForCompletion(1));
    std::vector<std::u16string> listed;
    for (int position = 0; position < session.Entries().Count(); ++position)
        listed.push_back(session.Entries().Items(position).SourceName());
    std::sort(listed.begin(), listed.end());
    std::vector<std::u16string> expected{first, second, a, b, loose};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listed, expected);
}

// Hovering a conflict says what is in the way: the twin's path, what it is,
// and whether it holds the same as the entry.
TEST_F(RenameSessionTest, AConflictRowSaysWhatStandsInItsWay)
{
    dir.MakeFile(kComposed + u"1", "same");
    dir.MakeFile(kComposed + u"2", "other");
    dir.MakeDir(kComposed + u"3");
    session.AddChosen({dir.MakeFile(kDecomposed + u"1", "same"), dir.MakeFile(kDecomposed + u"2", "mine!"),
                       dir.MakeFile(kDecomposed + u"3", "file")},
                      false);
    const auto date = [&](const std::u16string &path) { return LocalTimeText(platform::FactsOf(path)->modified); };
    const std::u16string twin1 = dir / (kComposed + u"1");
    const std::u16string twin2 = dir / (kComposed + u"2");
    const std::u16string twin3 = dir / (kComposed + u"3");
    const std::u16string own1 = dir / (kDecomposed + u"1");
    const std::u16string own2 = dir / (kDecomposed + u"2");
    const std::u16string own3 = dir / (kDecomposed + u"3");
    // Two files of one size are compared off the window's thread: the hint
    // says so until the comparison is in.
    EXPECT_TRUE(session.Hint(0).starts_with(u"StateConflict(" + twin1 + u")\nTwinExisting(TwinFileFacts(4, "
                                            + date(twin1) + u"))\nTwinOwn(TwinFileFacts(4, " + date(own1)
                                            + u"))\nTwinComparing\n"))
        << test::Escaped(session.Hint(0));
    ASSERT_TRUE(caller.DrainUntil([&] { return session.Hint(0).find(u"TwinComparing") == std::u16string::npos; }));
    (void)session.Hint(1);
    ASSERT_TRUE(caller.DrainUntil([&] { return session.Hint(1).find(u"TwinComparing") == std::u16string::npos; }));
    // Which is the NFC name and which the decomposed one, what each is, and
    // whether they hold the same bytes.
    EXPECT_TRUE(session.Hint(0).starts_with(u"StateConflict(" + twin1 + u")\nTwinExisting(TwinFileFacts(4, "
                                            + date(twin1) + u"))\nTwinOwn(TwinFileFacts(4, " + date(own1)
                                            + u"))\nTwinSameContents\n"))
        << test::Escaped(session.Hint(0));
    EXPECT_TRUE(session.Hint(1).starts_with(u"StateConflict(" + twin2 + u")\nTwinExisting(TwinFileFacts(5, "
                                            + date(twin2) + u"))\nTwinOwn(TwinFileFacts(5, " + date(own2)
                                            + u"))\nTwinDifferentContents\n"))
        << test::Escaped(session.Hint(1));
    EXPECT_TRUE(session.Hint(2).starts_with(u"StateConflict(" + twin3 + u")\nTwinExisting(TwinFolderFacts("
                                            + date(twin3) + u"))\nTwinOwn(TwinFileFacts(4, " + date(own3) + u"))\n"))
        << test::Escaped(session.Hint(2));
    // The hint ends with the change and the entry's path, as every row's does.
    EXPECT_TRUE(session.Hint(2).ends_with(dir / (kDecomposed + u"3")));
}

// The folders chosen in the grid (for the watched folders) are the rows'
// own: a decomposed folder whose NFC twin is there is its own path, never
// the twin's; a folder the run renamed is where it is now.
TEST_F(RenameSessionTest, TheFoldersAtRowsAreTheRowsOwnNeverTheirTwins)
{
    const std::u16string twin = dir.MakeDir(kComposed + u"1");
    const std::u16string own = dir.MakeDir(kDecomposed + u"1");
    const std::u16string renamed = dir.MakeDir(kDecomposed + u"2");
    session.AddChosen({own, renamed}, false);
    ASSERT_EQ(view.rows, 2);
    EXPECT_EQ(session.FoldersAtRows({0, 1}), (std::vector<std::u16string>{own, renamed}));
    session.Start();
    ASSERT_TRUE(WaitForCompletion(1));
    EXPECT_TRUE(test::Exists(twin));
    EXPECT_EQ(session.StateAt(0), RowState::Conflict);
    EXPECT_EQ(session.StateAt(1), RowState::Renamed);
    EXPECT_EQ(session.FoldersAtRows({0, 1}), (std::vector<std::u16string>{own, dir / (kComposed + u"2")}));
}

// A run that leaves a twin says in its log line which name is NFC and which
// decomposed, with each one's size and time.
TEST_F(RenameSessionTest, ARunsLineForATwinSaysWhatEachOfTheTwoIs)
{
    const std::u16string twin = dir.MakeFile(kComposed + u".txt", "twin!");
    const std::u16string mine = dir.MakeFile(kDecomposed + u".txt", "mine");
    session.AddChosen({mine}, false);
    session.Start();
    ASSERT_TRUE(WaitForCompletion(1));
    const auto date = [&](const std::u16string &path) { return LocalTimeText(platform::FactsOf(path)->modified); };
    ASSERT_EQ(view.log.size(), 1U);
    EXPECT_EQ(view.log[0], u"WARNING:FollowedBy(TwinFileExists(" + twin
                               + u"), TwinLogFacts(FactThen(FactThen(TwinExisting(TwinFileFacts(5, " + date(twin)
                               + u")), TwinOwn(TwinFileFacts(4, " + date(mine)
                               + u"))), TwinDifferentContents))): " + mine);
}

#ifndef _WIN32
// Twins that hold the same bytes, on request: the decomposed copy goes to
// the trash with the trash's note of where it came from, a pair whose
// bytes differ stays, and undo brings the copy back.
TEST_F(RenameSessionTest, IdenticalTwinsGoToTheTrashAndUndoBringsThemBack)
{
    TempDir data;
    const std::string dataText = test::ToUtf8(data.Path());
    const test::ScopedEnvironment ownTrash{{"XDG_DATA_HOME", dataText.c_str()}};
    const std::u16string twin = dir.MakeFile(kComposed + u"1", "same");
    dir.MakeFile(kComposed + u"2", "other");
    const std::u16string same = dir.MakeFile(kDecomposed + u"1", "same");
    const std::u16string differs = dir.MakeFile(kDecomposed + u"2", "mine!");
    const std::u16string plain = dir.MakeFile(kDecomposed + u"3", "x");
    session.AddChosen({same, differs, plain}, false);
    ASSERT_TRUE(session.AnyTwin());
    session.MoveSameTwinsToTrash();
    EXPECT_TRUE(session.Running());
    ASSERT_TRUE(WaitForCompletion(1));

    const std::u16string trashed = data / (u"Trash/files/" + kDecomposed + u"1");
    const std::u16string note = data / (u"Trash/info/" + kDecomposed + u"1.trashinfo");
    EXPECT_EQ(ReadFile(trashed), "same");
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(platform::ToFileSystemPath(same))));
    EXPECT_TRUE(ReadFile(note).starts_with("[Trash Info]\nPath=/")) << ReadFile(note);
    EXPECT_EQ(ReadFile(twin), "same");
    EXPECT_EQ(ReadFile(differs), "mine!");
    EXPECT_EQ(ReadFile(plain), "x");
    EXPECT_EQ(session.StateAt(0), RowState::Trashed);
    EXPECT_EQ(session.Cell(0, kColumnDifferent), u"MarkTrashed");
    EXPECT_EQ(session.Cell(0, kColumnDest), kComposed + u"1");
    EXPECT_TRUE(session.Hint(0).starts_with(u"StateTrashed(" + trashed + u")\n")) << test::Escaped(session.Hint(0));
    EXPECT_EQ(session.StateAt(1), RowState::Conflict);
    EXPECT_EQ(session.StateAt(2), RowState::Pending);
    EXPECT_EQ(view.log, (std::vector<std::u16string>{u"WARNING:Trashed(" + twin + u"): " + same,
                                                     u"WARNING:TrashContentsDiffer: " + differs}));
    EXPECT_EQ(view.status, u"TrashSummary(1, 1)");

    ASSERT_TRUE(session.CanUndo());
    session.Undo();
    ASSERT_TRUE(WaitForCompletion(2));
    EXPECT_EQ(view.status, u"UndoSummary(1, 0)");
    EXPECT_EQ(ReadFile(same), "same");
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(platform::ToFileSystemPath(trashed))));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(platform::ToFileSystemPath(note))));
    // The list as it was: the twin is a twin again.
    EXPECT_EQ(session.RowCount(), 3);
    EXPECT_EQ(session.StateAt(0), RowState::Conflict);
}

// A copy replaced since it was listed is not what the user chose: it stays,
// and so does everything else.
TEST_F(RenameSessionTest, ACopyReplacedSinceItWasListedNeverGoesToTheTrash)
{
    TempDir data;
    const std::string dataText = test::ToUtf8(data.Path());
    const test::ScopedEnvironment ownTrash{{"XDG_DATA_HOME", dataText.c_str()}};
    const std::u16string twin = dir.MakeFile(kComposed + u"1", "same");
    const std::u16string same = dir.MakeFile(kDecomposed + u"1", "same");
    session.AddChosen({same}, false);
    std::filesystem::rename(std::filesystem::path(platform::ToFileSystemPath(dir.MakeFile(u"other", "same"))),
                            std::filesystem::path(platform::ToFileSystemPath(same)));
    session.MoveSameTwinsToTrash();
    ASSERT_TRUE(WaitForCompletion(1));
    EXPECT_EQ(ReadFile(same), "same");
    EXPECT_EQ(ReadFile(twin), "same");
    EXPECT_TRUE(std::filesystem::is_empty(std::filesystem::path(platform::ToFileSystemPath(data / u"Trash/files"))));
    EXPECT_TRUE(std::filesystem::is_empty(std::filesystem::path(platform::ToFileSystemPath(data / u"Trash/info"))));
    EXPECT_EQ(view.log, std::vector<std::u16string>{u"ERROR:ReplacedSinceListed: " + same});
    EXPECT_EQ(view.status, u"TrashSummary(0, 1)");
    EXPECT_FALSE(session.CanUndo());
}

namespace {

std::vector<std::u16string> ErrorLines(const std::vector<std::u16string> &log)
{
    std::vector<std::u16string> errors;
    std::copy_if(log.begin(), log.end(), std::back_inserter(errors),
                 [](const std::u16string &line) { return line.starts_with(u"ERROR:"); });
    return errors;
}

// Writes over a file's bytes, the file itself staying the same object.
void WriteOver(const std::u16string &path, const std::string &content)
{
    std::ofstream(std::filesystem::path(platform::ToFileSystemPath(path)), std::ios::binary | std::ios::trunc)
        << content;
}

} // namespace

// A copy moved to the trash is settled: the run after it, another encoding
// and subfolders turned on all pass it by, and the counts still add up.
TEST_F(RenameSessionTest, ATrashedRowIsSettledForARunAnEncodingAndSubfolders)
{
    TempDir data;
    const std::string dataText = test::ToUtf8(data.Path());
    const test::ScopedEnvironment ownTrash{{"XDG_DATA_HOME", dataText.c_str()}};
    const std::u16string sep(1, platform::kHostSeparator);
    const std::u16string twin = dir.MakeFile(kComposed + u"1", "same");
    const std::u16string copy = dir.MakeFile(kDecomposed + u"1", "same");
    const std::u16string plain = dir.MakeFile(kDecomposed + u"2", "two");
    const std::u16string folder = dir.MakeDir(u"folder");
    const std::u16string inside = dir.MakeFile(u"folder" + sep + kDecomposed + u"3", "three");
    session.AddChosen({copy, plain, folder}, false);
    session.MoveSameTwinsToTrash();
    ASSERT_TRUE(WaitForCompletion(1));
    ASSERT_EQ(session.StateAt(0), RowState::Trashed);
    const std::u16string trashed = data / (u"Trash/files/" + kDecomposed + u"1");
    ASSERT_EQ(ReadFile(trashed), "same");

    session.Start();
    ASSERT_TRUE(WaitForCompletion(2));
    EXPECT_EQ(view.status, u"RunSummary(1, 0, 2)");
    EXPECT_EQ(session.StateAt(0), RowState::Trashed);
    EXPECT_EQ(session.StateAt(1), RowState::Renamed);
    EXPECT_EQ(ReadFile(dir / (kComposed + u"2")), "two");

    session.SetNameDecoding(NameDecoding{NameDecoding::Mode::One, platform::LegacyEncoding::Cp932, false});
    EXPECT_EQ(session.StateAt(0), RowState::Trashed);
    EXPECT_EQ(session.Cell(0, kColumnDifferent), u"MarkTrashed");
    // The folder is the one row left that is not settled: nothing to change.
    EXPECT_EQ(view.status, u"ListSummary(0, 0, 0, 1)");
    const FilterCounts counts = session.Counts();
    EXPECT_EQ(counts[0], 3);  // all
    EXPECT_EQ(counts[1], 0);  // still to do

    session.IncludeSubfolders(true);
    ASSERT_TRUE(WaitForCompletion(3));
    std::vector<std::u16string> listed;
    for (int position = 0; position < session.Entries().Count(); ++position)
        listed.push_back(session.Entries().Items(position).SourceName());
    EXPECT_EQ(listed, (std::vector<std::u16string>{copy, plain, folder, inside}));
    EXPECT_EQ(session.StateAt(0), RowState::Trashed);

    session.Start();
    ASSERT_TRUE(WaitForCompletion(4));
    EXPECT_EQ(ReadFile(dir / (u"folder" + sep + kComposed + u"3")), "three");
    EXPECT_EQ(ReadFile(trashed), "same");
    EXPECT_EQ(ReadFile(twin), "same");
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(platform::ToFileSystemPath(copy))));
    EXPECT_EQ(ErrorLines(view.log), std::vector<std::u16string>{});
}

// What another program does to a pair while the trash move goes: the
// second pair changes as the first copy goes to the trash (the run's first
// move), and its copy stays, said in the log; the first still goes.
struct MeanwhileCase {
    const char *name;
    std::function<void(const std::u16string &copy, const std::u16string &twin)> change;
    const char16_t *why;
    std::string copyHolds;
};

void PrintTo(const MeanwhileCase &meanwhile, std::ostream *out)
{
    *out << meanwhile.name;
}

class TrashMeanwhileTest : public RenameSessionTest, public ::testing::WithParamInterface<MeanwhileCase> {};

TEST_P(TrashMeanwhileTest, TheCopyStaysAndTheLogSaysWhy)
{
    TempDir data;
    const std::string dataText = test::ToUtf8(data.Path());
    const test::ScopedEnvironment ownTrash{{"XDG_DATA_HOME", dataText.c_str()}};
    const std::u16string firstTwin = dir.MakeFile(kComposed + u"1", "first");
    const std::u16string firstCopy = dir.MakeFile(kDecomposed + u"1", "first");
    const std::u16string secondTwin = dir.MakeFile(kComposed + u"2", "second");
    const std::u16string secondCopy = dir.MakeFile(kDecomposed + u"2", "second");
    session.AddChosen({firstCopy, secondCopy}, false);
    std::atomic<bool> changed{false};
    platform::SystemCalls calls = platform::RealSystemCalls();
    calls.renameat2 = [&, real = calls.renameat2](int fromFolder, const char *from, int toFolder, const char *to,
                                                  unsigned flags) {
        if (!changed.exchange(true))
            GetParam().change(secondCopy, secondTwin);
        return real(fromFolder, from, toFolder, to, flags);
    };
    {
        const platform::ScopedSystemCalls seam(std::move(calls));
        session.MoveSameTwinsToTrash();
        ASSERT_TRUE(WaitForCompletion(1));
    }
    ASSERT_TRUE(changed.load());
    EXPECT_EQ(ReadFile(data / (u"Trash/files/" + kDecomposed + u"1")), "first");
    EXPECT_EQ(ReadFile(firstTwin), "first");
    EXPECT_EQ(ReadFile(secondCopy), GetParam().copyHolds);
    EXPECT_FALSE(std::filesystem::exists(
        std::filesystem::path(platform::ToFileSystemPath(data / (u"Trash/files/" + kDecomposed + u"2")))));
    EXPECT_EQ(session.StateAt(0), RowState::Trashed);
    EXPECT_EQ(session.StateAt(1), RowState::Conflict);
    EXPECT_EQ(view.log, (std::vector<std::u16string>{u"WARNING:Trashed(" + firstTwin + u"): " + firstCopy,
                                                     u"WARNING:" + std::u16string(GetParam().why) + u": " + secondCopy}));
    EXPECT_EQ(view.status, u"TrashSummary(1, 1)");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TrashMeanwhileTest,
    ::testing::Values(
        MeanwhileCase{"CopyWrittenTo",
                      [](const std::u16string &copy, const std::u16string &) { WriteOver(copy, "sEcond"); },
                      u"TrashContentsChanged", "sEcond"},
        MeanwhileCase{"TwinRemoved",
                      [](const std::u16string &, const std::u16string &twin) {
                          std::filesystem::remove(std::filesystem::path(platform::ToFileSystemPath(twin)));
                      },
                      u"TrashTwinGone", "second"},
        MeanwhileCase{"TwinReplacedBySameBytes",
                      [](const std::u16string &, const std::u16string &twin) {
                          const std::u16string other = twin + u".new";
                          WriteOver(other, "second");
                          std::filesystem::rename(std::filesystem::path(platform::ToFileSystemPath(other)),
                                                  std::filesystem::path(platform::ToFileSystemPath(twin)));
                      },
                      u"TrashTwinReplaced", "second"}),
    [](const ::testing::TestParamInfo<MeanwhileCase> &each) { return std::string(each.param.name); });

// A folder among identical twins is passed over with a warning that says
// folders are never trashed, and the files beside it still go.
TEST_F(RenameSessionTest, AFolderAmongIdenticalTwinsStaysWithAWarning)
{
    TempDir data;
    const std::string dataText = test::ToUtf8(data.Path());
    const test::ScopedEnvironment ownTrash{{"XDG_DATA_HOME", dataText.c_str()}};
    const std::u16string twinFolder = dir.MakeDir(kComposed + u"d");
    const std::u16string folder = dir.MakeDir(kDecomposed + u"d");
    const std::u16string twin = dir.MakeFile(kComposed + u"f", "same");
    const std::u16string copy = dir.MakeFile(kDecomposed + u"f", "same");
    session.AddChosen({folder, copy}, false);
    ASSERT_EQ(session.StateAt(0), RowState::Conflict);
    session.MoveSameTwinsToTrash();
    ASSERT_TRUE(WaitForCompletion(1));
    EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::path(platform::ToFileSystemPath(folder))));
    EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::path(platform::ToFileSystemPath(twinFolder))));
    EXPECT_EQ(ReadFile(twin), "same");
    EXPECT_EQ(ReadFile(data / (u"Trash/files/" + kDecomposed + u"f")), "same");
    EXPECT_EQ(session.StateAt(0), RowState::Conflict);
    EXPECT_EQ(view.log, (std::vector<std::u16string>{u"WARNING:TrashFolderKept: " + folder,
                                                     u"WARNING:Trashed(" + twin + u"): " + copy}));
    EXPECT_EQ(view.status, u"TrashSummary(1, 1)");
}
#endif

// With "keep both" on, a twin stays and the entry takes a numbered name,
// shown in its row and said in the log.
TEST_F(RenameSessionTest, KeepBothGivesTheNumberedNameAndShowsIt)
{
    dir.MakeFile(kComposed + u".txt", "twin");
    session.AddChosen({dir.MakeFile(kDecomposed + u".txt", "mine")}, false);
    session.SetKeepBoth(true);
    session.Start();
    ASSERT_TRUE(WaitForCompletion(1));
    EXPECT_EQ(session.StateAt(0), RowState::Renamed);
    EXPECT_EQ(session.Cell(0, kColumnDest), kComposed + u" (2).txt");
    EXPECT_EQ(ReadFile(dir / (kComposed + u" (2).txt")), "mine");
    EXPECT_EQ(ReadFile(dir / (kComposed + u".txt")), "twin");
    EXPECT_EQ(view.log, std::vector<std::u16string>{u"WARNING:KeptBoth(" + kComposed + u" (2).txt): "
                                                    + dir / (kDecomposed + u".txt")});
    EXPECT_TRUE(session.Hint(0).starts_with(u"StateRenamed(" + kComposed + u" (2).txt)\n"));
}

#ifndef _WIN32
// Choosing an encoding reads the names that are not UTF-8 again: the row
// shows the name it will take and the encoding, and the run renames it.
TEST_F(RenameSessionTest, AChosenEncodingMakesANameConvertible)
{
    const std::u16string path = dir.MakeFile(platform::FromFileSystemPath("\x83" "e\x83" "X\x83" "g.txt"), "sjis");
    session.AddChosen({path}, false);
    EXPECT_EQ(session.StateAt(0), RowState::NotConvertible);
    EXPECT_EQ(session.Cell(0, kColumnDest), u"CellNotUtf8");
    EXPECT_EQ(view.status, u"ListSummary(0, 0, 1, 0) | EncodingHint");

    session.SetNameDecoding(NameDecoding{NameDecoding::Mode::One, platform::LegacyEncoding::Cp932, false});
    EXPECT_EQ(session.StateAt(0), RowState::Pending);
    EXPECT_EQ(session.Cell(0, kColumnDest), u"CellRead(テスト.txt, cp932)");
    EXPECT_TRUE(session.Hint(0).starts_with(u"StateReadIn(cp932)\n")) << test::Escaped(session.Hint(0));
    EXPECT_EQ(view.status, u"ListSummary(1, 0, 0, 0)");

    // In Auto, a name read plausibly in several encodings is left, and says which.
    const std::u16string unsure = dir.MakeFile(platform::FromFileSystemPath("\xC6\xFC\xCB\xDC.txt"), "unsure");
    session.AddChosen({unsure}, false);
    session.SetNameDecoding(NameDecoding{NameDecoding::Mode::Auto, platform::LegacyEncoding::Cp932, false});
    EXPECT_EQ(session.StateAt(0), RowState::Pending);
    EXPECT_EQ(session.StateAt(1), RowState::NotConvertible);
    EXPECT_TRUE(session.Hint(1).starts_with(u"StateUndecided(")) << test::Escaped(session.Hint(1));

    session.Start();
    ASSERT_TRUE(WaitForCompletion(1));
    EXPECT_EQ(ReadFile(dir / u"テスト.txt"), "sjis");
    EXPECT_EQ(ReadFile(unsure), "unsure");
    EXPECT_EQ(session.StateAt(0), RowState::Renamed);
    EXPECT_EQ(session.StateAt(1), RowState::Failed);
}

// A tree copied from a Mac and a Windows zip: a decomposed folder holding a
// twin, a Shift_JIS name, an EUC-JP name and a decomposed file. The first
// run (encodings detected) renames what it surely can and names the rest;
// the second, with EUC-JP chosen and both twins kept, finishes the job under
// the folder's new name. Afterwards nothing is left to do.
TEST_F(RenameSessionTest, AMacTreeWithTwinsAndOldEncodingsEndsDoneInTwoRuns)
{
    const std::u16string folder = u"tree/F" + kDecomposed;
    dir.MakeFile(folder + u"/e\u0301.txt", "decomposed twin");
    dir.MakeFile(folder + u"/\u00E9.txt", "composed twin");
    dir.MakeFile(folder + u"/" + platform::FromFileSystemPath("\x83" "e\x83" "X\x83" "g.txt"), "sjis");
    dir.MakeFile(folder + u"/" + platform::FromFileSystemPath("\xC6\xFC\xCB\xDC.txt"), "euc-jp");
    dir.MakeFile(folder + u"/" + kDecomposed, "plain");
    session.SetNameDecoding(NameDecoding{NameDecoding::Mode::Auto, platform::LegacyEncoding::Cp932, false});
    session.AddChosen({dir / u"tree"}, true);
    ASSERT_TRUE(WaitForCompletion(1));
    // Three names to change (the folder, the Shift_JIS name, the plain
    // file), one twin, one name no encoding surely reads, one NFC already.
    EXPECT_NE(view.status.find(u"ListSummary(3, 1, 1, 1)"), std::u16string::npos) << test::Escaped(view.status);

    session.Start();
    ASSERT_TRUE(WaitForCompletion(2));
    const std::u16string renamed = dir / (u"tree/F" + kComposed);
    EXPECT_EQ(ReadFile(renamed + u"/テスト.txt"), "sjis");
    EXPECT_EQ(ReadFile(renamed + u"/" + kComposed), "plain");
    EXPECT_EQ(view.log.size(), 2U);  // the twin, and the name left unread

    session.SetNameDecoding(NameDecoding{NameDecoding::Mode::One, platform::LegacyEncoding::EucJp, false});
    session.SetKeepBoth(true);
    session.Start();
    ASSERT_TRUE(WaitForCompletion(3));
    EXPECT_EQ(test::Names(renamed),
              (std::vector<std::u16string>{u"\u00E9 (2).txt", u"\u00E9.txt", kComposed, u"テスト.txt", u"日本.txt"}));
    EXPECT_EQ(ReadFile(renamed + u"/\u00E9 (2).txt"), "decomposed twin");
    EXPECT_EQ(ReadFile(renamed + u"/\u00E9.txt"), "composed twin");
    EXPECT_EQ(ReadFile(renamed + u"/日本.txt"), "euc-jp");
    for (int row = 0; row < session.RowCount(); ++row)
        EXPECT_FALSE(session.PendingAt(row)) << row << " " << test::Escaped(session.Hint(row));
}
#endif

// A walk finds twins as it lists: a file and a folder inside the tree, and
// the folder walked itself, each beside the object that has its NFC name.
TEST_F(RenameSessionTest, AWalkMarksEveryTwinItFinds)
{
#ifdef _WIN32
    const std::u16string root = u"d" + kDecomposed + u"\\";
#else
    const std::u16string root = u"d" + kDecomposed + u"/";
#endif
    dir.MakeDir(u"d" + kComposed);
    const std::u16string mine = dir.MakeFile(root + kDecomposed + u"1", "mine");
    dir.MakeFile(root + kComposed + u"1", "twin");
    const std::u16string free = dir.MakeFile(root + kDecomposed + u"2", "free");
    const std::u16string sub = dir.MakeDir(root + u"s" + kDecomposed);
    dir.MakeDir(root + u"s" + kComposed);
    const std::u16string folder = dir / (u"d" + kDecomposed);
    session.AddChosen({folder}, true);
    ASSERT_TRUE(WaitForCompletion(1));
    EXPECT_NE(view.status.find(u"ListSummary(1, 3, 0, 0)"), std::u16string::npos) << test::Escaped(view.status);
    std::map<std::u16string, RowState> states;
    for (int row = 0; row < session.RowCount(); ++row)
        states[session.Entries().Items(row).SourceName()] = session.StateAt(row);
    EXPECT_EQ(states, (std::map<std::u16string, RowState>{{folder, RowState::Conflict},
                                                          {mine, RowState::Conflict},
                                                          {free, RowState::Pending},
                                                          {sub, RowState::Conflict}}));
    for (int row = 0; row < session.RowCount(); ++row) {
        if (session.StateAt(row) != RowState::Conflict)
            continue;
        EXPECT_NE(session.Hint(row).find(session.Entries().Items(row).DestName()), std::u16string::npos)
            << test::Escaped(session.Hint(row));
    }
}

// The same path chosen again, or walked again, is one row.
TEST_F(RenameSessionTest, ThePathAlreadyListedIsNotAddedAgain)
{
    dir.MakeFile(u"tree/" + kDecomposed, "inner");
    session.AddChosen({dir / u"tree"}, true);
    ASSERT_TRUE(WaitForCompletion(1));
    EXPECT_EQ(session.RowCount(), 2);
    const std::u16string file = session.Entries().Items(0).SourceName();
    session.AddChosen({file, file}, false);
    session.AddDropped({{file}}, false);
    session.AddChosen({dir / u"tree"}, true);
    ASSERT_TRUE(WaitForCompletion(2));
    EXPECT_EQ(session.RowCount(), 2);
    session.Clear();
    session.AddChosen({file, file}, false);
    EXPECT_EQ(session.RowCount(), 1);
}

// The same name of the same file spelled another way is not listed again;
// a second hard link of it is a name of its own, and is.
TEST_F(RenameSessionTest, OneNameOfOneObjectIsOneRowHoweverItIsSpelled)
{
    const std::u16string file = dir.MakeFile(kDecomposed, "x");
    dir.MakeDir(u"sub");
    const std::u16string sep = file.substr(dir.Path().size(), 1);
    session.AddChosen({file, dir.Path() + sep + u"." + sep + kDecomposed,
                       dir.Path() + sep + u"sub" + sep + u".." + sep + kDecomposed},
                      false);
    session.AddDropped({{dir.Path() + sep + u"sub" + sep + u".." + sep + kDecomposed}}, false);
    EXPECT_EQ(session.RowCount(), 1);
#ifndef _WIN32
    const std::u16string link = dir / (kDecomposed + u"-link");
    std::filesystem::create_hard_link(test::Fs(file), test::Fs(link));
    session.AddChosen({link}, false);
    EXPECT_EQ(session.RowCount(), 2);
#endif
}

// Refusals come back in the drop's order, those the window decided and
// those the entries raise alike; the rest is added.
TEST_F(RenameSessionTest, ADropReportsEveryRefusalInItsOrder)
{
    const std::u16string file = dir.MakeFile(u"a", "a");
    const std::u16string report = session.AddDropped(
        {{file}, {std::u16string(u"/a\0b", 4)}, {{}, platform::MessageId::OtherHost, u"file://elsewhere/x"}}, false);
    EXPECT_EQ(report, u"Refusal(InvalidFileNameChars, /a\\x00b)\nRefusal(OtherHost, file://elsewhere/x)")
        << test::Escaped(report);
    EXPECT_EQ(session.RowCount(), 1);
    EXPECT_EQ(session.Cell(0, kColumnSource), u"a");
}

TEST_F(RenameSessionTest, PendingOnlyShowsTheRowsStillToDo)
{
    session.AddChosen({dir.MakeFile(u"nfc"), dir.MakeFile(kDecomposed)}, false);
    session.SetFilter(RowFilter::StillToDo);
    EXPECT_EQ(view.rows, 1);
    EXPECT_EQ(session.Cell(0, kColumnSource), kDecomposed);
    EXPECT_EQ(session.Cell(0, kColumnDifferent), u"\u2714");
    EXPECT_EQ(session.EntryAt(1), nullptr);
    EXPECT_EQ(session.Cell(5, kColumnSource), u"");
    session.Start();
    ASSERT_TRUE(WaitForCompletion(1));
    EXPECT_EQ(view.rows, 0);
    session.SetFilter(RowFilter::All);
    EXPECT_EQ(view.rows, 2);
}

// After a run over a folder that holds one of each kind of row, each
// filter shows its own rows with its count, and sorting orders them
// without losing one; the list's order stays for ties.
TEST_F(RenameSessionTest, FiltersAndSortingShowEachKindOfRowWithItsCount)
{
#ifdef _WIN32
    GTEST_SKIP() << "names that are not UTF-8 are a Linux file system's";
#else
    const std::u16string renamed = dir.MakeFile(u"z/" + kDecomposed + u"1", "renamed");
    dir.MakeFile(kComposed + u"2", "twin");
    const std::u16string twin = dir.MakeFile(kDecomposed + u"2", "left alone");
    const std::u16string notUtf8 = dir.MakeFile(platform::FromFileSystemPath("caf\xE9"), "latin-1");
    const std::u16string gone = dir.MakeFile(kDecomposed + u"3", "gone");
    const std::u16string right = dir.MakeFile(u"a.txt", "right");
    session.AddChosen({renamed, dir / (kComposed + u"2"), twin, notUtf8, gone, right}, false);
    std::filesystem::remove(test::Fs(gone));
    session.Start();
    ASSERT_TRUE(WaitForCompletion(1));

    const auto shown = [&] {
        std::vector<std::u16string> names;
        for (int row = 0; row < session.RowCount(); ++row)
            names.push_back(session.Cell(row, kColumnSource));
        return names;
    };
    const std::u16string cafe = platform::ForDisplay(platform::FromFileSystemPath("caf\xE9"));
    using Names = std::vector<std::u16string>;
    const std::pair<RowFilter, Names> filters[] = {
        {RowFilter::All, {kDecomposed + u"1", kComposed + u"2", kDecomposed + u"2", cafe, kDecomposed + u"3", u"a.txt"}},
        {RowFilter::StillToDo, {kDecomposed + u"2", cafe, kDecomposed + u"3"}},
        {RowFilter::Twins, {kDecomposed + u"2"}},
        {RowFilter::NotUtf8, {cafe}},
        {RowFilter::Failed, {kDecomposed + u"3"}},
        {RowFilter::Renamed, {kDecomposed + u"1"}},
    };
    const FilterCounts counts = session.Counts();
    for (const auto &[filter, names] : filters) {
        session.SetFilter(filter);
        EXPECT_EQ(shown(), names) << test::ToUtf8(NameOfFilter(filter));
        EXPECT_EQ(view.rows, static_cast<int>(names.size()));
        EXPECT_EQ(counts[static_cast<std::size_t>(filter)], static_cast<std::int64_t>(names.size()));
    }

    session.SetFilter(RowFilter::All);
    // The rows that need the user first: failed, twin, not UTF-8; then the
    // renamed, then those with nothing to do, in the list's order.
    session.SetSort({kColumnDifferent, false});
    EXPECT_EQ(shown(), (Names{kDecomposed + u"3", kDecomposed + u"2", cafe, kDecomposed + u"1", kComposed + u"2",
                              u"a.txt"}));
    EXPECT_EQ(session.StateAt(0), RowState::Failed);
    EXPECT_EQ(session.Hint(0).substr(0, 12), u"StateFailed(");
    session.SetSort({kColumnDifferent, true});
    EXPECT_EQ(shown(), (Names{kComposed + u"2", u"a.txt", kDecomposed + u"1", cafe, kDecomposed + u"2",
                              kDecomposed + u"3"}));
    // By the new name, the twin sits beside the name it wants.
    session.SetSort({kColumnDest, false});
    const Names byNewName = shown();
    const auto at = [&](const std::u16string &name) {
        return std::find(byNewName.begin(), byNewName.end(), name) - byNewName.begin();
    };
    EXPECT_EQ(std::abs(at(kComposed + u"2") - at(kDecomposed + u"2")), 1);
    EXPECT_EQ(byNewName.size(), 6U);
    // By the folder: the one in z/ last.
    session.SetSort({kColumnFolder, false});
    EXPECT_EQ(shown().back(), kDecomposed + u"1");
    EXPECT_EQ(session.Cell(5, kColumnFolder), platform::ForDisplay(dir / u"z"));
    EXPECT_EQ(session.Cell(0, kColumnFolder), platform::ForDisplay(dir.Path()));
    // Filtered and sorted at once; the list's order is back with no column.
    session.SetFilter(RowFilter::StillToDo);
    session.SetSort({kColumnSource, true});
    EXPECT_EQ(shown(), (Names{kDecomposed + u"3", kDecomposed + u"2", cafe}));
    session.SetFilter(RowFilter::All);
    session.SetSort({});
    EXPECT_EQ(shown(), filters[0].second);
#endif
}

// A rename that unifies a compatibility ideograph has its own mark and
// says why in its hint; keeping such ideographs leaves the rest of the
// change, and a name with nothing else to change has nothing to do.
TEST_F(RenameSessionTest, ACompatibilityIdeographIsShownApartAndKeptOnRequest)
{
    const std::u16string shrine = dir.MakeFile(u"\uFA19\u793E-" + kDecomposed, "shrine");
    const std::u16string only = dir.MakeFile(u"\uFA19", "only");
    const std::u16string plain = dir.MakeFile(kDecomposed, "plain");
    session.AddChosen({shrine, only, plain}, false);
    EXPECT_EQ(session.Cell(0, kColumnDifferent), u"MarkCjkCompat");
    EXPECT_EQ(session.Cell(1, kColumnDifferent), u"MarkCjkCompat");
    EXPECT_EQ(session.Cell(2, kColumnDifferent), u"\u2714");
    EXPECT_EQ(session.Hint(1).substr(0, 15), u"StateCjkCompat\n");
    EXPECT_EQ(session.Cell(0, kColumnDest), u"\u795E\u793E-" + kComposed);
    // Their filter finds them, with its count.
    const auto cjk = static_cast<std::size_t>(RowFilter::CjkCompat);
    EXPECT_EQ(session.Counts()[cjk], 2);
    session.SetFilter(RowFilter::CjkCompat);
    EXPECT_EQ(view.rows, 2);
    EXPECT_EQ(session.Cell(1, kColumnSource), u"\uFA19");

    NameDecoding keep;
    keep.keepCjkCompat = true;
    session.SetNameDecoding(keep);
    // Kept as written, they are still found by their filter.
    EXPECT_EQ(view.rows, 2);
    EXPECT_EQ(session.Counts()[cjk], 2);
    session.SetFilter(RowFilter::All);
    EXPECT_EQ(session.Cell(0, kColumnDifferent), u"\u2714");
    EXPECT_EQ(session.Cell(0, kColumnDest), u"\uFA19\u793E-" + kComposed);
    EXPECT_EQ(session.StateAt(1), RowState::Unchanged);
    session.Start();
    ASSERT_TRUE(WaitForCompletion(1));
    EXPECT_EQ(test::Names(dir.Path()), (std::vector<std::u16string>{kComposed, u"\uFA19", u"\uFA19\u793E-" + kComposed}));
}

// A drop of thousands of paths is looked at off the window's thread: the
// drop returns at once with the window busy, and the walk's completion
// lists every path once, with its twin found, and names the one that is
// gone in the log.
TEST_F(RenameSessionTest, AManyPathDropIsLookedAtOffTheWindowsThread)
{
    // A hundred to a folder: wine looks a name up by reading its folder.
    std::vector<DroppedItem> items;
    for (int i = 0; i < 2500; ++i)
        items.push_back({dir.MakeFile(test::SpreadName(i, kDecomposed + u"-"))});
    dir.MakeFile(test::SpreadName(7, kComposed + u"-"), "twin");
    items.push_back({dir / u"gone"});
    items.push_back(items.front());
    EXPECT_EQ(session.AddDropped(items, false), u"");
    EXPECT_TRUE(session.Running());
    ASSERT_TRUE(WaitForCompletion(1));
    EXPECT_EQ(view.completed.back(), SessionView::Work::Walk);
    EXPECT_FALSE(session.Running());
    EXPECT_EQ(session.RowCount(), 2500);
    EXPECT_EQ(view.rows, 2500);
    EXPECT_EQ(session.Cell(7, kColumnSource), kDecomposed + u"-7");
    EXPECT_EQ(session.StateAt(7), RowState::Conflict);
    EXPECT_EQ(session.StateAt(8), RowState::Pending);
    ASSERT_EQ(view.log.size(), 1U);
    EXPECT_NE(view.log.front().find(platform::ForDisplay(dir / u"gone")), std::u16string::npos)
        << test::ToUtf8(view.log.front());
}

// A walk's many entries join the list in slices, each in a turn of the
// window's own: the rows grow between turns, and the walk ends once, with
// every entry listed in the walk's order.
TEST_F(RenameSessionTest, AWalksEntriesJoinTheListInSlices)
{
#ifdef _WIN32
    GTEST_SKIP() << "thousands of files take wine longer to walk than the test waits; the slices are the same "
                    "code on both hosts";
#else
    class CountingView final : public SessionView {
    public:
        explicit CountingView(RecordingView &inner) : inner_(inner) {}
        void ShowRunning(bool on) override { inner_.ShowRunning(on); }
        void ShowRows(int count) override
        {
            shown.push_back(count);
            inner_.ShowRows(count);
        }
        void ShowRunStarted(int count) override { inner_.ShowRunStarted(count); }
        void ShowProgress(int value) override { inner_.ShowProgress(value); }
        void ShowRunEnded() override { inner_.ShowRunEnded(); }
        void AppendLogLine(const std::u16string &line) override { inner_.AppendLogLine(line); }
        void ShowStatus(const std::u16string &text) override { inner_.ShowStatus(text); }
        void HideStatus() override { inner_.HideStatus(); }
        void ShowFailures(const std::u16string &text) override { inner_.ShowFailures(text); }
        void Completed(Work work) override { inner_.Completed(work); }
        void HistoryChanged() override { inner_.HistoryChanged(); }
        std::vector<int> shown;

    private:
        RecordingView &inner_;
    };
    CountingView counting(view);
    RenameSession walking(caller, counting, texts);
    const std::u16string tree = dir.MakeDir(u"tree");
    for (int i = 0; i < 6000; ++i)
        dir.MakeFile(u"tree/" + kDecomposed + test::U16(std::to_string(100000 + i)));
    walking.AddChosen({tree}, true);
    ASSERT_TRUE(WaitForCompletion(1));
    EXPECT_EQ(walking.RowCount(), 6001);
    EXPECT_FALSE(walking.Running());
    // Shown as they joined: some rows before all of them.
    ASSERT_GE(counting.shown.size(), 2U);
    EXPECT_GT(counting.shown[counting.shown.size() - 2], 0);
    EXPECT_LT(counting.shown[counting.shown.size() - 2], 6001);
    EXPECT_EQ(counting.shown.back(), 6001);
    EXPECT_EQ(view.completed.size(), 1U);
    // Everything inside before the folder itself, as the walk listed them.
    EXPECT_EQ(walking.EntryAt(6000)->SourceName(), tree);
#endif
}

// A long "text/uri-list" is read off the window's thread too, where the
// toolkit keeps it (the window lets go of it at once; the walk holds it):
// its files are listed in its order, and the items that name no file here
// are named in the log.
TEST_F(RenameSessionTest, ALongUriListIsReadOffTheWindowsThread)
{
#ifdef _WIN32
    GTEST_SKIP() << "a file manager's uri-list is a Linux drop's";
#else
    std::string list = "# from the file manager\r\nhttp://example.com/a\r\nfile://elsewhere/b\r\n";
    for (int i = 0; i < 2200; ++i) {
        const std::u16string path = dir.MakeFile(kDecomposed + u"-" + test::U16(std::to_string(i)));
        list += "file://" + test::ToUtf8(path) + "\r\n";
    }
    auto held = std::make_shared<const std::string>(std::move(list));
    const std::string_view bytes = *held;
    EXPECT_EQ(session.AddDroppedUris(bytes, std::move(held), "here", false), u"");
    EXPECT_TRUE(session.Running());
    ASSERT_TRUE(WaitForCompletion(1));
    EXPECT_EQ(session.RowCount(), 2200);
    EXPECT_EQ(session.Cell(2199, kColumnSource), kDecomposed + u"-2199");
    ASSERT_EQ(view.log.size(), 2U);
    EXPECT_NE(view.log[0].find(u"NotAFile"), std::u16string::npos) << test::ToUtf8(view.log[0]);
    EXPECT_NE(view.log[0].find(u"http://example.com/a"), std::u16string::npos) << test::ToUtf8(view.log[0]);
    EXPECT_NE(view.log[1].find(u"OtherHost"), std::u16string::npos) << test::ToUtf8(view.log[1]);
    // A short list is taken at once, and its refusals come back as a report.
    EXPECT_EQ(session.AddDroppedUris("file://elsewhere/c\n", nullptr, "here", false),
              u"Refusal(OtherHost, file://elsewhere/c)");
#endif
}

// Nothing is added or cleared while a run goes; a close asked for then
// stops it, and the window is told to close at the completion.
TEST_F(RenameSessionTest, DuringARunTheListStaysAndACloseWaitsForTheCompletion)
{
    for (int i = 0; i < 50; ++i)
        session.AddChosen({dir.MakeFile(kDecomposed + std::u16string(1, static_cast<char16_t>(0x4E00 + i)))}, false);
    session.Start();
    session.AddChosen({dir.MakeFile(u"late" + kDecomposed)}, false);
    // A drop is refused, and says so by name.
    EXPECT_EQ(session.AddDropped({{dir / (u"late" + kDecomposed)}}, false),
              u"Refusal(AddedDuringRun, " + platform::ForDisplay(dir / (u"late" + kDecomposed)) + u")");
    session.Clear();
    EXPECT_EQ(session.Entries().Count(), 50);
    EXPECT_FALSE(session.RequestClose());
    EXPECT_TRUE(session.CloseRequested());
    ASSERT_TRUE(WaitForCompletion(1));
    EXPECT_TRUE(session.RequestClose());
}

TEST_F(RenameSessionTest, AWalkListsWhatItFoundAndSaysSo)
{
    dir.MakeFile(u"tree/" + kDecomposed, "inner");
    session.AddChosen({dir / u"tree"}, true);
    EXPECT_TRUE(session.Running());
    ASSERT_TRUE(WaitForCompletion(1));
    EXPECT_EQ(view.completed, std::vector<SessionView::Work>{SessionView::Work::Walk});
    EXPECT_EQ(session.RowCount(), 2);
    // The folder handed in is listed, but only the name that changes is counted as one.
    EXPECT_EQ(view.status, u"ScanSummary(2, 1) | ListSummary(1, 0, 0, 1)");
}

// Paths handed over during a run are never lost without a word: each is named.
TEST_F(RenameSessionTest, PathsHandedOverDuringARunAreRefusedByName)
{
    session.AddChosen({dir.MakeFile(kDecomposed, "one")}, false);
    session.Start();
    const std::u16string report = session.AddDropped({{u"/x/late"}, {{}, platform::MessageId::OtherHost, u"file://h/y"}}, false);
    EXPECT_EQ(report, u"Refusal(AddedDuringRun, /x/late)\nRefusal(AddedDuringRun, file://h/y)");
    ASSERT_TRUE(WaitForCompletion(1));
    EXPECT_EQ(session.RowCount(), 1);
}

// The session goes while its run is going: it stops and joins, and never
// waits for a window that no longer drains.
TEST(RenameSession, DestroyedDuringARunStopsAndJoins)
{
    TempDir dir;
    QueuedCaller caller;
    RecordingView view;
    {
        test::SpellingCatalogue texts;
        RenameSession session(caller, view, texts);
        for (int i = 0; i < 200; ++i)
            session.AddChosen({dir.MakeFile(kDecomposed + std::u16string(1, static_cast<char16_t>(0x4E00 + i)))},
                              false);
        session.Start();
    }
    EXPECT_TRUE(view.completed.empty());
}

} // namespace
} // namespace velmora
