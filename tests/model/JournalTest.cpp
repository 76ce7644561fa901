// The journal of a run on real files: an undo after a run with a twin and a
// failure in it, a journal damaged by a crash or an edit read up to the
// damage and never acted on beyond it, the paths it records given back
// exactly, and the bound on how many journals are kept.

#include "model/Journal.h"
#include "model/JournalRecovery.h"
#include "model/RenameFileList.h"
#include "model/RenameRun.h"
#include "model/RunHistory.h"
#include "model/RunHistory.h"
#include "model/ThreadStart.h"
#include "platform/FileOperations.h"
#include "platform/AbsolutePath.h"
#include "platform/JournalFiles.h"
#include "platform/SystemErrorText.h"
#include "support/Entries.h"
#include "support/Program.h"
#include "support/JournalLines.h"
#include "support/Messages.h"
#include "support/TempDir.h"
#include "support/Utf.h"
#include "support/WholeRun.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include "platform/posix/SystemCalls.h"

#include <sys/file.h>
#include <sys/mount.h>
#include <fcntl.h>
#endif

#include <atomic>
#include <utility>
#include <set>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <system_error>
#include <thread>

namespace velmora {
namespace {

using test::kComposed;
using test::kDecomposed;
using test::Names;
using test::ReadFile;
using test::TempDir;

class Immediate final : public MainThreadCaller {
public:
    void Post(std::function<void()> procedure) override { procedure(); }
};

class JournalTest : public ::testing::Test {
protected:
    // Runs the list with a journal in the test's folder; the journal's path.
    std::u16string RunJournaled(int movers = 1)
    {
        auto journal = RunJournal::Begin(journals, list.Count());
        EXPECT_TRUE(journal);
        test::RunWholly(list, TwinChoice::Skip, journal.get(), movers);
        return journal->Path();
    }

