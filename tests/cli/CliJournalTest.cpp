// The journal, undo and finish as a user and a script meet them through
// velmora-cli: real files in a temporary folder, the journals in a state
// folder of the test's own, and each command run as the program. An undo or
// a finish acts only on what its run did, never on a run still going, and a
// run is told of exactly as long as it is unsettled.

#include "model/Journal.h"
#include "platform/FileOperations.h"
#include "platform/FileSystemEncoding.h"
#include "platform/JournalFiles.h"
#include "support/CliFixture.h"
#include "support/Entries.h"
#include "support/Program.h"
#include "support/TempDir.h"
#include "support/Unprivileged.h"
#include "support/Utf.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace velmora {
namespace {

using test::kComposed;
using test::kDecomposed;
using test::ReadFile;
using test::kSep;
using test::kStateVariable;
using test::TempDir;
using test::VelmoraCli;

using Moves = std::vector<std::pair<std::u16string, std::u16string>>;

// The journals of these runs are the test's own, and so are those of the
// programs it starts.
class CliJournal : public test::CliTest {
protected:
    std::u16string Journals() const { return platform::JournalFolder().value_or(u""); }
    std::vector<std::u16string> JournalFiles() const { return platform::FilesIn(Journals(), u".vjournal"); }

    // A run's journal as a run writes it, each move planned with the object
    // its old path names now; the test then moves what the run "did" by hand.
    std::unique_ptr<RunJournal> Planned(const Moves &moves)
    {
        auto journal = RunJournal::Begin(Journals(), static_cast<int>(moves.size()));
        EXPECT_TRUE(journal);
        for (std::size_t i = 0; i < moves.size(); ++i)
            journal->Intend(static_cast<int>(i), moves[i].first, moves[i].second,
                            platform::IdentityOf(moves[i].first));
        EXPECT_TRUE(journal->CommitPlan(static_cast<int>(moves.size())));
        return journal;
    }

    static void Move(const std::u16string &from, const std::u16string &to)
    {
        std::filesystem::rename(test::Fs(from), test::Fs(to));
    }

    // Whatever else a command says, it tells of no run cut off or going.
    void ExpectNothingTold()
    {
        const std::u16string plain = dir.MakeFile(u"plain-" + test::U16(std::to_string(++plainFiles)), "plain");
        const test::ProgramRun run = Run({plain});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(run.err.empty()) << run.err;
    }

