// velmora-cli killed (SIGKILL, not a polite stop) at random moments of runs
// of 10,000 names, then the run undone or finished from its journal: every
// file ends under its old name (or its new one) with its content, nothing is
// left under a name of ours, and nothing else in the folder is touched. On a
// tmpfs and on a bindfs mount, where the moves go through names of ours.

#include "app/cli/CliRun.h"
#include "model/Journal.h"
#include "platform/FileOperations.h"
#include "platform/FileSystemEncoding.h"
#include "platform/JournalFiles.h"
#include "platform/posix/SystemCalls.h"
#include "support/CliFixture.h"
#include "support/Entries.h"
#include "support/ExFatMount.h"
#include "support/FuseMount.h"
#include "support/JournalLines.h"
#include "support/Messages.h"
#include "support/Program.h"
#include "support/TempDir.h"
#include "support/Utf.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string_view>
#include <thread>

namespace velmora {
namespace {

using test::kComposed;
using test::kDecomposed;

constexpr int kFiles = 10000;

std::string Content(int i)
{
    return "file " + std::to_string(i);
}

// Starts velmora-cli with `arguments`; its process id.
pid_t Start(const std::vector<std::string> &arguments)
{
    const pid_t child = ::fork();
    if (child == 0) {
        std::vector<char *> argv{const_cast<char *>(VELMORA_CLI)};
        for (const std::string &argument : arguments)
            argv.push_back(const_cast<char *>(argument.c_str()));
        argv.push_back(nullptr);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        ::execv(VELMORA_CLI, argv.data());
        ::_exit(127);
    }
    return child;
}

int Wait(pid_t child)
{
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The journals of these runs are the test's own.
class Recovery : public test::CliTest {
protected:
    // 10,000 decomposed files in `folder/tree` (a few in sub-folders, the
    // folders decomposed too), an NFC file beside them and a decomposed one
    // outside the tree.
    void Fill(const std::string &folder)
    {
        const std::string d = test::ToUtf8(kDecomposed);
        std::filesystem::create_directories(folder + "/tree/sub" + d);
        for (int i = 0; i < kFiles; ++i) {
            const std::string place = i % 10 == 0 ? "/tree/sub" + d + "/" : "/tree/";
            std::ofstream(folder + place + d + std::to_string(i)) << Content(i);
        }
        std::ofstream(folder + "/tree/plain.txt") << "plain";
        std::ofstream(folder + "/outside" + d) << "outside";
    }

    // Every file under its old name (or, `finished`, its new one) with its
    // content; nothing of ours; the rest untouched.
    void Check(const std::string &folder, bool finished)
    {
        const std::string d = test::ToUtf8(finished ? kComposed : kDecomposed);
        int found = 0;
        for (const auto &item : std::filesystem::recursive_directory_iterator(folder + "/tree")) {
            const std::string name = item.path().filename().string();
            ASSERT_EQ(name.rfind(".velmora-", 0), std::string::npos) << "left under a name of ours: " << name;
            found += item.is_regular_file() ? 1 : 0;
        }
        EXPECT_EQ(found, kFiles + 1);
        for (int i = 0; i < kFiles; i += 7) {
            const std::string place = i % 10 == 0 ? "/tree/sub" + d + "/" : "/tree/";
            std::ifstream in(folder + place + d + std::to_string(i));
            std::string content;
            std::getline(in, content);
            ASSERT_EQ(content, Content(i)) << place << i;
        }
        std::ifstream plain(folder + "/tree/plain.txt");
        std::string text;
        std::getline(plain, text);
        EXPECT_EQ(text, "plain");
        EXPECT_TRUE(std::filesystem::exists(folder + "/outside" + test::ToUtf8(kDecomposed)));
    }

    // Runs, kills at a random moment, then undoes (even rounds) or finishes.
    void KillAndRecover(const std::string &folder, int round, int longestMs)
    {
        std::mt19937 random(static_cast<unsigned>(std::random_device{}()));
        const int after = std::uniform_int_distribution<int>(1, longestMs)(random);
        const pid_t run = Start({"-r", folder + "/tree"});
        std::this_thread::sleep_for(std::chrono::milliseconds(after));
        ::kill(run, SIGKILL);
        Wait(run);
        const bool undo = round % 2 == 0;
        const int status = Wait(Start({undo ? "--undo" : "--finish"}));
        // A run that ended before the kill has nothing to finish.
        if (!undo && status != 0)
            Wait(Start({"-r", folder + "/tree"}));
        SCOPED_TRACE("killed after " + std::to_string(after) + " ms, then " + (undo ? "undone" : "finished"));
        Check(folder, !undo);
    }
};

TEST_F(Recovery, AKilledRunIsUndoneOrFinishedOnTmpfs)
{
    const std::string folder = test::ToUtf8(dir.MakeDir(u"tmpfs"));
    if (::geteuid() != 0 || ::mount("velmora-test", folder.c_str(), "tmpfs", 0, "size=256m") != 0)
        GTEST_SKIP() << "no tmpfs mount here (needs root)";
    const std::unique_ptr<void, void (*)(void *)> unmount(const_cast<char *>(folder.c_str()), [](void *path) {
        ::umount2(static_cast<const char *>(path), MNT_DETACH);
    });
    for (int round = 0; round < 4; ++round) {
        std::filesystem::remove_all(folder + "/tree");
        std::filesystem::remove_all(folder + "/outside" + test::ToUtf8(kDecomposed));
        Fill(folder);
        KillAndRecover(folder, round, 400);
        if (HasFatalFailure())
            return;
    }
}

TEST_F(Recovery, AKilledRunIsUndoneOrFinishedOnBindfs)
{
    dir.MakeDir(u"backing");
    dir.MakeDir(u"mnt");
    test::FuseMount mount(dir / u"backing", dir / u"mnt");
    if (!mount.Mounted())
        GTEST_SKIP() << "no FUSE mount here: " << mount.Why();
    const std::string folder = test::ToUtf8(dir / u"mnt");
    for (int round = 0; round < 2; ++round) {
        std::filesystem::remove_all(folder + "/tree");
        std::filesystem::remove_all(folder + "/outside" + test::ToUtf8(kDecomposed));
        Fill(folder);
        KillAndRecover(folder, round, 3000);
        if (HasFatalFailure())
            return;
    }
}

// On bindfs a file moves by links through a name of ours. The run is
// killed just after the file took its new name, its temporary second link
// still beside it (the journal holds the plan and the claims, no outcome);
// then the file is written to. --undo puts it back under its old name with
// what was written, --finish leaves it under its new one; either way the
// name of ours goes, the run is settled, and nothing else is touched.
TEST_F(Recovery, ARunKilledAfterTheNewNameThenWrittenToIsUndoneOrFinishedOnBindfs)
{
    dir.MakeDir(u"backing");
    dir.MakeDir(u"mnt");
    test::FuseMount mount(dir / u"backing", dir / u"mnt");
    if (!mount.Mounted())
        GTEST_SKIP() << "no FUSE mount here: " << mount.Why();
    for (const bool undo : {true, false}) {
        SCOPED_TRACE(undo ? "--undo" : "--finish");
        const std::u16string folder = dir.MakeDir(undo ? u"mnt/undo" : u"mnt/finish");
        const std::u16string old = dir.MakeFile((undo ? u"mnt/undo/" : u"mnt/finish/") + kDecomposed, "before ");
        const std::u16string renamed = folder + u"/" + kComposed;
        const std::u16string own = folder + u"/.velmora-0123456789abcdef.tmp";
        const std::string oldBytes = platform::ToFileSystemPath(old);
        const std::string ownBytes = platform::ToFileSystemPath(own);
        {
            const std::optional<std::u16string> journals = platform::JournalFolder();
            ASSERT_TRUE(journals);
            auto journal = RunJournal::Begin(*journals, 1, "velmora-cli");
            ASSERT_TRUE(journal);
            journal->Intend(0, old, renamed, platform::IdentityOf(old));
            ASSERT_TRUE(journal->CommitPlan(1));
            // The steps of the move, as the run takes them, up to its new name.
            ASSERT_TRUE(journal->Claimed(0, own, platform::ObjectIdentity{}));
            ::close(::open(ownBytes.c_str(), O_CREAT | O_EXCL | O_WRONLY, 0600));
            ASSERT_TRUE(journal->Claimed(0, own, platform::IdentityOf(own)->object));
            ASSERT_EQ(::rename(oldBytes.c_str(), ownBytes.c_str()), 0);
            ASSERT_EQ(::link(ownBytes.c_str(), platform::ToFileSystemPath(renamed).c_str()), 0);
        }  // killed here: the journal has neither the outcome nor an end
        std::ofstream(test::Fs(renamed), std::ios::app) << "and after";

        const test::ProgramRun told = Run({undo ? u"--undo" : u"--finish"});
        EXPECT_EQ(told.status, 0) << told.out << told.err;
        EXPECT_EQ(test::Names(folder), std::vector<std::u16string>{undo ? kDecomposed : kComposed}) << told.out;
        EXPECT_EQ(test::ReadFile(undo ? old : renamed), "before and after");
        EXPECT_TRUE(told.err.empty()) << told.err;
        // Settled: nothing is told of it at the next start, and nothing more to undo or finish.
        const test::ProgramRun next = Run({u"--finish"});
        EXPECT_EQ(next.status, 1) << next.out;
        EXPECT_EQ(test::Names(folder), std::vector<std::u16string>{undo ? kDecomposed : kComposed});
        if (undo) {
            // Undone, the run cannot be undone twice.
            EXPECT_EQ(Run({u"--undo"}).status, 1);
        }
    }
}

// The same, where the journal cannot say which mount its object numbers
// were read on (a system that does not tell one mount from the next): the
// file written to since cannot be confirmed as the run's. --undo and
// --finish name it and leave it, and the run stays open to be tried again;
// the second link of ours beside it goes, for the file keeps its own name.
TEST_F(Recovery, AnEntryThatCannotBeConfirmedIsNamedAndTheRunStaysOpenOnBindfs)
{
    dir.MakeDir(u"backing");
    dir.MakeDir(u"mnt");
    test::FuseMount mount(dir / u"backing", dir / u"mnt");
    if (!mount.Mounted())
        GTEST_SKIP() << "no FUSE mount here: " << mount.Why();
    const std::u16string folder = dir.MakeDir(u"mnt/run");
    const std::u16string old = dir.MakeFile(u"mnt/run/" + kDecomposed, "before ");
    const std::u16string renamed = folder + u"/" + kComposed;
    const std::u16string own = folder + u"/.velmora-0123456789abcdef.tmp";
    const std::string ownBytes = platform::ToFileSystemPath(own);
    std::u16string journalPath;
    {
        const std::optional<std::u16string> journals = platform::JournalFolder();
        ASSERT_TRUE(journals);
        auto journal = RunJournal::Begin(*journals, 1, "velmora-cli");
        ASSERT_TRUE(journal);
        journal->Intend(0, old, renamed, platform::IdentityOf(old));
        ASSERT_TRUE(journal->CommitPlan(1));
        ASSERT_TRUE(journal->Claimed(0, own, platform::ObjectIdentity{}));
        ::close(::open(ownBytes.c_str(), O_CREAT | O_EXCL | O_WRONLY, 0600));
        ASSERT_TRUE(journal->Claimed(0, own, platform::IdentityOf(own)->object));
        ASSERT_EQ(::rename(platform::ToFileSystemPath(old).c_str(), ownBytes.c_str()), 0);
        ASSERT_EQ(::link(ownBytes.c_str(), platform::ToFileSystemPath(renamed).c_str()), 0);
        journalPath = journal->Path();
    }
    bool hadMount = false;
    test::RewriteJournal(journalPath, [&](std::string body) {
        if (body.rfind("I ", 0) == 0) {
            const std::size_t at = body.find('@');
            if (at != std::string::npos) {
                hadMount = true;
                body.erase(at, body.find(' ', at) - at);
            }
        }
        return body;
    });
    ASSERT_TRUE(hadMount) << "the run recorded no mount to leave out";
    std::ofstream(test::Fs(renamed), std::ios::app) << "and after";

    for (const char16_t *command : {u"--undo", u"--finish", u"--undo"}) {
        const test::ProgramRun told = Run({command});
        EXPECT_EQ(told.status, 1) << told.out << told.err;
        EXPECT_NE((told.out + told.err).find(test::ToUtf8(renamed)), std::string::npos) << told.out << told.err;
        EXPECT_EQ(test::Names(folder), std::vector<std::u16string>{kComposed}) << told.out << told.err;
        EXPECT_EQ(test::ReadFile(renamed), "before and after");
    }
    const test::ProgramRun listed = Run({u"--list-runs", u"--json"});
    EXPECT_NE(listed.out.find("\"state\":\"cut_off\""), std::string::npos) << listed.out;
}

// Output nobody reads: the killed run's words are not what is tested.
class NoOutput final : public cli::CliOutput {
public:
    void Line(const std::string &) override {}
    void Bytes(const std::string &) override {}
    void ErrorLine(const std::string &) override {}
    bool ShowsProgress() const override { return false; }
    void Progress(const std::string &) override {}
    void EndProgress() override {}
};

// `velmora-cli -r tree` run in a process of its own, with the system calls
// `seam` makes of the real ones, and killed (SIGKILL) once one of them has
// called the `hold` it is given: that call says so on a pipe and never
// returns, nor does any other that calls it. The run's journal then holds
// what was recorded up to there. False when the run ended first.
using Hold = std::function<void()>;
testing::AssertionResult KillWhereHeld(const std::u16string &tree,
                                       const std::function<platform::SystemCalls(Hold)> &seam)
{
    int told[2];
    if (::pipe(told) != 0)
        return testing::AssertionFailure() << "no pipe";
    const pid_t child = ::fork();
    if (child < 0)
        return testing::AssertionFailure() << "no fork";
    if (child == 0) {
        ::close(told[0]);
        std::atomic<bool> said{false};
        const Hold hold = [&said, fd = told[1]] {
            if (!said.exchange(true))
                (void)!::write(fd, "k", 1);
            for (;;)
                ::pause();
        };
        const platform::ScopedSystemCalls held(seam(hold));
        NoOutput output;
        const test::SpellingCatalogue texts;
        const std::atomic<bool> interrupted{false};
        cli::RunCommandLine({u"-r", tree}, output, texts, interrupted, u"test");
        ::_exit(3);  // the run came to its end: it was not cut off
    }
    ::close(told[1]);
    char byte = 0;
    const bool reached = ::read(told[0], &byte, 1) == 1;
    ::close(told[0]);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!reached || !WIFSIGNALED(status))
        return testing::AssertionFailure() << "the run ended before it was held";
    return testing::AssertionSuccess();
}

// Killed once `renames` entries have taken their new names: each rename
// after that is held.
void KillAfterRenames(const std::u16string &tree, int renames)
{
    auto done = std::make_shared<std::atomic<int>>(0);
    ASSERT_TRUE(KillWhereHeld(tree, [&](Hold hold) {
        platform::SystemCalls calls = platform::RealSystemCalls();
        calls.renameat2 = [real = calls.renameat2, done, renames, hold](int fromFolder, const char *from,
                                                                       int toFolder, const char *to, unsigned flags) {
            const bool own = std::string_view(to).starts_with(".velmora-");
            if (!own && done->load() >= renames)
                hold();
            const int result = real(fromFolder, from, toFolder, to, flags);
            if (result == 0 && !own)
                done->fetch_add(1);
            return result;
        };
        return calls;
    })) << "the run ended before " << renames << " renames";
}

// A run killed, then a later run renames the folder that holds some of the
// entries the killed run renamed: an undo of the killed run finds each by
// the identity it recorded, where its folder is now, and takes its name
// back there (the folder keeps the name the later run gave it). Where the
// folder went out of the run's reach, each such entry is named and the run
// stays open.
TEST_F(Recovery, AnEntryBelowAFolderRenamedSinceIsFoundOrNamedOnTmpfs)
{
    const std::string mounted = test::ToUtf8(dir.MakeDir(u"tmpfs"));
    if (::geteuid() != 0 || ::mount("velmora-test", mounted.c_str(), "tmpfs", 0, "size=64m") != 0)
        GTEST_SKIP() << "no tmpfs mount here (needs root)";
    const std::unique_ptr<void, void (*)(void *)> unmount(const_cast<char *>(mounted.c_str()), [](void *path) {
        ::umount2(static_cast<const char *>(path), MNT_DETACH);
    });
    constexpr int kHeld = 200;
    constexpr int kRenamed = 20;
    for (const bool outOfReach : {false, true}) {
        SCOPED_TRACE(outOfReach ? "the folder moved out of reach" : "the folder renamed by a later run");
        const std::u16string place = test::U16(mounted) + (outOfReach ? u"/away" : u"/above");
        const std::u16string tree = place + u"/tree";
        const std::u16string folder = tree + u"/" + kDecomposed;
        std::filesystem::create_directories(test::Fs(folder));
        for (int i = 0; i < kHeld; ++i)
            std::ofstream(test::Fs(folder + u"/" + kDecomposed + test::U16(std::to_string(i)))) << Content(i);
        std::ofstream(test::Fs(folder + u"/plain.txt")) << "plain";

        KillAfterRenames(tree, kRenamed);
        if (HasFatalFailure())
            return;
        const std::vector<std::u16string> journals = JournalsNewestFirst(*platform::JournalFolder(false));
        ASSERT_FALSE(journals.empty());
        const JournalRecord killed = ReadJournal(journals.front());
        ASSERT_TRUE(killed.Unfinished());
        const std::u16string killedRun = u"--undo=" + test::U16(std::to_string(killed.sequence));
        std::u16string now = tree + u"/" + kComposed;
        if (outOfReach) {
            now = place + u"/elsewhere";
            std::filesystem::rename(test::Fs(folder), test::Fs(now));
        } else {
            const test::ProgramRun later = Run({folder});
            ASSERT_EQ(later.status, 0) << later.out << later.err;
            ASSERT_EQ(test::Names(tree), std::vector<std::u16string>{kComposed});
        }
        int renamed = 0;
        for (const std::u16string &name : test::Names(now))
            renamed += name.starts_with(kComposed) ? 1 : 0;
        ASSERT_GE(renamed, kRenamed);
        ASSERT_LT(renamed, kHeld);

        const test::ProgramRun undo = Run({killedRun});
        const std::vector<std::u16string> names = test::Names(now);
        EXPECT_EQ(names.size(), static_cast<std::size_t>(kHeld + 1));
        if (outOfReach) {
            // Named, each of them, and left; the run is still there to be tried again.
            EXPECT_EQ(undo.status, 1) << undo.out << undo.err;
            int named = 0;
            for (const std::string &line : test::Lines(undo.out + undo.err))
                named += line.find(test::ToUtf8(folder + u"/" + kComposed)) != std::string::npos ? 1 : 0;
            // Those it renamed, and those it had not reached: which are which
            // cannot be told once their folder is gone.
            EXPECT_EQ(named, kHeld) << undo.out << undo.err;
            int stillRenamed = 0;
            for (const std::u16string &name : names)
                stillRenamed += name.starts_with(kComposed) ? 1 : 0;
            EXPECT_EQ(stillRenamed, renamed);
            EXPECT_TRUE(ReadJournal(journals.front()).Unfinished());
        } else {
            EXPECT_EQ(undo.status, 0) << undo.out << undo.err;
            for (int i = 0; i < kHeld; ++i) {
                const std::u16string old = now + u"/" + kDecomposed + test::U16(std::to_string(i));
                ASSERT_EQ(test::ReadFile(old), Content(i)) << test::ToUtf8(old) << '\n' << undo.out << undo.err;
            }
            EXPECT_EQ(test::ReadFile(now + u"/plain.txt"), "plain");
            // The folder keeps the later run's name: that run is not undone.
            EXPECT_EQ(test::Names(tree), std::vector<std::u16string>{kComposed});
            EXPECT_FALSE(ReadJournal(journals.front()).Undoable());
        }
    }
}

// Where a run on exFAT (through FUSE: no no-replace rename, no links) was
// killed as it moved an entry: just after it made the empty file or folder
// that claims the entry's new name, after it gave that claim its mark (the
// time of last change it is known by), or once it had recorded the claim
// and was about to move onto it (then the stick taken out and put back as
// well: the object numbers are handed out anew).
enum class KilledAt { Made, Marked, Recorded, RecordedThenRemounted };

std::string Told(KilledAt at)
{
    switch (at) {
    case KilledAt::Made: return "killed once the claim was made";
    case KilledAt::Marked: return "killed once the claim had its mark";
    case KilledAt::Recorded: return "killed once the claim was recorded";
    case KilledAt::RecordedThenRemounted: return "killed once the claim was recorded, then remounted";
    }
    return {};
}

// The calls of a run held at `at` in the move onto the claim of `name`.
platform::SystemCalls HeldAtTheClaim(KilledAt at, const std::string &name, bool folder, const Hold &hold)
{
    platform::SystemCalls calls = platform::RealSystemCalls();
    auto claim = std::make_shared<std::atomic<int>>(-1);  // the claim as it is marked
    const bool heldOnceMade = at == KilledAt::Made;
    calls.openat = [real = calls.openat, name, folder, claim, heldOnceMade, hold](int in, const char *opened,
                                                                                  int flags, mode_t mode) {
        const int fd = real(in, opened, flags, mode);
        if (fd >= 0 && name == opened && (flags & (folder ? O_DIRECTORY : O_CREAT)) != 0) {
            claim->store(fd);
            if (!folder && heldOnceMade)
                hold();
        }
        return fd;
    };
    calls.mkdirat = [real = calls.mkdirat, name, folder, heldOnceMade, hold](int in, const char *created,
                                                                             mode_t mode) {
        const int result = real(in, created, mode);
        if (result == 0 && folder && name == created && heldOnceMade)
            hold();
        return result;
    };
    calls.futimens = [real = calls.futimens, claim, at, hold](int fd, const struct timespec times[2]) {
        const int result = real(fd, times);
        if (fd == claim->load() && at == KilledAt::Marked)
            hold();
        return result;
    };
    calls.renameat2 = [real = calls.renameat2, name, at, hold](int fromFolder, const char *from, int toFolder,
                                                             const char *to, unsigned flags) {
        if (name == to && flags == 0 && (at == KilledAt::Recorded || at == KilledAt::RecordedThenRemounted))
            hold();
        return real(fromFolder, from, toFolder, to, flags);
    };
    return calls;
}

// A run on exFAT killed at each of those moments, for a file and for a
// folder (it holds an entry of the run, by which it is confirmed once the
// stick was put back), then undone or finished by velmora-cli: what carries the mark or
// was recorded is removed with the claim and everything goes back (or is
// finished), exit 0. A claim the run was killed just after making, before
// it had its mark, cannot be told from an empty file another program put
// there: it is named and left, the entry under its old name, exit 1; the
// other entries go back or are finished all the same.
TEST_F(Recovery, AClaimLeftByARunKilledOnExFatGoesWithTheUndoOrFinishOrIsNamed)
{
    dir.MakeDir(u"mnt");
    test::ExFatMount mount(dir / u"stick.img", dir / u"mnt");
    if (!mount.Mounted())
        GTEST_SKIP() << "no exFAT mount here: " << mount.Why();
    int round = 0;
    for (const bool folder : {false, true}) {
        for (const KilledAt at : {KilledAt::Made, KilledAt::Marked, KilledAt::Recorded,
                                  KilledAt::RecordedThenRemounted}) {
            for (const bool undo : {true, false}) {
                SCOPED_TRACE(std::string(folder ? "a folder, " : "a file, ") + Told(at) + (undo ? ", undone" : ", finished"));
                ::setenv("XDG_STATE_HOME", test::ToUtf8(dir.MakeDir(u"state" + test::U16(std::to_string(++round)))).c_str(), 1);
                const std::u16string tree = dir / u"mnt/tree";
                std::filesystem::remove_all(test::Fs(tree));
                dir.MakeFile(u"mnt/tree/a" + kDecomposed, "a");
                dir.MakeFile(u"mnt/tree/b" + kDecomposed, "b");
                dir.MakeFile(u"mnt/tree/c" + kDecomposed, "c");
                dir.MakeFile(u"mnt/tree/d" + kDecomposed + u"/i" + kDecomposed, "inner");
                const std::u16string held = (folder ? u"d" : u"b") + kComposed;
                const std::u16string claim = tree + u"/" + held;
                ASSERT_TRUE(KillWhereHeld(tree, [&](Hold hold) {
                    return HeldAtTheClaim(at, platform::ToFileSystemPath(held), folder, hold);
                }));
                ASSERT_TRUE(test::Exists(claim)) << "the claim was not made";
                if (at == KilledAt::RecordedThenRemounted) {
                    ASSERT_TRUE(mount.Remount());
                }

                const test::ProgramRun told = test::RunProgram(test::U16(VELMORA_CLI), {undo ? u"--undo" : u"--finish"});
                const std::u16string &d = undo ? kDecomposed : kComposed;
                std::vector<std::u16string> expected{u"a" + d, u"b" + d, u"c" + d, u"d" + d};
                if (at == KilledAt::Made) {
                    // Named, and left as it is, with the entry under its old name.
                    EXPECT_EQ(told.status, 1) << told.out << told.err;
                    EXPECT_NE((told.out + told.err).find(test::ToUtf8(claim)), std::string::npos) << told.out << told.err;
                    expected[folder ? 3 : 1] = (folder ? u"d" : u"b") + kDecomposed;
                    expected.push_back(held);
                    if (folder) {
                        EXPECT_TRUE(test::Names(claim).empty());
                    } else {
                        EXPECT_EQ(test::ReadFile(claim), "");
                    }
                } else {
                    EXPECT_EQ(told.status, 0) << told.out << told.err;
                    EXPECT_TRUE(told.err.empty()) << told.err;
                }
                std::sort(expected.begin(), expected.end());
                EXPECT_EQ(test::Names(tree), expected) << told.out << told.err;
                const std::u16string &b = at == KilledAt::Made && !folder ? kDecomposed : d;
                const std::u16string &f = at == KilledAt::Made && folder ? kDecomposed : d;
                EXPECT_EQ(test::ReadFile(tree + u"/a" + d), "a");
                EXPECT_EQ(test::ReadFile(tree + u"/b" + b), "b");
                EXPECT_EQ(test::ReadFile(tree + u"/c" + d), "c");
                EXPECT_EQ(test::ReadFile(tree + u"/d" + f + u"/i" + d), "inner");
                if (HasFailure())
                    return;
            }
        }
    }
}

// As a user meets it: velmora-cli -r --json on an exFAT stick, killed once
// it has said K entries were renamed, for several K, then --undo (or, every
// other time, --finish). Each time the tree is as it was (or every name
// NFC) with every content kept, exit 0; or exit 1 and each name left over
// is an empty claim named in what it said. Nothing is left unnamed.
TEST_F(Recovery, ARunKilledOnExFatAfterItsKthLineLeavesNothingUnnamed)
{
    dir.MakeDir(u"mnt");
    test::ExFatMount mount(dir / u"stick.img", dir / u"mnt");
    if (!mount.Mounted())
        GTEST_SKIP() << "no exFAT mount here: " << mount.Why();
    constexpr int kEntries = 40;
    const std::u16string tree = dir / u"mnt/tree";
    int round = 0;
    for (const int lines : {1, 3, 10, 25}) {
        for (const bool undo : {true, false}) {
            SCOPED_TRACE("killed after " + std::to_string(lines) + " lines, then " + (undo ? "undone" : "finished"));
            ::setenv("XDG_STATE_HOME", test::ToUtf8(dir.MakeDir(u"state" + test::U16(std::to_string(++round)))).c_str(), 1);
            std::filesystem::remove_all(test::Fs(tree));
            for (int i = 0; i < kEntries; ++i)
                dir.MakeFile(u"mnt/tree/" + kDecomposed + test::U16(std::to_string(i)), Content(i));
            dir.MakeFile(u"mnt/tree/d" + kDecomposed + u"/e" + kDecomposed + u"/f" + kDecomposed, "deep");

            int out[2];
            ASSERT_EQ(::pipe(out), 0);
            const pid_t run = ::fork();
            ASSERT_GE(run, 0);
            if (run == 0) {
                ::dup2(out[1], 1);
                const int null = ::open("/dev/null", O_WRONLY);
                ::dup2(null, 2);
                ::close(out[0]);
                const std::string path = test::ToUtf8(tree);
                ::execl(VELMORA_CLI, VELMORA_CLI, "-r", "--json", path.c_str(), static_cast<char *>(nullptr));
                ::_exit(127);
            }
            ::close(out[1]);
            int said = 0;
            for (char byte = 0; said < lines && ::read(out[0], &byte, 1) == 1;)
                said += byte == '\n' ? 1 : 0;
            ::kill(run, SIGKILL);
            Wait(run);
            ::close(out[0]);

            const test::ProgramRun told = test::RunProgram(test::U16(VELMORA_CLI), {undo ? u"--undo" : u"--finish"});
            const std::string words = told.out + told.err;
            const std::u16string &d = undo ? kDecomposed : kComposed;
            std::vector<std::u16string> expected;
            for (int i = 0; i < kEntries; ++i)
                expected.push_back(d + test::U16(std::to_string(i)));
            expected.push_back(u"d" + d);
            std::sort(expected.begin(), expected.end());
            const std::vector<std::u16string> names = test::Names(tree);
            if (told.status == 0) {
                // A run that ended before the kill has nothing to finish, and is finished.
                EXPECT_EQ(names, expected) << words;
            } else {
                EXPECT_EQ(told.status, 1) << words;
                std::vector<std::u16string> over;
                std::set_difference(names.begin(), names.end(), expected.begin(), expected.end(),
                                    std::back_inserter(over));
                for (const std::u16string &name : over) {
                    const std::u16string path = tree + u"/" + name;
                    // The entry left under its old name beside its claim is named with it.
                    if (name.starts_with(kDecomposed) || name == u"d" + kDecomposed)
                        continue;
                    EXPECT_NE(words.find(test::ToUtf8(path)), std::string::npos) << "not named: " << words;
                    EXPECT_TRUE(std::filesystem::is_directory(test::Fs(path)) ? test::Names(path).empty()
                                                                               : test::ReadFile(path).empty());
                }
            }
            // Each file's bytes under one of its names (beside a claim named above, its old one).
            for (int i = 0; i < kEntries; ++i) {
                const std::u16string name = test::U16(std::to_string(i));
                const std::u16string renamed = tree + u"/" + kComposed + name;
                const std::u16string old = tree + u"/" + kDecomposed + name;
                ASSERT_TRUE((test::Exists(renamed) && test::ReadFile(renamed) == Content(i))
                            || (test::Exists(old) && test::ReadFile(old) == Content(i)))
                    << test::ToUtf8(old) << '\n' << words;
            }
            for (const std::u16string &name : names)
                ASSERT_FALSE(name.starts_with(u".velmora-")) << words;
            if (HasFailure())
                return;
        }
    }
}

} // namespace
} // namespace velmora