    TempDir dir;
    std::u16string journals = dir.MakeDir(u"journals");
    TRenameFileList list;
    std::atomic<bool> noStop{false};
};

// A run killed with the records of its last renames unwritten, after it had
// renamed a folder's contents and then the folder: every list of runs counts
// what the disk holds, each entry looked for below the new names of the
// folders above it, the same in the start-up message and the history.
TEST_F(JournalTest, ARunCutOffIsCountedFromTheDiskBelowTheFoldersItRenamed)
{
    const std::u16string top = dir.MakeDir(kDecomposed + u"-top");
    const std::u16string sub = dir.MakeDir(kDecomposed + u"-top/" + kDecomposed + u"-sub");
    const std::u16string inner = dir.MakeFile(kDecomposed + u"-top/" + kDecomposed + u"-sub/" + kDecomposed, "inner");
    const std::u16string beside = dir.MakeFile(kDecomposed + u"-top/" + kDecomposed + u"-beside", "beside");
    // In the run's order: contents before their folder.
    const std::vector<std::pair<std::u16string, std::u16string>> moves{
        {inner, sub + u"/" + kComposed},
        {sub, top + u"/" + kComposed + u"-sub"},
        {beside, top + u"/" + kComposed + u"-beside"},
        {top, dir / (kComposed + u"-top")}};
    std::u16string path;
    {
        auto journal = RunJournal::Begin(journals, static_cast<int>(moves.size()));
        ASSERT_TRUE(journal);
        path = journal->Path();
        for (std::size_t i = 0; i < moves.size(); ++i)
            journal->Intend(static_cast<int>(i), moves[i].first, moves[i].second, platform::IdentityOf(moves[i].first));
        ASSERT_TRUE(journal->CommitPlan(static_cast<int>(moves.size())));
        for (const auto &[from, to] : moves)
            std::filesystem::rename(test::Fs(from), test::Fs(to));
        journal->Done(0);  // the records of the other three died with the run
        ASSERT_TRUE(journal->WriteOut());
    }
    const JournalRecord record = ReadJournal(path);
    ASSERT_TRUE(record.Unfinished());
    EXPECT_EQ(record.DoneCount(), 1);
    EXPECT_EQ(RenamedOnDisk(record), 4);
    EXPECT_EQ(RenamedCount(record), 4);
    const std::vector<KeptRun> kept = KeptRuns(journals);
    ASSERT_EQ(kept.size(), 1U);
    EXPECT_EQ(kept.front().renamed, 4);
    EXPECT_EQ(ReadFile(dir / (kComposed + u"-top/" + kComposed + u"-sub/" + kComposed)), "inner");
}

TEST_F(JournalTest, AnUndoAfterARunWithATwinAndAFailurePutsBackWhatWasRenamed)
{
    const std::u16string folder = dir.MakeDir(u"d" + kDecomposed);
    dir.MakeFile(u"d" + kDecomposed + u"/" + kDecomposed + u"1", "one");
    dir.MakeFile(u"d" + kDecomposed + u"/" + kDecomposed + u"2", "mine");
    dir.MakeFile(u"d" + kDecomposed + u"/" + kComposed + u"2", "twin");
    const std::u16string gone = dir.MakeFile(u"gone" + kDecomposed, "gone");
    for (const std::u16string &path : {folder + u"/" + kDecomposed + u"1", folder + u"/" + kDecomposed + u"2",
                                       gone, folder})
        list.Add(TRenameFile::Create(path));
    std::filesystem::remove(test::Fs(gone));

    const std::u16string path = RunJournaled();
    EXPECT_EQ(ReadFile(dir / (u"d" + kComposed + u"/" + kComposed + u"1")), "one");
    const JournalRecord record = ReadJournal(path);
    EXPECT_TRUE(record.ended);
    EXPECT_FALSE(record.damaged);
    EXPECT_EQ(record.entries.size(), 4U);
    EXPECT_EQ(record.DoneCount(), 2);

    const std::vector<RecoveryOutcome> outcomes = UndoRun(record, noStop);
    EXPECT_EQ(outcomes.size(), 2U);
    for (const RecoveryOutcome &outcome : outcomes)
        EXPECT_TRUE(outcome.moved) << test::Escaped(outcome.from);
    EXPECT_EQ(Names(dir.Path()), (std::vector<std::u16string>{u"d" + kDecomposed, u"journals"}));
    EXPECT_EQ(ReadFile(folder + u"/" + kDecomposed + u"1"), "one");
    EXPECT_EQ(ReadFile(folder + u"/" + kDecomposed + u"2"), "mine");
    EXPECT_EQ(ReadFile(folder + u"/" + kComposed + u"2"), "twin");
    // Undone: the journal says so, and there is nothing left to undo.
    const JournalRecord after = ReadJournal(path);
    EXPECT_TRUE(after.resolved);
    EXPECT_TRUE(UndoRun(after, noStop).empty());
}

// What cannot go back is named; the rest still goes back.
TEST_F(JournalTest, WhatCannotGoBackIsNamedAndTheRestGoes)
{
    list.Add(TRenameFile::Create(dir.MakeFile(kDecomposed + u"1", "one")));
    list.Add(TRenameFile::Create(dir.MakeFile(kDecomposed + u"2", "two")));
    const std::u16string path = RunJournaled();
    // Another file now has the first one's old name.
    dir.MakeFile(kDecomposed + u"1", "newcomer");
    const std::vector<RecoveryOutcome> outcomes = UndoRun(ReadJournal(path), noStop);
    ASSERT_EQ(outcomes.size(), 2U);
    EXPECT_TRUE(outcomes[0].moved);
    EXPECT_TRUE(outcomes[1].failed);
    EXPECT_EQ(ReadFile(dir / (kDecomposed + u"2")), "two");
    EXPECT_EQ(ReadFile(dir / (kDecomposed + u"1")), "newcomer");
    EXPECT_EQ(ReadFile(dir / (kComposed + u"1")), "one");
}

// A run cut off inside a folder it was about to rename, as a kill leaves it
// where files move through names of ours: one file still under its old name
// beside a second link of ours, one under its new name beside another. Both
// an undo and a finish leave each file under one real name and nothing of
// ours, also when the finish renames the folder that held them.
TEST_F(JournalTest, NamesOfOursLeftInAFolderGoWhetherTheRunIsUndoneOrFinished)
{
    for (const bool finish : {false, true}) {
        SCOPED_TRACE(finish ? "finished" : "undone");
        const std::u16string root = dir.MakeDir(finish ? u"finish" : u"undo");
        const std::u16string folder = root + u"/d" + kDecomposed;
        std::filesystem::create_directory(test::Fs(folder));
        const std::u16string first = folder + u"/" + kDecomposed + u"1";
        const std::u16string second = folder + u"/" + kDecomposed + u"2";
        std::ofstream(test::Fs(first)) << "one";
        std::ofstream(test::Fs(second)) << "two";
        const std::vector<std::pair<std::u16string, std::u16string>> plan = {
            {first, folder + u"/" + kComposed + u"1"},
            {second, folder + u"/" + kComposed + u"2"},
            {folder, root + u"/d" + kComposed}};
        auto journal = RunJournal::Begin(journals, 3);
        ASSERT_TRUE(journal);
        for (std::size_t i = 0; i < plan.size(); ++i)
            journal->Intend(static_cast<int>(i), plan[i].first, plan[i].second, platform::IdentityOf(plan[i].first));
        ASSERT_TRUE(journal->CommitPlan(3));
        const std::u16string path = journal->Path();
        journal.reset();
        // The kill: the first file linked aside, the second one linked under
        // its new name while still under a name of ours.
        std::filesystem::create_hard_link(test::Fs(first), test::Fs(folder + u"/.velmora-00000000000000a1.tmp"));
        std::filesystem::rename(test::Fs(second), test::Fs(folder + u"/.velmora-00000000000000a2.tmp"));
        std::filesystem::create_hard_link(test::Fs(folder + u"/.velmora-00000000000000a2.tmp"), test::Fs(plan[1].second));

        const JournalRecord record = ReadJournal(path);
        ASSERT_TRUE(record.Unfinished());
        for (const RecoveryOutcome &outcome : finish ? FinishRun(record, noStop) : UndoRun(record, noStop))
            EXPECT_FALSE(outcome.failed) << test::Escaped(outcome.from);

        const std::u16string d = finish ? kComposed : kDecomposed;
        const std::u16string now = root + u"/d" + d;
        EXPECT_EQ(Names(root), (std::vector<std::u16string>{u"d" + d}));
        EXPECT_EQ(Names(now), (std::vector<std::u16string>{d + u"1", d + u"2"}));
        EXPECT_EQ(ReadFile(now + u"/" + d + u"1"), "one");
        EXPECT_EQ(ReadFile(now + u"/" + d + u"2"), "two");
        EXPECT_TRUE(ReadJournal(path).resolved);
    }
}

// "Keep both" gave an entry a numbered name and the run was cut off before
// that was recorded: the undo still finds the entry under its numbered name
// and takes it back; the twin stays as it is.
TEST_F(JournalTest, AnUndoFindsANumberedNameTheRecordLost)
{
    const std::u16string entry = dir.MakeFile(kDecomposed + u".txt", "mine");
    const std::u16string twin = dir.MakeFile(kComposed + u".txt", "twin");
    dir.MakeFile(kComposed + u" (2).txt", "an older copy");
    auto journal = RunJournal::Begin(journals, 1);
    ASSERT_TRUE(journal);
    journal->Intend(0, entry, twin, platform::IdentityOf(entry));
    ASSERT_TRUE(journal->CommitPlan(1));
    const std::u16string path = journal->Path();
    journal.reset();
    std::filesystem::rename(test::Fs(entry), test::Fs(dir / (kComposed + u" (3).txt")));

    const std::vector<RecoveryOutcome> outcomes = UndoRun(ReadJournal(path), noStop);
    ASSERT_EQ(outcomes.size(), 1U);
    EXPECT_TRUE(outcomes[0].moved);
    EXPECT_EQ(ReadFile(entry), "mine");
    EXPECT_EQ(ReadFile(twin), "twin");
    EXPECT_EQ(ReadFile(dir / (kComposed + u" (2).txt")), "an older copy");
    EXPECT_FALSE(test::Exists(dir / (kComposed + u" (3).txt")));
}

// Where a move claims the new name first (a file system without a rename
// that refuses to replace), a run killed between the claim and the move
// leaves an empty folder or file at the new name. The journal names each
// claim and the object made, so an undo removes them and a finish moves
// onto their names; an empty folder that is not the object recorded, at a
// claimed path or elsewhere, is someone else's and stays.
TEST_F(JournalTest, EmptyClaimsLeftByAKilledRunGoWithAnUndoOrAFinish)
{
    for (const bool finish : {false, true}) {
        SCOPED_TRACE(finish ? "finished" : "undone");
        const std::u16string root = dir.MakeDir(finish ? u"finish" : u"undo");
        const std::u16string folder = dir.MakeFile((finish ? u"finish/d" : u"undo/d") + kDecomposed + u"/inside", "in");
        const std::u16string oldFolder = root + (folder.substr(root.size(), 2 + kDecomposed.size()));
        const std::u16string file = dir.MakeFile((finish ? u"finish/f" : u"undo/f") + kDecomposed, "file");
        const std::u16string newFolder = root + folder.substr(root.size(), 2) + kComposed;
        const std::u16string newFile = root + file.substr(root.size(), 2) + kComposed;
        const std::u16string notOurs = dir.MakeDir((finish ? u"finish/e" : u"undo/e") + kComposed);
        auto journal = RunJournal::Begin(journals, 2);
        ASSERT_TRUE(journal);
        journal->Intend(0, file, newFile, platform::IdentityOf(file));
        journal->Intend(1, oldFolder, newFolder, platform::IdentityOf(oldFolder));
        ASSERT_TRUE(journal->CommitPlan(2));
        std::ofstream(test::Fs(newFile)).close();
        std::filesystem::create_directory(test::Fs(newFolder));
        journal->Claimed(0, newFile, platform::IdentityOf(newFile)->object);
        journal->Claimed(1, newFolder, platform::IdentityOf(newFolder)->object);
        // A claim recorded at a path where another object stands now.
        journal->Claimed(1, notOurs, platform::IdentityOf(newFile)->object);
        const std::u16string path = journal->Path();
        journal.reset();

        const JournalRecord record = ReadJournal(path);
        ASSERT_FALSE(record.damaged);
        for (const RecoveryOutcome &outcome : finish ? FinishRun(record, noStop) : UndoRun(record, noStop))
            EXPECT_FALSE(outcome.failed) << test::Escaped(outcome.from);
        const std::u16string fileNow = finish ? newFile : file;
        const std::u16string folderNow = finish ? newFolder : oldFolder;
        EXPECT_EQ(ReadFile(fileNow), "file");
        EXPECT_EQ(ReadFile(folderNow + folder.substr(oldFolder.size())), "in");
        EXPECT_EQ(Names(root).size(), 3U) << test::Escaped(root);
        EXPECT_TRUE(test::Exists(notOurs));
    }
}

#ifndef _WIN32
// A journal that cannot take the whole plan (its disk is full) stops the
// run before its first rename: the log says why, and nothing is renamed.
TEST_F(JournalTest, ARunWhoseJournalCannotTakeItsPlanRenamesNothing)
{
    const std::string full = test::Fs(journals).string();
    if (::mount("velmora-test", full.c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
    struct Unmount {
        std::string path;
        ~Unmount() { ::umount2(path.c_str(), MNT_DETACH); }
    } unmount{full};

    constexpr int kEntries = 3000;  // a plan of some 300 KiB
    std::vector<std::u16string> sources;
    for (int i = 0; i < kEntries; ++i) {
        sources.push_back(dir.MakeFile(kDecomposed + test::U16(std::to_string(i)), "x"));
        list.Add(TRenameFile::Create(sources.back()));
    }
    auto journal = RunJournal::Begin(journals, list.Count());
    ASSERT_TRUE(journal);
    std::promise<RunSummary> completed;
    std::vector<std::u16string> log;
    Immediate caller;
    RenameRun run(list, caller,
                  RenameRun::Procedures{[](RunProgress &) {},
                                        [&log](const LogLine &line) { log.push_back(Rendered(line, test::SpellingCatalogue())); },
                                        [&completed](const RunSummary &summary) { completed.set_value(summary); }},
                  TwinChoice::Skip, journal.get());
    run.Start();
    const RunSummary summary = completed.get_future().get();

    EXPECT_EQ(summary.renamed, 0);
    EXPECT_EQ(summary.notReached, kEntries);
    // Ours, then the system's words for it.
    EXPECT_EQ(log, std::vector<std::u16string>{u"ERROR:" + test::NameOf(platform::MessageId::FollowedBy) + u"("
                                               + test::NameOf(platform::MessageId::JournalUnwritable) + u", "
                                               + platform::SystemErrorText(ENOSPC).text + u"): " + journal->Path()});
    for (const std::u16string &source : sources)
        EXPECT_TRUE(test::Exists(source)) << test::Escaped(source);
    EXPECT_FALSE(ReadJournal(journal->Path()).Unfinished());
}
#endif

// A plan of many parts, made on two threads, is read back whole and in the
// run's order.
TEST_F(JournalTest, APlanMadeInPartsIsWholeAndInOrder)
{
    constexpr int kEntries = 10000;  // parts of both threads
    std::vector<std::u16string> sources;
    for (int i = 0; i < kEntries; ++i) {
        sources.push_back(dir.MakeFile(test::SpreadName(i, kDecomposed), "x"));
        list.Add(TRenameFile::Create(sources.back()));
    }
    const JournalRecord record = ReadJournal(RunJournaled());
    EXPECT_TRUE(record.planned);
    EXPECT_TRUE(record.ended);
    EXPECT_FALSE(record.damaged);
    ASSERT_EQ(record.entries.size(), static_cast<std::size_t>(kEntries));
    for (int i = 0; i < kEntries; ++i) {
        EXPECT_EQ(record.entries[static_cast<std::size_t>(i)].sequence, i);
        EXPECT_EQ(record.entries[static_cast<std::size_t>(i)].oldPath, sources[static_cast<std::size_t>(i)]);
    }
    EXPECT_EQ(record.DoneCount(), kEntries);
}

#ifndef _WIN32
// What a journal's file was given and what of it is on the disk, counted
// in outcome records ("D" lines).
class CountingFile final : public platform::AppendOnlyFile {
public:
    CountingFile(std::unique_ptr<platform::AppendOnlyFile> file, std::atomic<int> &durable)
        : file_(std::move(file)), durable_(durable)
    {
    }
    bool Append(std::string_view bytes) override
    {
        // Whole lines are appended, each its check (8 hex digits), a blank,
        // then the record.
        int outcomes = 0;
        for (std::size_t line = 0; line < bytes.size();) {
            std::size_t end = bytes.find('\n', line);
            end = end == std::string_view::npos ? bytes.size() : end + 1;
            const std::string_view text = bytes.substr(line, end - line);
            if (text.size() > 11 && text.substr(8, 3) == " D ")
                ++outcomes;
            line = end;
        }
        {
            const std::lock_guard lock(mutex_);
            appended_ += outcomes;
        }
        return file_->Append(bytes);
    }
    bool Sync() override
    {
        int appended = 0;
        {
            const std::lock_guard lock(mutex_);
            appended = appended_;
        }
        const bool synced = file_->Sync();
        if (synced)
            durable_ = std::max(durable_.load(), appended);
        return synced;
    }
    bool CutTo(std::uint64_t size) override { return file_->CutTo(size); }

private:
    std::unique_ptr<platform::AppendOnlyFile> file_;
    std::atomic<int> &durable_;
    std::mutex mutex_;
    int appended_ = 0;  // guarded by mutex_
};

// The bound the journal's header promises, counted: at every rename of the
// run (on two movers), the renames made so far whose outcome is not on the
// disk yet (appended and synced) are never more than two batches and the
// few each mover has not handed over; a power cut at that moment loses no
// more than that, and the disk tells those again.
TEST_F(JournalTest, APowerCutLosesTheOutcomesOfAtMostTwoBatches)
{
    constexpr int kEntries = 5 * kJournalBatch + 100;
    for (int i = 0; i < kEntries; ++i)
        list.Add(TRenameFile::Create(dir.MakeFile(test::SpreadName(i, kDecomposed), "x")));
    std::atomic<int> durable{0};
    const JournalFileWrappers::Scoped counting([&durable](std::unique_ptr<platform::AppendOnlyFile> file) {
        return std::unique_ptr<platform::AppendOnlyFile>(new CountingFile(std::move(file), durable));
    });
    std::atomic<int> renames{0};
    std::atomic<int> worst{0};
    platform::SystemCalls calls = platform::RealSystemCalls();
    calls.renameat2 = [&, real = calls.renameat2](int fromFolder, const char *from, int toFolder, const char *to,
                                                  unsigned flags) {
        const int made = real(fromFolder, from, toFolder, to, flags);
        if (made == 0) {
            const int unrecorded = ++renames - durable.load();
            for (int seen = worst.load(); unrecorded > seen && !worst.compare_exchange_weak(seen, unrecorded);)
                ;
        }
        return made;
    };
    const platform::ScopedSystemCalls seam(calls);
    const JournalRecord record = ReadJournal(RunJournaled(2));
    EXPECT_EQ(record.DoneCount(), kEntries);
    EXPECT_EQ(renames.load(), kEntries);
    // A mover hands over what it gathered every few entries: a few hundred at most.
    constexpr int kMoversSlack = 2 * 256;
    RecordProperty("most_renames_not_yet_durable", worst.load());
    EXPECT_LE(worst.load(), 2 * kJournalBatch + kMoversSlack);
    // And the bound is met because the records are synced as the run goes,
    // not because nothing was renamed before the end.
    EXPECT_GT(worst.load(), 0);
    EXPECT_GE(durable.load(), kEntries);
}
#endif

// When no second thread can be had for the journal, the run writes its
// whole plan first and syncs its records itself: the journal is the same.
TEST_F(JournalTest, WithoutAThreadForTheJournalThePlanIsWrittenFirst)
{
    constexpr int kEntries = 5000;  // more than one batch of records
    for (int i = 0; i < kEntries; ++i)
        list.Add(TRenameFile::Create(dir.MakeFile(test::SpreadName(i, kDecomposed), "x")));
    std::atomic<int> started{0};
    const ScopedThreadStarter onlyOne([&started](std::function<void()> work) -> std::thread {
        if (started++ > 0)
            throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
        return std::thread(std::move(work));
    });
    const JournalRecord record = ReadJournal(RunJournaled());
    EXPECT_EQ(started.load(), 2);
    EXPECT_TRUE(record.planned);
    EXPECT_TRUE(record.ended);
    EXPECT_FALSE(record.damaged);
    EXPECT_EQ(record.entries.size(), static_cast<std::size_t>(kEntries));
    EXPECT_EQ(record.DoneCount(), kEntries);
    for (int i = 0; i < kEntries; ++i)
        EXPECT_TRUE(test::Exists(dir / test::SpreadName(i, kComposed))) << i;
}

// A line cut off by a crash, or changed since, ends what is read: nothing
// beyond it is acted on.
TEST_F(JournalTest, ADamagedJournalIsReadUpToTheDamage)
{
    for (int i = 0; i < 3; ++i)
        list.Add(TRenameFile::Create(dir.MakeFile(kDecomposed + test::U16(std::to_string(i)), "x")));
    const std::u16string path = RunJournaled();
    const std::string whole = *platform::ReadWholeFile(path, kJournalLimit);
    const JournalRecord intact = ReadJournal(path);
    ASSERT_EQ(intact.entries.size(), 3U);

    // Cut off in the middle of the last line.
    std::ofstream(test::Fs(path), std::ios::binary | std::ios::trunc) << whole.substr(0, whole.size() - 5);
    JournalRecord cut = ReadJournal(path);
    EXPECT_TRUE(cut.damaged);
    EXPECT_FALSE(cut.ended);
    EXPECT_EQ(cut.entries.size(), 3U);

    // One character of the second intent changed: its check fails there.
    std::string edited = whole;
    const std::size_t second = edited.find("\n", edited.find(" I ") + 1) + 1;
    edited[second + 20] = edited[second + 20] == 'a' ? 'b' : 'a';
    std::ofstream(test::Fs(path), std::ios::binary | std::ios::trunc) << edited;
    const JournalRecord changed = ReadJournal(path);
    EXPECT_TRUE(changed.damaged);
    EXPECT_EQ(changed.entries.size(), 1U);
    EXPECT_FALSE(changed.planned);
    // Only the entry read before the damage goes back.
    EXPECT_EQ(UndoRun(changed, noStop).size(), 1U);
    int back = 0;
    for (const std::u16string &name : Names(dir.Path()))
        back += name.starts_with(kDecomposed) ? 1 : 0;
    EXPECT_EQ(back, 1);
}

// Paths come back exactly: blanks, "%", a lone "-", a name that is not
// UTF-8 (Linux) or holds a lone surrogate (Windows); a new name in the old
// one's folder (written short), in another folder, or in a folder below. A
// relative path comes back from the folder the run was started in, so that
// an undo from anywhere finds it.
TEST_F(JournalTest, PathsComeBackExactly)
{
    const std::vector<std::pair<std::u16string, std::u16string>> paths = {
        {u"/a b/100%/x", u"/a b/100%/x2"},
        {u"-", u"-2"},
        {u"/d/-", u"/d/%=-"},
        {u"/d/\u304B\u3099 \U0001F600", u"/d/\u304C \U0001F600"},
        {u"/d/x", u"/e/x"},
        {u"/d/x", u"/d/x/y"},
        {u"/d/x", u"/dd/x"},
        {u"/x", u"/-"},
        {u"x", u"y"},
#ifdef _WIN32
        {u"C:\\d\\\xD800x", u"C:\\d\\\xD800y"},
        {u"C:\\d\\x", u"C:\\d/y"},
#else
        {u"/d/caf\xDCE9", u"/d/caf\xDCE9" u"2"},
#endif
    };
    auto journal = RunJournal::Begin(journals, static_cast<int>(paths.size()));
    ASSERT_TRUE(journal);
    for (std::size_t i = 0; i < paths.size(); ++i)
        journal->Intend(static_cast<int>(i), paths[i].first, paths[i].second, std::nullopt);
    ASSERT_TRUE(journal->CommitPlan(static_cast<int>(paths.size())));
    const JournalRecord record = ReadJournal(journal->Path());
    EXPECT_TRUE(record.planned);
    EXPECT_FALSE(record.damaged);
    ASSERT_EQ(record.entries.size(), paths.size());
#ifdef _WIN32
    const std::u16string here = platform::CurrentFolder() + u"\\";
    const auto absolute = [&](const std::u16string &path) {
        return path.starts_with(u"C:") || path.starts_with(u"/") ? path : here + path;
    };
#else
    const std::u16string here = platform::CurrentFolder() + u"/";
    const auto absolute = [&](const std::u16string &path) { return path.starts_with(u"/") ? path : here + path; };
#endif
    ASSERT_GT(here.size(), 1U);
    for (std::size_t i = 0; i < paths.size(); ++i) {
        EXPECT_EQ(record.entries[i].oldPath, absolute(paths[i].first)) << test::Escaped(paths[i].first);
        EXPECT_EQ(record.entries[i].newPath, absolute(paths[i].second)) << test::Escaped(paths[i].second);
    }
}

TEST_F(JournalTest, OnlyTheNewestJournalsAreKeptButNeverAnUnfinishedOne)
{
    std::vector<std::u16string> made;
    for (int i = 0; i < 25; ++i) {
        auto journal = RunJournal::Begin(journals, 1);
        journal->Intend(0, u"/x", u"/y", std::nullopt);
        journal->CommitPlan(1);
        journal->Done(0);
        // The oldest one is left unfinished, as a crash leaves it.
        if (i > 0)
            journal->End(false);
        made.push_back(journal->Path());
    }
    PruneJournals(journals, 20);
    const std::vector<std::u16string> left = JournalsNewestFirst(journals);
    EXPECT_EQ(left.size(), 21U);
    EXPECT_EQ(left.front(), made.back());
    EXPECT_EQ(left.back(), made.front());
}

// What a run tells after its end (the paths given, the entries left alone)
// leaves the journal settled as before: a finished run is pruned among the
// oldest, a stopped one is kept, and each reads back what it was told; the
// records after the end come last, so that a reader that knows only the
// end has read the whole run before them.
TEST_F(JournalTest, WhatIsToldAfterTheEndKeepsTheRunSettledAndIsReadBack)
{
    const auto run = [&](bool stopped) {
        auto journal = RunJournal::Begin(journals, 2);
        journal->Intend(0, u"/x", u"/y", std::nullopt);
        journal->Intend(1, u"/twin", u"/twin2", std::nullopt);
        journal->CommitPlan(2);
        journal->Done(0);
        journal->Failed(1);
        journal->LeftAlone();
        journal->Given({u"share", u"other folder"});
        journal->End(stopped);
        return journal->Path();
    };
    const std::u16string stopped = run(true);
    std::vector<std::u16string> finished;
    for (int i = 0; i < 3; ++i)
        finished.push_back(run(false));
    for (const std::u16string &path : {stopped, finished.front()}) {
        EXPECT_TRUE(JournalSettled(path));
        const JournalRecord record = ReadJournal(path);
        EXPECT_FALSE(record.damaged);
        EXPECT_TRUE(record.ended);
        EXPECT_EQ(record.leftAlone, 1);
        EXPECT_EQ(record.given, (std::vector<std::u16string>{u"share", u"other folder"}));
        EXPECT_EQ(record.givenCount, 2);
        const std::vector<std::string> lines = test::Lines(test::ReadFile(path));
        ASSERT_GE(lines.size(), 3U);
        EXPECT_NE(lines[lines.size() - 3].find(path == stopped ? " E stopped" : " E finished"), std::string::npos)
            << lines[lines.size() - 3];
    }
    EXPECT_TRUE(ReadJournal(stopped).stopped);
    EXPECT_FALSE(ReadJournal(finished.front()).stopped);
    PruneJournals(journals, 2);
    const std::vector<std::u16string> left = JournalsNewestFirst(journals);
    EXPECT_EQ(left, (std::vector<std::u16string>{finished[2], finished[1], stopped}));
}

// A settled journal of one rename, begun by `by`, `ago` seconds before now
// as its first line says.
std::u16string SettledJournal(const std::u16string &folder, std::string_view by, std::int64_t ago = 0)
{
    auto journal = RunJournal::Begin(folder, 1, by);
    EXPECT_TRUE(journal);
    if (!journal)
        return {};
    journal->Intend(0, u"/x", u"/y", std::nullopt);
    journal->CommitPlan(1);
    journal->Done(0);
    journal->End(false);
    const std::u16string path = journal->Path();
    journal.reset();
    if (ago > 0) {
        // The same journal, begun earlier: its first line says so.
        bool first = true;
        test::RewriteJournal(path, [&](std::string body) {
            if (std::exchange(first, false)) {
                const std::size_t from = body.find(' ', body.find(' ') + 1) + 1;
                const std::size_t to = body.find(' ', from);
                body.replace(from, to - from, std::to_string(std::stoll(body.substr(from, to - from)) - ago));
            }
            return body;
        });
    }
    return path;
}

// Forty runs begun at once, on as many threads, each with a journal of its
// own: every one takes a number of its own, and the numbers follow on.
TEST_F(JournalTest, RunsBegunAtOnceTakeNumbersOfTheirOwn)
{
    constexpr int kRuns = 40;
    std::vector<std::unique_ptr<RunJournal>> begun(kRuns);
    {
        std::atomic<int> ready{0};
        std::vector<std::thread> threads;
        for (int i = 0; i < kRuns; ++i) {
            threads.emplace_back([&, i] {
                ++ready;
                while (ready.load() < kRuns)
                    std::this_thread::yield();
                begun[static_cast<std::size_t>(i)] = RunJournal::Begin(journals, 1, "velmora-cli");
            });
        }
        for (std::thread &thread : threads)
            thread.join();
    }
    std::set<std::uint64_t> numbers;
    for (const auto &journal : begun) {
        ASSERT_TRUE(journal);
        numbers.insert(ReadJournal(journal->Path()).sequence);
    }
    EXPECT_EQ(numbers.size(), static_cast<std::size_t>(kRuns));
    EXPECT_EQ(*numbers.begin(), 1U);
    EXPECT_EQ(*numbers.rbegin(), static_cast<std::uint64_t>(kRuns));
}

#ifndef _WIN32
// Another process asks whether a new journal is held (as a prune or a list
// of runs does) in the instant after the run made it and before the run
// holds it: the run takes another name, and the file it made first is not
// left behind empty.
TEST_F(JournalTest, ARunThatLosesTheRaceForItsNewJournalLeavesNoEmptyFile)
{
    int asked = -1;
    platform::SystemCalls calls = platform::RealSystemCalls();
    calls.openat = [&asked, real = calls.openat](int folder, const char *name, int flags, mode_t mode) {
        const int made = real(folder, name, flags, mode);
        if (made >= 0 && (flags & O_CREAT) != 0 && asked < 0) {
            asked = ::open(name, O_RDONLY | O_CLOEXEC);
            EXPECT_EQ(::flock(asked, LOCK_SH | LOCK_NB), 0);
        }
        return made;
    };
    std::unique_ptr<RunJournal> journal;
    {
        const platform::ScopedSystemCalls seam(calls);
        journal = RunJournal::Begin(journals, 1, "velmora-cli");
    }
    ASSERT_GE(asked, 0) << "no journal was made";
    ::close(asked);
    ASSERT_TRUE(journal);
    EXPECT_EQ(platform::FilesIn(journals, u".vjournal"), std::vector<std::u16string>{journal->Path()});
    EXPECT_EQ(ReadJournal(journal->Path()).sequence, 1U);
}

// A prune in the instant a run has made its new journal and does not hold
// it yet (another program's prune, or a list of runs, at that moment):
// the empty journal is the run's, and stays.
TEST_F(JournalTest, APruneInTheInstantARunMakesItsJournalLeavesIt)
{
    bool pruned = false;
    platform::SystemCalls calls = platform::RealSystemCalls();
    calls.openat = [&, real = calls.openat](int folder, const char *name, int flags, mode_t mode) {
        const int made = real(folder, name, flags, mode);
        if (made >= 0 && (flags & O_CREAT) != 0 && !pruned) {
            pruned = true;
            PruneJournals(journals);
        }
        return made;
    };
    std::unique_ptr<RunJournal> journal;
    {
        const platform::ScopedSystemCalls seam(calls);
        journal = RunJournal::Begin(journals, 1, "velmora-cli");
    }
    ASSERT_TRUE(pruned);
    ASSERT_TRUE(journal);
    EXPECT_EQ(platform::FilesIn(journals, u".vjournal"), std::vector<std::u16string>{journal->Path()});
    EXPECT_EQ(ReadJournal(journal->Path()).sequence, 1U);
}
#endif

// An empty journal nobody holds (its run died before its first line) goes
// with a prune; one its writer holds stays, as does every journal a run
// begun meanwhile is writing: forty runs begun at once, each pruning as
// soon as it has begun, lose none of their journals.
TEST_F(JournalTest, APruneRemovesAnEmptyJournalNobodyHoldsAndNoneARunIsWriting)
{
    const std::u16string left = journals + platform::kHostSeparator + u"run-000000000000001-00000000.vjournal";
    std::ofstream(test::Fs(left)).close();
    const std::u16string heldPath = journals + platform::kHostSeparator + u"run-000000000000002-00000000.vjournal";
    const std::unique_ptr<platform::AppendOnlyFile> held = platform::AppendOnlyFile::Create(heldPath);
    ASSERT_TRUE(held);
    PruneJournals(journals);
    EXPECT_FALSE(platform::FileSize(left).has_value());
    EXPECT_EQ(platform::FileSize(heldPath), 0U);

    constexpr int kRuns = 40;
    std::vector<std::unique_ptr<RunJournal>> begun(kRuns);
    {
        std::atomic<int> ready{0};
        std::vector<std::thread> threads;
        for (int i = 0; i < kRuns; ++i) {
            threads.emplace_back([&, i] {
                ++ready;
                while (ready.load() < kRuns)
                    std::this_thread::yield();
                begun[static_cast<std::size_t>(i)] = RunJournal::Begin(journals, 1, "velmora-cli");
                PruneJournals(journals);
            });
        }
        for (std::thread &thread : threads)
            thread.join();
    }
    std::set<std::uint64_t> numbers;
    for (const auto &journal : begun) {
        ASSERT_TRUE(journal);
        ASSERT_TRUE(platform::FileSize(journal->Path()).has_value()) << test::ToUtf8(journal->Path());
        numbers.insert(ReadJournal(journal->Path()).sequence);
    }
    EXPECT_EQ(numbers.size(), static_cast<std::size_t>(kRuns));
    EXPECT_EQ(platform::FilesIn(journals, u".vjournal").size(), static_cast<std::size_t>(kRuns + 1));
}

// A watch's batches are kept apart from the runs a person started: however
// many batches follow it, a run made by hand is still kept and is still
// the one a bare undo finds, once the batches are undone; the batches
// themselves are kept up to their own number, none older than their age.
TEST_F(JournalTest, AWatchsBatchesNeverPushOutARunAPersonStarted)
{
    const std::u16string byHand = SettledJournal(journals, "velmora-cli");
    std::vector<std::u16string> batches;
    for (int i = 0; i < 25; ++i) {
        batches.push_back(SettledJournal(journals, kWatchWriter));
        PruneJournals(journals);
    }
    const std::vector<std::u16string> left = JournalsNewestFirst(journals);
    ASSERT_EQ(left.size(), kKeptSettledRuns + 1);
    EXPECT_EQ(left.back(), byHand);
    EXPECT_EQ(left.front(), batches.back());
    EXPECT_TRUE(RunsWereRemoved(journals));

    // A batch older than a watch's batches are kept for goes, however few
    // there are; a person's run of the same age stays.
    TempDir other;
    const std::u16string old = SettledJournal(other.Path(), kWatchWriter, kWatchRunAge.count() + 3600);
    const std::u16string oldByHand = SettledJournal(other.Path(), "velmora", kWatchRunAge.count() + 3600);
    const std::u16string young = SettledJournal(other.Path(), kWatchWriter);
    PruneJournals(other.Path());
    EXPECT_EQ(JournalsNewestFirst(other.Path()), (std::vector<std::u16string>{young, oldByHand}));
}

// The runs as listed, and the one a bare undo takes: after the newest run
// was undone, the one before it; a run cut off is listed as such; nothing
// is said to be removed where nothing was, whatever gaps the numbers have.
TEST_F(JournalTest, TheHistoryListsTheRunsAndTheNewestThatCanStillBeUndone)
{
    for (const char *name : {"one", "two", "three"})
        dir.MakeFile(kDecomposed + test::U16(name), name);
    std::vector<std::u16string> runs;
    for (const char *name : {"one", "two"}) {
        list.Clear();
        list.Add(TRenameFile::Chosen(dir / (kDecomposed + test::U16(name))));
        runs.push_back(RunJournaled());
    }
    // A run that renamed nothing, begun before the last one and ended after it: a gap in the numbers.
    auto nothing = RunJournal::Begin(journals, 1);
    ASSERT_TRUE(nothing);
    list.Clear();
    list.Add(TRenameFile::Chosen(dir / (kDecomposed + u"three")));
    runs.push_back(RunJournaled());
    nothing->End(false);
    nothing.reset();

    std::vector<KeptRun> kept = KeptRuns(journals);
    ASSERT_EQ(kept.size(), 3U);
    EXPECT_EQ(kept[0].id, 4U);
    EXPECT_EQ(kept[2].id, 1U);
    EXPECT_EQ(kept[0].path, runs[2]);
    EXPECT_EQ(kept[0].renamed, 1);
    EXPECT_EQ(kept[0].state, KeptRun::State::Finished);
    EXPECT_EQ(StateName(kept[0].state), "finished");
    EXPECT_TRUE(kept[0].undoable);
    EXPECT_EQ(kept[0].roots, std::vector<std::u16string>{dir.Path()});
    EXPECT_FALSE(RunsWereRemoved(journals));

    for (std::size_t undone = 0; undone < 3; ++undone) {
        const UndoChoice choice = NewestUndoableRun(journals);
        ASSERT_TRUE(choice.run) << undone;
        EXPECT_EQ(choice.run->path, runs[2 - undone]);
        EXPECT_FALSE(choice.stillGoing);
        const std::vector<RecoveryOutcome> outcomes = UndoRun(*choice.run, noStop);
        ASSERT_EQ(outcomes.size(), 1U);
        EXPECT_TRUE(outcomes[0].moved);
    }
    EXPECT_FALSE(NewestUndoableRun(journals).run);
    kept = KeptRuns(journals);
    ASSERT_EQ(kept.size(), 3U);
    for (const KeptRun &run : kept) {
        EXPECT_EQ(run.state, KeptRun::State::Undone);
        EXPECT_FALSE(run.undoable);
    }
    for (const char *name : {"one", "two", "three"})
        EXPECT_EQ(test::ReadFile(dir / (kDecomposed + test::U16(name))), name);

    // A run going (its journal held) ends the search: nothing older goes back before it.
    auto going = RunJournal::Begin(journals, 1);
    ASSERT_TRUE(going);
    going->Intend(0, u"/x", u"/y", std::nullopt);
    going->CommitPlan(1);
    const UndoChoice held = NewestUndoableRun(journals);
    EXPECT_FALSE(held.run);
    ASSERT_TRUE(held.stillGoing);
    EXPECT_EQ(held.stillGoing->path, going->Path());
    EXPECT_EQ(KeptRuns(journals).front().state, KeptRun::State::Running);
}

// How many names in the folder are still decomposed.
int StillDecomposed(const std::u16string &folder)
{
    int count = 0;
    for (const std::u16string &name : Names(folder))
        count += name.starts_with(kDecomposed) ? 1 : 0;
    return count;
}

// A run stopped part way, then the same again over what it left, which
// finishes the rest: the undo of the stopped run takes back only what that
// run renamed, never what the later one did; the later one's undo the rest.
TEST_F(JournalTest, TheUndoOfAStoppedRunTakesBackOnlyItsOwnPart)
{
    constexpr int kFiles = 3000;
    const std::u16string folder = dir.MakeDir(u"share");
    for (int i = 0; i < kFiles; ++i)
        dir.MakeFile(u"share/" + kDecomposed + test::U16(std::to_string(i)), std::to_string(i));
    for (const std::u16string &name : Names(folder))
        list.Add(TRenameFile::Chosen(folder + u"/" + name));
    auto first = RunJournal::Begin(journals, list.Count());
    ASSERT_TRUE(first);
    const RunSummary stopped = test::RunStoppedAfter(list, 100, first.get());
    const std::u16string firstPath = first->Path();
    first.reset();
    ASSERT_TRUE(stopped.stopped);
    ASSERT_GT(stopped.notReached, 0);
    const int left = StillDecomposed(folder);
    ASSERT_EQ(left, kFiles - stopped.renamed);

    list.Clear();
    for (const std::u16string &name : Names(folder)) {
        if (name.starts_with(kDecomposed))
            list.Add(TRenameFile::Chosen(folder + u"/" + name));
    }
    const std::u16string secondPath = RunJournaled();
    ASSERT_EQ(StillDecomposed(folder), 0);

    const std::vector<RecoveryOutcome> undone = UndoRun(ReadJournal(firstPath), noStop);
    EXPECT_EQ(static_cast<int>(undone.size()), stopped.renamed);
    EXPECT_TRUE(std::all_of(undone.begin(), undone.end(), [](const auto &outcome) { return outcome.moved; }));
    EXPECT_EQ(StillDecomposed(folder), stopped.renamed);
    EXPECT_TRUE(ReadJournal(firstPath).resolved);

    EXPECT_EQ(static_cast<int>(UndoRun(ReadJournal(secondPath), noStop).size()), left);
    EXPECT_EQ(StillDecomposed(folder), kFiles);
    for (int i = 0; i < kFiles; i += 97)
        EXPECT_EQ(test::ReadFile(folder + u"/" + kDecomposed + test::U16(std::to_string(i))), std::to_string(i));
}

// A run cut off with one entry renamed and another not reached, both in a
// folder that is renamed by hand afterwards: the undo finds the renamed
// entry where its folder is now and gives it its old name there; the finish
// of the same run renames the one it had not reached, there too. A folder
// moved out of the run's reach leaves its entries named, the run open.
TEST_F(JournalTest, AnUndoOrAFinishFindsTheEntriesOfAFolderRenamedSince)
{
    const std::u16string sep(1, platform::kHostSeparator);
    for (const bool undo : {true, false}) {
        SCOPED_TRACE(undo ? "undone" : "finished");
        const std::u16string place = dir.MakeDir(undo ? u"undo" : u"finish");
        const std::u16string folder = dir.MakeDir((undo ? u"undo" : u"finish") + sep + u"tree" + sep + u"inner");
        const std::u16string moved = folder + sep + kDecomposed + u"-moved";
        const std::u16string left = folder + sep + kDecomposed + u"-left";
        dir.MakeFile((undo ? u"undo" : u"finish") + sep + u"tree" + sep + u"inner" + sep + kDecomposed + u"-moved",
                     "moved");
        dir.MakeFile((undo ? u"undo" : u"finish") + sep + u"tree" + sep + u"inner" + sep + kDecomposed + u"-left",
                     "left");
        const auto composed = [&](const std::u16string &path) {
            const std::size_t at = path.rfind(kDecomposed);
            return path.substr(0, at) + kComposed + path.substr(at + kDecomposed.size());
        };
        std::u16string path;
        {
            auto journal = RunJournal::Begin(journals, 2);
            ASSERT_TRUE(journal);
            journal->Intend(0, moved, composed(moved), platform::IdentityOf(moved));
            journal->Intend(1, left, composed(left), platform::IdentityOf(left));
            ASSERT_TRUE(journal->CommitPlan(2));
            std::filesystem::rename(test::Fs(moved), test::Fs(composed(moved)));
            path = journal->Path();
        }  // cut off: no outcome, no end
        const std::u16string now = place + sep + u"tree" + sep + u"inner-renamed";
        std::filesystem::rename(test::Fs(folder), test::Fs(now));
        const std::vector<RecoveryOutcome> outcomes =
            undo ? UndoRun(ReadJournal(path), noStop) : FinishRun(ReadJournal(path), noStop);
        ASSERT_EQ(outcomes.size(), 1U);
        EXPECT_TRUE(outcomes[0].moved) << test::ToUtf8(outcomes[0].from);
        const std::u16string name = undo ? kDecomposed + u"-moved" : kComposed + u"-left";
        EXPECT_EQ(outcomes[0].to, now + sep + name);
        EXPECT_EQ(ReadFile(now + sep + name), undo ? "moved" : "left");
        EXPECT_EQ(Names(now), undo ? (std::vector<std::u16string>{kDecomposed + u"-left", kDecomposed + u"-moved"})
                                   : (std::vector<std::u16string>{kComposed + u"-left", kComposed + u"-moved"}));
        EXPECT_TRUE(ReadJournal(path).resolved);
    }

    // Moved out of the tree: not looked for above the folder that holds the
    // run's highest folder; named, and the run stays open.
    const std::u16string folder = dir.MakeDir(u"away" + sep + u"tree" + sep + u"inner");
    const std::u16string file = dir.MakeFile(u"away" + sep + u"tree" + sep + u"inner" + sep + kDecomposed, "x");
    const std::u16string renamed = folder + sep + kComposed;
    std::u16string path;
    {
        auto journal = RunJournal::Begin(journals, 1);
        ASSERT_TRUE(journal);
        journal->Intend(0, file, renamed, platform::IdentityOf(file));
        ASSERT_TRUE(journal->CommitPlan(1));
        std::filesystem::rename(test::Fs(file), test::Fs(renamed));
        path = journal->Path();
    }
    const std::u16string elsewhere = dir.MakeDir(u"elsewhere") + sep + u"inner";
    std::filesystem::rename(test::Fs(folder), test::Fs(elsewhere));
    const std::vector<RecoveryOutcome> outcomes = UndoRun(ReadJournal(path), noStop);
    ASSERT_EQ(outcomes.size(), 1U);
    EXPECT_TRUE(outcomes[0].failed);
    EXPECT_EQ(outcomes[0].from, renamed);
    EXPECT_EQ(Names(elsewhere), std::vector<std::u16string>{kComposed});
    EXPECT_TRUE(ReadJournal(path).Unfinished());
}

// A run cut off (killed: the records of its last renames lost with it),
// then a run over the names it left: the undo of the cut-off run takes back
// what it renamed, those whose records were lost too, found on the disk,
// and nothing the later run planned and renamed.
TEST_F(JournalTest, TheUndoOfACutOffRunLeavesWhatALaterRunRenamed)
{
    constexpr int kFiles = 40;
    constexpr int kMoved = 15;
    constexpr int kRecorded = 10;
    const std::u16string folder = dir.MakeDir(u"share");
    std::vector<std::u16string> olds;
    for (int i = 0; i < kFiles; ++i)
        olds.push_back(dir.MakeFile(u"share/" + kDecomposed + test::U16(std::to_string(i)), std::to_string(i)));
    const auto renamed = [&](int i) { return folder + u"/" + kComposed + test::U16(std::to_string(i)); };
    auto cut = RunJournal::Begin(journals, kFiles);
    ASSERT_TRUE(cut);
    for (int i = 0; i < kFiles; ++i)
        cut->Intend(i, olds[static_cast<std::size_t>(i)], renamed(i), platform::IdentityOf(olds[static_cast<std::size_t>(i)]));
    ASSERT_TRUE(cut->CommitPlan(kFiles));
    for (int i = 0; i < kMoved; ++i) {
        std::filesystem::rename(test::Fs(olds[static_cast<std::size_t>(i)]), test::Fs(renamed(i)));
        if (i < kRecorded)
            cut->Done(i);
    }
    const std::u16string cutPath = cut->Path();
    cut.reset();  // no end: as a kill leaves it
    ASSERT_TRUE(ReadJournal(cutPath).Unfinished());

    for (int i = kMoved; i < kFiles; ++i)
        list.Add(TRenameFile::Chosen(olds[static_cast<std::size_t>(i)]));
    RunJournaled();
    ASSERT_EQ(StillDecomposed(folder), 0);

    const std::vector<RecoveryOutcome> undone = UndoRun(ReadJournal(cutPath), noStop);
    EXPECT_EQ(undone.size(), static_cast<std::size_t>(kMoved));
    EXPECT_TRUE(std::all_of(undone.begin(), undone.end(), [](const auto &outcome) { return outcome.moved; }));
    for (int i = 0; i < kFiles; ++i) {
        const std::u16string &now = i < kMoved ? olds[static_cast<std::size_t>(i)] : renamed(i);
        EXPECT_EQ(test::ReadFile(now), std::to_string(i)) << i;
    }
    EXPECT_TRUE(ReadJournal(cutPath).resolved);
}

} // namespace
} // namespace velmora