    int plainFiles = 0;
};

// A run that renamed nothing (every name already NFC, or a path that names
// nothing) leaves no journal: it is not "the last run", it is never told
// of as cut off, and the run before it is still the one an undo takes back.
TEST_F(CliJournal, ARunThatRenamedNothingLeavesNoJournal)
{
    const std::u16string first = dir.MakeFile(kDecomposed + u"-first", "first");
    ASSERT_EQ(Run({first}).status, 0);
    ASSERT_EQ(JournalFiles().size(), 1U);

    const std::u16string nfc = dir.MakeFile(kComposed + u"-nfc", "nfc");
    EXPECT_EQ(Run({nfc}).status, 0);
    EXPECT_EQ(Run({u"-r", dir / (kDecomposed + u"-gone")}).status, 1);
    EXPECT_EQ(JournalFiles().size(), 1U);
    ExpectNothingTold();

    const test::ProgramRun undo = Run({u"--undo"});
    EXPECT_EQ(undo.status, 0) << undo.err;
    EXPECT_EQ(ReadFile(first), "first");
    EXPECT_EQ(ReadFile(nfc), "nfc");
}

// A bare --undo goes back run by run, newest first: after the newest run
// was undone, the one before it; once every run is undone, there is
// nothing to undo.
TEST_F(CliJournal, ABareUndoTakesTheNewestRunThatCanStillBeUndone)
{
    std::vector<std::u16string> files;
    for (const char *name : {"a", "b", "c"}) {
        files.push_back(dir.MakeFile(kDecomposed + test::U16(name), name));
        ASSERT_EQ(Run({files.back()}).status, 0);
    }
    for (int undone = 0; undone < 3; ++undone) {
        const test::ProgramRun undo = Run({u"--undo"});
        EXPECT_EQ(undo.status, 0) << undone << ": " << undo.err;
        for (int i = 0; i < 3; ++i) {
            const bool back = i >= 2 - undone;
            EXPECT_EQ(test::Exists(files[static_cast<std::size_t>(i)]), back) << undone << " " << i;
        }
    }
    const test::ProgramRun nothing = Run({u"--undo"});
    EXPECT_EQ(nothing.status, 1);
    EXPECT_FALSE(nothing.err.empty());
    for (const char *name : {"a", "b", "c"})
        EXPECT_EQ(ReadFile(dir / (kDecomposed + test::U16(name))), name);
}

// Forty runs started at once, each renaming a file of its own: each takes
// an id of its own, the twenty kept are the newest twenty, and --undo=ID
// takes back exactly the file of that run.
TEST_F(CliJournal, RunsStartedAtOnceTakeIdsOfTheirOwn)
{
    constexpr int kRuns = 40;
    std::vector<std::u16string> files;
    for (int i = 0; i < kRuns; ++i)
        files.push_back(dir.MakeFile(kDecomposed + test::U16(std::to_string(i)), std::to_string(i)));
    std::vector<int> statuses(kRuns, -1);
    {
        std::vector<std::thread> runs;
        for (int i = 0; i < kRuns; ++i)
            runs.emplace_back([&, i] { statuses[static_cast<std::size_t>(i)] = Run({files[static_cast<std::size_t>(i)]}).status; });
        for (std::thread &run : runs)
            run.join();
    }
    for (int i = 0; i < kRuns; ++i)
        ASSERT_EQ(statuses[static_cast<std::size_t>(i)], 0) << i;
    const test::ProgramRun listed = Run({u"--list-runs", u"--json"});
    ASSERT_EQ(listed.status, 0) << listed.err;
    std::set<int> ids;
    for (const std::string &line : test::Lines(listed.out))
        ids.insert(std::stoi(line.substr(line.find("\"id\":") + 5)));
    std::set<int> newest;
    for (int id = kRuns - 19; id <= kRuns; ++id)
        newest.insert(id);
    EXPECT_EQ(ids, newest) << listed.out;
    // Twenty settled runs went: that is said.
    EXPECT_FALSE(listed.err.empty());

    for (const int id : ids) {
        const test::ProgramRun undo = Run({u"--undo=" + test::U16(std::to_string(id))});
        EXPECT_EQ(undo.status, 0) << id << ": " << undo.err;
        EXPECT_EQ(test::Lines(undo.out).size(), 2U) << id << ": " << undo.out;
    }
    int back = 0;
    for (const std::u16string &file : files)
        back += test::Exists(file) ? 1 : 0;
    EXPECT_EQ(back, 20);
}

// The journals of a watch's batches (here written as the watch writes
// them) fill up after a run made by hand: the run is still kept and
// --undo=ID takes it back. A run that renamed nothing leaves a gap in the
// ids, and that is no word of runs removed.
TEST_F(CliJournal, AWatchsBatchesLeaveARunMadeByHandUndoable)
{
    const std::u16string mine = dir.MakeFile(kDecomposed + u"-mine", "mine");
    // A run begun before mine that renames nothing and ends after it.
    auto nothing = RunJournal::Begin(Journals(), 1, "velmora-cli");
    ASSERT_TRUE(nothing);
    ASSERT_EQ(Run({mine}).status, 0);
    nothing->End(false);
    nothing.reset();
    const test::ProgramRun first = Run({u"--list-runs", u"--json"});
    EXPECT_EQ(test::Lines(first.out).size(), 1U) << first.out;
    EXPECT_NE(first.out.find("\"id\":2,"), std::string::npos) << first.out;
    EXPECT_TRUE(first.err.empty()) << first.err;

    for (int i = 0; i < 25; ++i) {
        const std::u16string arrived = dir.MakeFile(u"watched/" + kDecomposed + test::U16(std::to_string(i)), "w");
        auto batch = RunJournal::Begin(Journals(), 1, kWatchWriter);
        ASSERT_TRUE(batch);
        batch->Intend(0, arrived, dir / (u"watched/" + kComposed + test::U16(std::to_string(i))),
                      platform::IdentityOf(arrived));
        ASSERT_TRUE(batch->CommitPlan(1));
        Move(arrived, dir / (u"watched/" + kComposed + test::U16(std::to_string(i))));
        batch->Done(0);
        batch->End(false);
        batch.reset();
        // Each run prunes the journals as it ends, as the watch does after each batch.
        ASSERT_EQ(Run({dir.MakeFile(u"plain-" + test::U16(std::to_string(i)), "plain")}).status, 0);
    }
    const test::ProgramRun listed = Run({u"--list-runs", u"--json"});
    EXPECT_NE(listed.out.find("\"id\":2,"), std::string::npos) << listed.out;
    EXPECT_EQ(test::Lines(listed.out).size(), 21U) << listed.out;
    const test::ProgramRun undo = Run({u"--undo=2"});
    EXPECT_EQ(undo.status, 0) << undo.out << undo.err;
    EXPECT_EQ(ReadFile(mine), "mine");
    EXPECT_TRUE(test::Exists(dir / (u"watched/" + kComposed + u"24")));
}

#ifndef _WIN32
// A folder of names in an older encoding only: the run leaves them alone (no
// --encoding), renames nothing and ends; nothing is told of it afterwards.
TEST_F(CliJournal, ARunOfLegacyNamesOnlyIsNeverToldAsCutOff)
{
    const std::string folder = test::ToUtf8(dir.MakeDir(u"legacy"));
    std::ofstream(folder + "/\x83\x5c\x83\x74\x83\x67.txt") << "sjis";
    std::ofstream(folder + "/caf\xe9.txt") << "latin1";
    const test::ProgramRun run = Run({u"-r", test::U16(folder)});
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_TRUE(JournalFiles().empty());
    ExpectNothingTold();
    EXPECT_EQ(Run({u"--finish"}).status, 1);
}
#endif

// The user hands over a stale decomposed path while the NFC file exists
// (a sync client fixed it): the run fails "not found", and the undo of that
// run leaves the user's NFC file alone.
TEST_F(CliJournal, AnUndoNeverTouchesAFileTheRunOnlyFailedOn)
{
    const std::u16string fixed = dir.MakeFile(kComposed + u".txt", "user's");
    const std::u16string other = dir.MakeFile(u"other" + kDecomposed, "other");
    const test::ProgramRun run = Run({dir / (kDecomposed + u".txt"), other});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(ReadFile(dir / (u"other" + kComposed)), "other");

    const test::ProgramRun undo = Run({u"--undo"});
    EXPECT_EQ(undo.status, 0) << undo.out << undo.err;
    EXPECT_EQ(ReadFile(other), "other");
    EXPECT_EQ(ReadFile(fixed), "user's");
    EXPECT_FALSE(test::Exists(dir / (kDecomposed + u".txt")));
}

// While a run holds its journal (another window or command, still going),
// neither --undo nor --finish acts on it, and a start says it is going;
// once its writer is gone (killed), it can be undone.
TEST_F(CliJournal, ARunStillGoingIsNeitherUndoneNorFinished)
{
    const std::u16string done = dir.MakeFile(kDecomposed + u"1", "one");
    const std::u16string notYet = dir.MakeFile(kDecomposed + u"2", "two");
    auto journal = Planned({{done, dir / (kComposed + u"1")}, {notYet, dir / (kComposed + u"2")}});
    Move(done, dir / (kComposed + u"1"));
    journal->Done(0);
    ASSERT_TRUE(journal->WriteOut());

    for (const char16_t *command : {u"--undo", u"--finish"}) {
        const test::ProgramRun recover = Run({command});
        EXPECT_EQ(recover.status, 1) << test::ToUtf8(command);
        EXPECT_NE(recover.err.find("velmora"), std::string::npos) << recover.err;
    }
    EXPECT_EQ(ReadFile(dir / (kComposed + u"1")), "one");
    EXPECT_EQ(ReadFile(notYet), "two");
    const test::ProgramRun start = Run({dir.MakeFile(u"plain-start", "plain")});
    EXPECT_EQ(start.status, 0);
    EXPECT_FALSE(start.err.empty()) << "a run still going is told of";

    journal.reset();  // its writer dies without an end
    const test::ProgramRun undo = Run({u"--undo"});
    EXPECT_EQ(undo.status, 0) << undo.out << undo.err;
    EXPECT_EQ(ReadFile(done), "one");
    EXPECT_EQ(ReadFile(notYet), "two");
    ExpectNothingTold();
}

// A journal whose last record a crash cut off mid-line: the undo brings
// every name back and settles the run for good; a finish afterwards has
// nothing to do and renames nothing forward again.
TEST_F(CliJournal, AJournalCutMidLineIsSettledOnceUndone)
{
    Moves moves;
    for (int i = 0; i < 3; ++i) {
        const std::u16string name = kDecomposed + std::u16string(1, static_cast<char16_t>(u'a' + i));
        moves.emplace_back(dir.MakeFile(name, "x"), dir / (kComposed + std::u16string(1, static_cast<char16_t>(u'a' + i))));
    }
    std::u16string path;
    {
        auto journal = Planned(moves);
        path = journal->Path();
        for (int i = 0; i < 3; ++i) {
            Move(moves[static_cast<std::size_t>(i)].first, moves[static_cast<std::size_t>(i)].second);
            journal->Done(i);
        }
    }
    std::ofstream(test::Fs(path), std::ios::app | std::ios::binary) << "0badc0de D 1";
    ASSERT_TRUE(ReadJournal(path).Unfinished());

    const test::ProgramRun undo = Run({u"--undo"});
    EXPECT_EQ(undo.status, 0) << undo.out << undo.err;
    for (const auto &[from, to] : moves)
        EXPECT_TRUE(test::Exists(from)) << test::Escaped(from);
    EXPECT_TRUE(ReadJournal(path).resolved);

    EXPECT_EQ(Run({u"--finish"}).status, 1);
    for (const auto &[from, to] : moves)
        EXPECT_TRUE(test::Exists(from)) << test::Escaped(from);
    ExpectNothingTold();
}

// --list-runs: a twin left alone is counted in a column of its own, never
// as failed; the last column shows the paths as they were given (the one
// folder, not the fifty it holds), in --json as "given". The journal tells
// them after its end record, the count last, and is still read as settled,
// undone and listed as any other. A list's paths (--files-from) are paths
// given too; a journal that tells none (an earlier version's, a window's
// run) shows the folders its entries were in, as before.
TEST_F(CliJournal, ListRunsCountsTwinsLeftAloneApartAndShowsThePathsGiven)
{
    const std::u16string share = dir.MakeDir(u"share");
    for (int i = 0; i < 50; ++i) {
        const std::u16string folder = u"share/d" + test::U16(std::to_string(i));
        dir.MakeDir(folder);
        dir.MakeFile(folder + u"/" + kDecomposed, "x");
    }
    dir.MakeFile(u"share/d0/t" + kComposed, "twin");
    const std::u16string twin = dir.MakeFile(u"share/d0/t" + kDecomposed, "mine");
    const test::ProgramRun run = Run({u"--recursive", share});
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_EQ(JournalFiles().size(), 1U);
    const std::vector<std::string> records = test::Lines(test::ReadFile(JournalFiles().front()));
    ASSERT_GE(records.size(), 3U);
    // The end record, then the paths given, then the count and the end's word.
    EXPECT_NE(records[records.size() - 3].find("E finished"), std::string::npos) << records[records.size() - 3];
    EXPECT_NE(records[records.size() - 2].find("N given 1 "), std::string::npos) << records[records.size() - 2];
    EXPECT_NE(records.back().find("N left 1 finished"), std::string::npos) << records.back();

    const test::ProgramRun json = Run({u"--list-runs", u"--json"});
    ASSERT_EQ(json.status, 0) << json.err;
    ASSERT_EQ(test::Lines(json.out).size(), 1U) << json.out;
    EXPECT_NE(json.out.find("\"renamed\":50,\"failed\":0,\"left_alone\":1,\"state\":\"finished\""), std::string::npos)
        << json.out;
    // In JSON, a Windows path's backslashes are escaped.
    std::string shareInJson;
    for (const char c : test::ToUtf8(share))
        shareInJson += c == '\\' ? std::string("\\\\") : std::string(1, c);
    EXPECT_NE(json.out.find("\"given\":[\"" + shareInJson + "\"],\"given_count\":1"), std::string::npos) << json.out;
    const test::ProgramRun plain = Run({u"--list-runs"});
    ASSERT_EQ(test::Lines(plain.out).size(), 1U) << plain.out;
    const std::string line = test::Lines(plain.out).front();
    EXPECT_NE(line.find("\t50\t0\t1\tfinished\t" + test::ToUtf8(share)), std::string::npos) << line;
    EXPECT_TRUE(line.ends_with("\tfinished\t" + test::ToUtf8(share))) << line;

    // Undone as any run: the names go back, the twin was never touched.
    const test::ProgramRun undo = Run({u"--undo"});
    EXPECT_EQ(undo.status, 0) << undo.err;
    EXPECT_TRUE(test::Exists(dir / (u"share/d7/" + kDecomposed)));
    EXPECT_EQ(ReadFile(twin), "mine");
    EXPECT_NE(Run({u"--list-runs", u"--json"}).out.find("\"state\":\"undone\""), std::string::npos);

    // Twenty paths from a list: the first sixteen kept, the rest counted.
    std::string paths;
    for (int i = 10; i < 30; ++i)
        paths += test::ToUtf8(dir / (u"share/d" + test::U16(std::to_string(i)) + u"/" + kDecomposed)) + "\n";
    const std::u16string list = dir.MakeFile(u"list.txt", paths);
    ASSERT_EQ(Run({u"--files-from=" + list}).status, 0);
    const std::vector<std::string> lines = test::Lines(Run({u"--list-runs"}).out);
    ASSERT_EQ(lines.size(), 2U);
    EXPECT_NE(lines.front().find("\t20\t0\t0\tfinished\t" + test::ToUtf8(dir / (u"share/d10/" + kDecomposed)) + " "),
              std::string::npos) << lines.front();
    EXPECT_TRUE(lines.front().ends_with(test::ToUtf8(dir / (u"share/d25/" + kDecomposed)) + " (ほか 4 件)"))
        << lines.front();
    EXPECT_NE(Run({u"--list-runs", u"--json"}).out.find("\"given_count\":20"), std::string::npos);

    // A journal that tells no paths given: the folders its entries were in.
    const std::u16string old = dir.MakeFile(u"share/d40/" + kComposed + u"x", "x");
    const std::u16string renamed = dir / (u"share/d40/" + kComposed + u"y");
    {
        std::unique_ptr<RunJournal> journal = Planned({{old, renamed}});
        Move(old, renamed);
        journal->Done(0);
        journal->End(false);
    }
    const std::vector<std::string> three = test::Lines(Run({u"--list-runs"}).out);
    ASSERT_EQ(three.size(), 3U);
    EXPECT_TRUE(three.front().ends_with("\t1\t0\t0\tfinished\t" + test::ToUtf8(dir / u"share/d40"))) << three.front();
}

// --undo, --finish and --list-runs take no path and no dry run: an error
// that names the option, and nothing is undone.
TEST_F(CliJournal, UndoAndFinishTakeNoPathAndNoDryRun)
{
    const std::u16string file = dir.MakeFile(kDecomposed, "x");
    ASSERT_EQ(Run({file}).status, 0);
    for (const std::vector<std::u16string> &arguments :
         {std::vector<std::u16string>{u"--undo", u"-n"}, {u"--undo", dir / kComposed}, {u"--finish", u"--dry-run"},
          {u"--finish", dir / kComposed}, {u"--list-runs", dir / kComposed}}) {
        const test::ProgramRun run = Run(arguments);
        EXPECT_EQ(run.status, 2) << test::ToUtf8(arguments[1]);
        EXPECT_NE(run.err.find(test::ToUtf8(arguments[0])), std::string::npos) << run.err;
        EXPECT_EQ(ReadFile(dir / kComposed), "x");
    }
}

// A name of ours left in the folder by another run (there: a user's empty
// file set aside and never taken back) is named by the undo of this run,
// never removed.
TEST_F(CliJournal, AnUndoLeavesANameOfAnotherRunAndNamesIt)
{
    const std::u16string leftover = dir.MakeFile(u".velmora-0123456789abcdef.tmp");
    const std::u16string file = dir.MakeFile(kDecomposed, "x");
    ASSERT_EQ(Run({file}).status, 0);
    const test::ProgramRun undo = Run({u"--undo"});
    EXPECT_EQ(undo.status, 0) << undo.err;
    EXPECT_EQ(ReadFile(file), "x");
    EXPECT_TRUE(test::Exists(leftover));
    EXPECT_NE(undo.err.find(".velmora-0123456789abcdef.tmp"), std::string::npos) << undo.err;
}

// The run failed on a twin; the user removed the twin and renamed the file
// by hand. The undo takes back what the run renamed, not the user's rename.
TEST_F(CliJournal, AnUndoNeverReversesARenameTheRunDidNotMake)
{
    const std::u16string mine = dir.MakeFile(kDecomposed, "mine");
    const std::u16string twin = dir.MakeFile(kComposed, "twin");
    const std::u16string other = dir.MakeFile(u"o" + kDecomposed, "other");
    EXPECT_EQ(Run({mine, other}).status, 0);  // the twin left alone, as asked
    std::filesystem::remove(test::Fs(twin));
    Move(mine, twin);

    const test::ProgramRun undo = Run({u"--undo"});
    EXPECT_EQ(undo.status, 0) << undo.out << undo.err;
    EXPECT_EQ(ReadFile(twin), "mine");
    EXPECT_FALSE(test::Exists(mine));
    EXPECT_EQ(ReadFile(other), "other");
}

// An undo that could not take everything back stays open: once what was
// in the way is gone, the next --undo takes the rest back.
TEST_F(CliJournal, AnUndoThatCouldNotFinishCanBeTriedAgain)
{
    const std::u16string a = dir.MakeFile(kDecomposed + u"a", "a");
    const std::u16string b = dir.MakeFile(kDecomposed + u"b", "b");
    ASSERT_EQ(Run({a, b}).status, 0);
    dir.MakeFile(kDecomposed + u"a", "new file under the old name");

    const test::ProgramRun first = Run({u"--undo"});
    EXPECT_EQ(first.status, 1);
    EXPECT_EQ(ReadFile(b), "b");
    EXPECT_EQ(ReadFile(dir / (kComposed + u"a")), "a");

    std::filesystem::rename(test::Fs(a), test::Fs(dir / u"moved-away"));
    const test::ProgramRun second = Run({u"--undo"});
    EXPECT_EQ(second.status, 0) << second.out << second.err;
    EXPECT_EQ(ReadFile(a), "a");
    EXPECT_EQ(Run({u"--undo"}).status, 1);  // settled now
}

// A relative path given to the run is undone from another folder.
TEST_F(CliJournal, ARunGivenRelativePathsIsUndoneFromElsewhere)
{
    const std::u16string file = dir.MakeFile(kDecomposed, "x");
    const auto here = std::filesystem::current_path();
    std::filesystem::current_path(test::Fs(dir.Path()));
    const test::ProgramRun run = Run({kDecomposed});
    std::filesystem::current_path(test::Fs(state.Path()));
    const test::ProgramRun undo = Run({u"--undo"});
    std::filesystem::current_path(here);
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(undo.status, 0) << undo.out << undo.err;
    EXPECT_EQ(ReadFile(file), "x");
}

// "The last run" is the one that began last, whatever the journals' names
// say; every run cut off is told of, not only the newest, and --finish
// finds an older one.
TEST_F(CliJournal, RunsAreTakenInTheOrderTheyBegan)
{
    const std::u16string a = dir.MakeFile(kDecomposed + u"a", "a");
    const std::u16string b = dir.MakeFile(kDecomposed + u"b", "b");
    ASSERT_EQ(Run({a}).status, 0);
    ASSERT_EQ(Run({b}).status, 0);
    // The newer journal's name now sorts first.
    std::u16string newest;
    for (const std::u16string &journal : JournalFiles()) {
        if (ReadJournal(journal).entries.front().oldPath == b)
            newest = journal;
    }
    ASSERT_FALSE(newest.empty());
    std::filesystem::rename(test::Fs(newest), test::Fs(Journals() + kSep + u"run-000000000000000-00000000.vjournal"));
    EXPECT_EQ(Run({u"--undo"}).status, 0);
    EXPECT_EQ(ReadFile(b), "b");
    EXPECT_EQ(ReadFile(dir / (kComposed + u"a")), "a");

    // A run cut off (its writer gone without an end), then a run that
    // finished: the first is still told of and finished.
    const std::u16string c = dir.MakeFile(kDecomposed + u"c", "c");
    Planned({{c, dir / (kComposed + u"c")}}).reset();
    ASSERT_EQ(Run({b}).status, 0);
    const test::ProgramRun start = Run({dir.MakeFile(u"plain-start", "plain")});
    EXPECT_FALSE(start.err.empty());
    const test::ProgramRun finish = Run({u"--finish"});
    EXPECT_EQ(finish.status, 0) << finish.out << finish.err;
    EXPECT_EQ(ReadFile(dir / (kComposed + u"c")), "c");
    ExpectNothingTold();
}

// A path that names nothing is not found, whatever its name, in a run, a
// dry run and a walk.
TEST_F(CliJournal, APathThatNamesNothingIsNotFound)
{
    for (const std::vector<std::u16string> &arguments :
         {std::vector<std::u16string>{dir / u"no-such-file.txt"}, {u"-n", dir / u"no-such-file.txt"},
          {u"-r", dir / u"no-such-folder"}}) {
        const test::ProgramRun run = Run(arguments);
        EXPECT_EQ(run.status, 1) << run.out;
        EXPECT_NE(run.out.find("ERROR:"), std::string::npos) << run.out;
    }
}

#ifndef _WIN32
using Clock = std::chrono::steady_clock;
using test::StartPiped;

// `velmora-cli -r DIR | head -1`, and an ssh session dropped: the run
// stops after the entry in hand, exits 1 of its own (not killed by the
// signal), and its journal says it ended: nothing is offered to finish.
TEST_F(CliJournal, AClosedPipeOrAHangUpStopsTheRunCleanly)
{
    const std::string folder = test::ToUtf8(dir.MakeDir(u"many"));
    const std::string d = test::ToUtf8(kDecomposed);
    for (int i = 0; i < 20000; ++i)
        std::ofstream(folder + "/" + d + std::to_string(i)) << i;

    const auto [child, out] = StartPiped({"-r", folder});
    ASSERT_GT(child, 0);
    char first[64];
    ASSERT_GT(::read(out, first, sizeof first), 0);
    ::close(out);  // head -1 has its line
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 1);
    ExpectNothingTold();
    EXPECT_EQ(Run({u"--finish"}).status, 1) << "the user stopped the run: nothing to finish";
    EXPECT_EQ(Run({u"--undo"}).status, 0);

    const auto [second, pipe] = StartPiped({"-r", folder});
    ASSERT_GT(second, 0);
    ASSERT_GT(::read(pipe, first, sizeof first), 0);
    ::kill(second, SIGHUP);
    std::string rest(4096, '\0');
    while (::read(pipe, rest.data(), rest.size()) > 0) {
    }
    ::close(pipe);
    ::waitpid(second, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
    ExpectNothingTold();
}

// A nightly job stopped half way can be taken back whole days later: its
// journal outlives the runs after it (a re-run, runs with nothing to do,
// more runs than are kept), --list-runs shows it with its id, and
// --undo=ID puts back what that run renamed and nothing of the others.
TEST_F(CliJournal, AStoppedRunIsListedAndUndoneByItsIdAfterLaterRuns)
{
    const std::string folder = test::ToUtf8(dir.MakeDir(u"share"));
    const std::string d = test::ToUtf8(kDecomposed);
    for (int i = 0; i < 5000; ++i)
        std::ofstream(folder + "/" + d + std::to_string(i)) << i;
    const auto [child, out] = StartPiped({"-r", folder});
    ASSERT_GT(child, 0);
    char first[64];
    ASSERT_GT(::read(out, first, sizeof first), 0);
    ::kill(child, SIGINT);
    std::string rest(4096, '\0');
    while (::read(out, rest.data(), rest.size()) > 0) {
    }
    ::close(out);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
    ASSERT_EQ(WEXITSTATUS(status), 1);
    const auto stillDecomposed = [&] {
        int count = 0;
        for (const auto &item : std::filesystem::directory_iterator(folder))
            count += item.path().filename().string().rfind(d, 0) == 0 ? 1 : 0;
        return count;
    };
    const int leftByTheStop = stillDecomposed();
    ASSERT_GT(leftByTheStop, 0) << "the run ended before the stop";

    // The runs after it: one with nothing to do, then more than are kept.
    EXPECT_EQ(Run({dir.MakeFile(u"nfc.txt", "nfc")}).status, 0);
    std::vector<std::u16string> others;
    for (int i = 0; i < 22; ++i) {
        others.push_back(dir.MakeFile(u"other/" + kDecomposed + test::U16(std::to_string(i)), "other"));
        ASSERT_EQ(Run({others.back()}).status, 0);
    }

    const test::ProgramRun listed = Run({u"--list-runs", u"--json"});
    EXPECT_EQ(listed.status, 0) << listed.err;
    const std::vector<std::string> runs = test::Lines(listed.out);
    ASSERT_FALSE(runs.empty());
    const auto stopped = std::find_if(runs.begin(), runs.end(), [](const std::string &line) {
        return line.find("\"state\":\"stopped\"") != std::string::npos;
    });
    ASSERT_NE(stopped, runs.end()) << listed.out;
    EXPECT_EQ(stopped, runs.end() - 1) << "the oldest kept is the stopped one";
    EXPECT_NE(stopped->find("\"by\":\"velmora-cli\""), std::string::npos) << *stopped;
    EXPECT_NE(stopped->find("\"roots\":[\"" + folder + "\"]"), std::string::npos) << *stopped;
    EXPECT_NE(stopped->find("\"renamed\":" + std::to_string(5000 - leftByTheStop) + ","), std::string::npos)
        << *stopped;
    EXPECT_NE(runs.front().find("\"state\":\"finished\""), std::string::npos) << runs.front();
    // Settled runs are kept up to the bound; the stopped one is not one of them.
    EXPECT_EQ(runs.size(), 21U) << listed.out;
    const std::size_t at = stopped->find("\"id\":") + 5;
    const std::string id = stopped->substr(at, stopped->find(',', at) - at);

    // The same in a line a person reads; and what is no longer kept is
    // said (the two oldest finished runs went), not left to be guessed.
    const test::ProgramRun plain = Run({u"--list-runs"});
    EXPECT_EQ(test::Lines(plain.out).back().rfind(id + "\t", 0), 0U) << plain.out;
    EXPECT_EQ(test::Lines(plain.err).size(), 1U) << plain.err;
    EXPECT_NE(plain.err.find("20"), std::string::npos) << "the number of runs kept: " << plain.err;
    EXPECT_EQ(listed.err, plain.err);

    EXPECT_EQ(Run({u"--undo=0"}).status, 2);
    EXPECT_EQ(Run({u"--undo=12x"}).status, 2);
    EXPECT_EQ(Run({u"--undo=" + test::U16(id), u"-n"}).status, 2);
    const test::ProgramRun undo = Run({u"--undo=" + test::U16(id)});
    EXPECT_EQ(undo.status, 0) << undo.out << undo.err;
    EXPECT_EQ(stillDecomposed(), 5000);
    for (const std::u16string &other : others)
        EXPECT_TRUE(test::Exists(test::Fs(other).parent_path().u16string() + u"/" + kComposed
                                 + test::Fs(other).filename().u16string().substr(kDecomposed.size())));
    // Undone, it is settled: listed so, and not undone twice.
    EXPECT_NE(Run({u"--list-runs", u"--json"}).out.find("\"id\":" + id + ",\"started"), std::string::npos);
    EXPECT_EQ(Run({u"--undo=" + test::U16(id)}).status, 1);
}

// `velmora-cli -r DIR`, Ctrl+C part way, the same command again (it
// finishes the rest), then --undo with the stopped run's id: only what the
// stopped run renamed goes back, not what the second one did; the second
// one's undo takes back the rest.
TEST_F(CliJournal, TheUndoOfAStoppedRunLeavesWhatTheSameCommandDidAfter)
{
    const std::string folder = test::ToUtf8(dir.MakeDir(u"share"));
    const std::string d = test::ToUtf8(kDecomposed);
    constexpr int kFiles = 5000;
    for (int i = 0; i < kFiles; ++i)
        std::ofstream(folder + "/" + d + std::to_string(i)) << i;
    const auto [child, out] = StartPiped({"-r", folder});
    ASSERT_GT(child, 0);
    char first[64];
    ASSERT_GT(::read(out, first, sizeof first), 0);
    ::kill(child, SIGINT);
    std::string rest(4096, '\0');
    while (::read(out, rest.data(), rest.size()) > 0) {
    }
    ::close(out);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
    ASSERT_EQ(WEXITSTATUS(status), 1);
    const auto stillDecomposed = [&] {
        int count = 0;
        for (const auto &item : std::filesystem::directory_iterator(folder))
            count += item.path().filename().string().rfind(d, 0) == 0 ? 1 : 0;
        return count;
    };
    const int leftByTheStop = stillDecomposed();
    ASSERT_GT(leftByTheStop, 0) << "the run ended before the stop";

    const test::ProgramRun again = Run({u"-r", test::U16(folder)});
    ASSERT_EQ(again.status, 0) << again.err;
    ASSERT_EQ(stillDecomposed(), 0);
    const test::ProgramRun listed = Run({u"--list-runs", u"--json"});
    ASSERT_EQ(test::Lines(listed.out).size(), 2U) << listed.out;
    EXPECT_NE(test::Lines(listed.out)[1].find("\"id\":1,"), std::string::npos) << listed.out;

    const test::ProgramRun undo = Run({u"--undo=1"});
    EXPECT_EQ(undo.status, 0) << undo.err;
    EXPECT_EQ(test::Lines(undo.out).size(), static_cast<std::size_t>(kFiles - leftByTheStop + 1)) << undo.err;
    EXPECT_EQ(stillDecomposed(), kFiles - leftByTheStop);
    // The bare undo takes the newest run that can still be undone: the second.
    const test::ProgramRun second = Run({u"--undo"});
    EXPECT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(stillDecomposed(), kFiles);
    for (int i = 0; i < kFiles; i += 101)
        EXPECT_EQ(ReadFile(test::U16(folder + "/" + d + std::to_string(i))), std::to_string(i));
}

// The folders a run is listed with are where it ran, none inside another,
// whatever their names sort like ("x", "x y", "x/z").
TEST_F(CliJournal, ARunIsListedWithTheFoldersItRanIn)
{
    const std::u16string x = dir.MakeDir(u"x");
    const std::u16string xy = dir.MakeDir(u"x y");
    ASSERT_EQ(Run({dir.MakeFile(u"x/" + kDecomposed, "1"), dir.MakeFile(u"x y/" + kDecomposed, "2"),
                   dir.MakeFile(u"x/z/" + kDecomposed, "3")})
                  .status,
              0);
    const test::ProgramRun listed = Run({u"--list-runs", u"--json"});
    EXPECT_NE(listed.out.find("\"roots\":[\"" + test::ToUtf8(x) + "\",\"" + test::ToUtf8(xy) + "\"]"),
              std::string::npos)
        << listed.out;
    EXPECT_TRUE(listed.err.empty()) << "no run was removed: " << listed.err;
}

// Another local user, sharing the state folder (a shared home, /tmp), makes
// the journal folder first, opens it to all and plants a run cut off that
// would move the user's thesis into a folder of theirs: the user's
// --finish and --undo act on nothing of it.
TEST_F(CliJournal, AJournalPlantedByAnotherUserIsNeverActedOn)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "becoming a second user needs root";
    ASSERT_EQ(::chmod(stateText.c_str(), 01777), 0);
    const std::u16string thesis = dir.MakeFile(u"docs/thesis" + kDecomposed + u".txt", "thesis");
    const std::u16string theirs = dir.MakeDir(u"public") + u"/thesis.txt";
    const std::optional<platform::ListedIdentity> identity = platform::IdentityOf(thesis);
    ASSERT_TRUE(identity);
    const std::u16string planted = test::AsUnprivilegedUser([&]() -> std::u16string {
        const std::optional<std::u16string> folder = platform::JournalFolder();
        if (!folder || ::chmod(platform::ToFileSystemPath(*folder).c_str(), 0777) != 0)
            return u"no folder";
        auto journal = RunJournal::Begin(*folder, 1);
        if (!journal)
            return u"no journal";
        journal->Intend(0, thesis, theirs, identity);
        return journal->CommitPlan(1) ? u"planted" : u"no plan";
    });
    ASSERT_EQ(planted, u"planted");
    struct stat made{};
    ASSERT_EQ(::stat(test::ToUtf8(state / u"velmora").c_str(), &made), 0);
    ASSERT_EQ(made.st_uid, 65534U) << "the other user made the folder";

    for (const char16_t *command : {u"--finish", u"--undo"}) {
        const test::ProgramRun run = Run({command});
        EXPECT_EQ(run.status, 1) << test::ToUtf8(command);
        EXPECT_FALSE(run.err.empty()) << test::ToUtf8(command) << ": the journal folder is refused with a message";
    }
    EXPECT_EQ(ReadFile(thesis), "thesis");
    EXPECT_FALSE(test::Exists(theirs));
}

// A journal folder that is not the user's alone (another user's, writable
// by all) is not used: nothing planted in it is acted on, and a run, which
// could not be undone, does not begin and says why.
TEST_F(CliJournal, AJournalFolderOfAnotherUserIsNotUsed)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving the folder to another user needs root";
    const std::u16string file = dir.MakeFile(kDecomposed, "x");
    const std::u16string renamed = dir / kComposed;
    Move(file, renamed);
    Planned({{file, renamed}}).reset();  // a run "cut off" after renaming it
    const std::string folder = test::ToUtf8(Journals());
    ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);

    EXPECT_EQ(Run({u"--undo"}).status, 1);
    EXPECT_EQ(Run({u"--finish"}).status, 1);
    EXPECT_EQ(ReadFile(renamed), "x");
    const std::u16string other = dir.MakeFile(u"o" + kDecomposed, "o");
    const test::ProgramRun run = Run({other});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(folder), std::string::npos) << "the run says where it cannot journal: " << run.err;
    EXPECT_EQ(ReadFile(other), "o");
}

// A journal that moves a file from one folder into another is no run's:
// a finish refuses it and the file stays.
TEST_F(CliJournal, ACraftedJournalCannotMoveAFileElsewhere)
{
    const std::u16string thesis = dir.MakeFile(u"docs" + kSep + u"thesis.txt", "thesis");
    dir.MakeDir(u"public");
    Planned({{thesis, dir / (u"public" + kSep + u"thesis.txt")}}).reset();
    EXPECT_EQ(Run({u"--finish"}).status, 1);
    EXPECT_EQ(ReadFile(thesis), "thesis");
    EXPECT_FALSE(test::Exists(dir / (u"public" + kSep + u"thesis.txt")));
}

// After a kill, the count of names renamed comes from the disk: the
// records of the last batch died with the run.
TEST_F(CliJournal, ACutOffRunIsCountedFromTheDisk)
{
    Moves moves;
    for (const char16_t *suffix : {u"a", u"b", u"c"})
        moves.emplace_back(dir.MakeFile(kDecomposed + suffix, "x"), dir / (kComposed + suffix));
    {
        auto journal = Planned(moves);
        Move(moves[0].first, moves[0].second);
        Move(moves[1].first, moves[1].second);
        journal->Done(0);  // the second rename's record was lost
    }
    const test::ScopedEnvironment english({{"LANGUAGE", nullptr}, {"LC_ALL", "en_US.UTF-8"}});
    const test::ProgramRun start = Run({dir.MakeFile(u"plain-start", "plain")});
    EXPECT_NE(start.err.find("2 of 3 renamed"), std::string::npos) << start.err;
}

// The journal's file system fills up after the plan: the run stops before
// its next rename and says why, and what it did can still be undone from
// the disk once there is room again.
TEST_F(CliJournal, AJournalThatCannotBeWrittenStopsTheRun)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a small tmpfs for the journals needs root";
    const std::string small = test::ToUtf8(state.MakeDir(u"small"));
    if (::mount("tmpfs", small.c_str(), "tmpfs", 0, "size=8m,mode=0700") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
    struct Unmount {
        std::string at;
        ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
    } unmount{small};
    const test::ScopedEnvironment onSmall({{kStateVariable, small.c_str()}});

    constexpr int kFiles = 12000;
    const std::string folder = test::ToUtf8(dir.MakeDir(u"many"));
    const std::string d = test::ToUtf8(kDecomposed);
    for (int i = 0; i < kFiles; ++i)
        std::ofstream(folder + "/" + d + std::to_string(i)) << i;
    // A first run and its undo tell how much room the plan takes.
    ASSERT_EQ(Run({u"-r", test::U16(folder)}).status, 0);
    ASSERT_EQ(JournalFiles().size(), 1U);
    const std::string journal = test::ToUtf8(JournalFiles().front());
    std::string bytes;
    {
        std::ifstream in(journal, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    const std::size_t planEnd = bytes.find(" P ");
    ASSERT_NE(planEnd, std::string::npos);
    ASSERT_EQ(Run({u"--undo"}).status, 0);
    std::filesystem::remove(journal);

    // Room for the plan and a little more, not for the first batch of records.
    struct statvfs room {};
    ASSERT_EQ(::statvfs(small.c_str(), &room), 0);
    const std::uint64_t free = static_cast<std::uint64_t>(room.f_bavail) * room.f_frsize;
    const std::uint64_t keep = planEnd + 4096 * 3;
    ASSERT_GT(free, keep);
    {
        std::ofstream filler(small + "/filler", std::ios::binary);
        const std::string block(4096, 'f');
        for (std::uint64_t written = 0; written + 4096 <= free - keep; written += 4096)
            filler << block;
    }

    const test::ProgramRun run = Run({u"-r", test::U16(folder)});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("ERROR:"), std::string::npos) << run.out;
    int renamed = 0;
    for (const auto &item : std::filesystem::directory_iterator(folder))
        renamed += item.path().filename().string().rfind(d, 0) == 0 ? 0 : 1;
    EXPECT_GT(renamed, 0);
    EXPECT_LT(renamed, kFiles) << "the run went on without its journal";

    std::filesystem::remove(small + "/filler");
    const test::ProgramRun undo = Run({u"--undo"});
    EXPECT_EQ(undo.status, 0) << undo.err;
    for (const auto &item : std::filesystem::directory_iterator(folder))
        EXPECT_EQ(item.path().filename().string().rfind(d, 0), 0U) << item.path();
}

// Whatever else lies in the journal folder (a pipe named like a journal, a
// huge sparse file), a start neither hangs on it nor reads it whole.
TEST_F(CliJournal, OnlyRegularFilesOfAJournalsSizeAreRead)
{
    const std::string folder = test::ToUtf8(Journals());
    ASSERT_EQ(::mkfifo((folder + "/run-999999999999999-ffffffff.vjournal").c_str(), 0600), 0);
    {
        std::ofstream huge(folder + "/run-999999999999999-fffffffe.vjournal");
    }
    std::filesystem::resize_file(folder + "/run-999999999999999-fffffffe.vjournal", 3ULL << 30);
    const std::u16string file = dir.MakeFile(kDecomposed, "x");
    EXPECT_EQ(Run({file}).status, 0);
    EXPECT_EQ(Run({u"--undo"}).status, 0);
    EXPECT_EQ(ReadFile(file), "x");
}
#endif

} // namespace
} // namespace velmora
