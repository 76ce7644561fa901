// velmora-cli --watch as a service runs it, on real files: what is there is
// renamed first, then what arrives (written and closed, folders made at
// once, a tree moved in), never over a twin, never outside its trees, and
// a signal ends it cleanly.

#include "support/Entries.h"
#include "support/Program.h"
#include "support/TempDir.h"
#include "support/Utf.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace velmora {
namespace {

using test::kComposed;
using test::kDecomposed;
using test::TempDir;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

const std::string kD = test::ToUtf8(kDecomposed);
const std::string kC = test::ToUtf8(kComposed);

std::string Read(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

bool Exists(const std::string &path)
{
    return fs::exists(fs::symlink_status(path));
}

// Waits until `done` holds, up to a few seconds.
bool Eventually(const std::function<bool()> &done, std::chrono::milliseconds limit = std::chrono::seconds(10))
{
    const auto deadline = Clock::now() + limit;
    while (!done()) {
        if (Clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// velmora-cli --watch in a process of its own, its standard output read as
// it comes.
class Watcher {
public:
    explicit Watcher(const std::vector<std::string> &arguments)
    {
        int ends[2];
        if (::pipe(ends) != 0)
            return;
        child_ = ::fork();
        if (child_ == 0) {
            std::vector<char *> argv{const_cast<char *>(VELMORA_CLI)};
            for (const std::string &argument : arguments)
                argv.push_back(const_cast<char *>(argument.c_str()));
            argv.push_back(nullptr);
            ::dup2(ends[1], 1);
            ::dup2(ends[1], 2);
            ::close(ends[0]);
            ::execv(VELMORA_CLI, argv.data());
            ::_exit(127);
        }
        ::close(ends[1]);
        reader_ = std::thread([this, out = ends[0]] {
            char buffer[4096];
            ssize_t got = 0;
            while ((got = ::read(out, buffer, sizeof buffer)) > 0) {
                const std::lock_guard lock(mutex_);
                said_.append(buffer, static_cast<std::size_t>(got));
            }
            ::close(out);
        });
    }
    ~Watcher()
    {
        if (child_ > 0 && !exited_) {
            ::kill(child_, SIGKILL);
            ::waitpid(child_, nullptr, 0);
        }
        if (reader_.joinable())
            reader_.join();
    }
    Watcher(const Watcher &) = delete;
    Watcher &operator=(const Watcher &) = delete;

    bool Started() const { return child_ > 0; }
    std::string Said()
    {
        const std::lock_guard lock(mutex_);
        return said_;
    }
    // Sends `signal`; the exit status once it has ended, -1 when it did not
    // end of itself within `limit`.
    int Stop(int signal, std::chrono::milliseconds limit = std::chrono::seconds(1))
    {
        ::kill(child_, signal);
        return Ended(limit);
    }
    int Ended(std::chrono::milliseconds limit)
    {
        int status = 0;
        const auto deadline = Clock::now() + limit;
        while (::waitpid(child_, &status, WNOHANG) == 0) {
            if (Clock::now() > deadline)
                return -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        exited_ = true;
        if (reader_.joinable())
            reader_.join();
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t child_ = -1;
    bool exited_ = false;
    std::thread reader_;
    std::mutex mutex_;
    std::string said_;
};

class CliWatch : public ::testing::Test {
protected:
    void SetUp() override { ::setenv("XDG_STATE_HOME", test::ToUtf8(state.Path()).c_str(), 1); }
    void TearDown() override { ::unsetenv("XDG_STATE_HOME"); }

    TempDir state;
    TempDir dir;
    const std::string root = test::ToUtf8(dir.Path());
};

TEST_F(CliWatch, WhatIsThereThenWhatArrivesIsRenamed)
{
    std::ofstream(root + "/old-" + kD) << "old";
    Watcher watch({"--watch", "--settle=0.2", root});
    ASSERT_TRUE(watch.Started());
    ASSERT_TRUE(Eventually([&] { return Exists(root + "/old-" + kC); })) << watch.Said();

    // A file written and closed.
    std::ofstream(root + "/new-" + kD) << "new";
    ASSERT_TRUE(Eventually([&] { return Exists(root + "/new-" + kC); })) << watch.Said();
    EXPECT_EQ(Read((root + "/new-" + kC)), "new");

    // Folders made at once, a file in the deepest.
    fs::create_directories(root + "/a-" + kD + "/b-" + kD + "/c-" + kD);
    std::ofstream(root + "/a-" + kD + "/b-" + kD + "/c-" + kD + "/deep-" + kD) << "deep";
    const std::string deep = root + "/a-" + kC + "/b-" + kC + "/c-" + kC + "/deep-" + kC;
    ASSERT_TRUE(Eventually([&] { return Exists(deep); })) << watch.Said();
    EXPECT_EQ(Read((deep)), "deep");

    // A tree made elsewhere and moved in whole.
    TempDir elsewhere;
    const std::string tree = test::ToUtf8(elsewhere.Path()) + "/tree-" + kD;
    fs::create_directories(tree + "/in-" + kD);
    std::ofstream(tree + "/in-" + kD + "/f-" + kD) << "moved";
    fs::rename(tree, root + "/tree-" + kD);
    const std::string moved = root + "/tree-" + kC + "/in-" + kC + "/f-" + kC;
    ASSERT_TRUE(Eventually([&] { return Exists(moved); })) << watch.Said();
    EXPECT_EQ(Read((moved)), "moved");

    // A folder renamed by the watch is still watched under its new name.
    std::ofstream(root + "/a-" + kC + "/later-" + kD) << "later";
    ASSERT_TRUE(Eventually([&] { return Exists(root + "/a-" + kC + "/later-" + kC); })) << watch.Said();

    // Each rename told as it happened, as a run tells it.
    EXPECT_NE(watch.Said().find("new-" + kD + " \u2192 "), std::string::npos) << watch.Said();
    // A polite stop ends it at once, with nothing cut off.
    EXPECT_EQ(watch.Stop(SIGTERM), 0) << watch.Said();
    // Its batches are journaled like runs, as the watch's own.
    const test::ProgramRun runs = test::RunProgram(test::BuiltProgram(VELMORA_CLI), {u"--list-runs", u"--json"});
    EXPECT_NE(runs.out.find("\"by\":\"velmora-watch\""), std::string::npos) << runs.out;
    EXPECT_EQ(runs.out.find("\"by\":\"velmora-cli\""), std::string::npos) << runs.out;
    // Its last batch is journaled like a run: the undo takes it back.
    const test::ProgramRun undo = test::RunProgram(test::BuiltProgram(VELMORA_CLI), {u"--undo"});
    EXPECT_EQ(undo.status, 0) << undo.out << undo.err;
    EXPECT_TRUE(Exists(root + "/a-" + kC + "/later-" + kD));
}

TEST_F(CliWatch, ATwinIsNeverReplacedAndNothingOutsideIsTouched)
{
    TempDir outside;
    const std::string away = test::ToUtf8(outside.Path());
    std::ofstream(away + "/far-" + kD) << "far";
    fs::create_directory_symlink(away, root + "/link");
    std::ofstream(root + "/twin-" + kC) << "twin";
    Watcher watch({"--watch", "--settle=0.1", root});
    ASSERT_TRUE(watch.Started());
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::ofstream(root + "/twin-" + kD) << "mine";
    std::ofstream(away + "/near-" + kD) << "near";
    ASSERT_TRUE(Eventually([&] { return watch.Said().find("WARNING:") != std::string::npos; })) << watch.Said();
    EXPECT_EQ(Read((root + "/twin-" + kC)), "twin");
    EXPECT_EQ(Read((root + "/twin-" + kD)), "mine");
    EXPECT_TRUE(Exists(away + "/far-" + kD));
    EXPECT_TRUE(Exists(away + "/near-" + kD));
    EXPECT_EQ(watch.Stop(SIGINT), 0);
}

// A sync client that puts the decomposed name back each time: renamed three
// times, then left alone with one message.
TEST_F(CliWatch, ANameRenamedBackAgainAndAgainIsLeftAloneAndSaidOnce)
{
    Watcher watch({"--watch", "--settle=0", root});
    ASSERT_TRUE(watch.Started());
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::ofstream(root + "/sync-" + kD) << "s";
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(Eventually([&] { return Exists(root + "/sync-" + kC); })) << round << watch.Said();
        fs::rename(root + "/sync-" + kC, root + "/sync-" + kD);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    EXPECT_TRUE(Exists(root + "/sync-" + kD)) << watch.Said();
    const std::string said = watch.Said();
    const std::string loop = "別のプログラムが名前を元に戻しているため";
    const std::string english = "Another program renames this back";
    EXPECT_TRUE(said.find(loop) != std::string::npos || said.find(english) != std::string::npos) << said;
    EXPECT_EQ(watch.Stop(SIGTERM), 0);
}

TEST_F(CliWatch, RootsThatAreNotFoldersOrGoAwayEndIt)
{
    Watcher missing({"--watch", root + "/not-there"});
    EXPECT_EQ(missing.Ended(std::chrono::seconds(5)), 1) << missing.Said();

    const std::string first = test::ToUtf8(dir.MakeDir(u"first"));
    const std::string second = test::ToUtf8(dir.MakeDir(u"second"));
    Watcher watch({"--watch", first, second});
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    fs::remove_all(first);
    ASSERT_TRUE(Eventually([&] { return watch.Said().find(first) != std::string::npos; })) << watch.Said();
    // The other is still watched.
    std::ofstream(second + "/x-" + kD) << "x";
    ASSERT_TRUE(Eventually([&] { return Exists(second + "/x-" + kC); })) << watch.Said();
    fs::remove_all(second);
    EXPECT_EQ(watch.Ended(std::chrono::seconds(5)), 1) << watch.Said();
}

// A writer that pauses longer than the settle time: no byte is lost,
// whenever the name changes.
TEST_F(CliWatch, ASlowWriterLosesNothing)
{
    Watcher watch({"--watch", "--settle=0.1", root});
    ASSERT_TRUE(watch.Started());
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    {
        const int fd = ::open((root + "/slow-" + kD).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        ASSERT_GE(fd, 0);
        for (int part = 0; part < 5; ++part) {
            ASSERT_EQ(::write(fd, "0123456789", 10), 10);
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
        }
        ::close(fd);
    }
    ASSERT_TRUE(Eventually([&] { return Exists(root + "/slow-" + kC); })) << watch.Said();
    EXPECT_EQ(Read((root + "/slow-" + kC)), "01234567890123456789012345678901234567890123456789");
    EXPECT_EQ(watch.Stop(SIGTERM), 0);
}

// More names at once than the kernel keeps news of: the events lost are
// answered by walking the tree again, and every name ends NFC; each run
// holds at most 10,000 of them.
TEST_F(CliWatch, ABurstPastTheKernelsQueueEndsAllRenamed)
{
    std::ifstream queued("/proc/sys/fs/inotify/max_queued_events");
    long limit = 0;
    queued >> limit;
    if (limit <= 0 || limit > 100000)
        GTEST_SKIP() << "the kernel's queue here holds " << limit << " events: no burst this test can make passes it";
    Watcher watch({"--watch", "--settle=0", "-q", root});
    ASSERT_TRUE(watch.Started());
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const long files = limit + limit / 2;
    fs::create_directory(root + "/burst");
    for (long i = 0; i < files; ++i)
        std::ofstream(root + "/burst/" + std::to_string(i) + "-" + kD) << i;
    const auto renamed = [&] {
        long left = 0;
        for (const auto &entry : fs::directory_iterator(root + "/burst"))
            left += entry.path().filename().string().find(kD) != std::string::npos ? 1 : 0;
        return left == 0;
    };
    ASSERT_TRUE(Eventually(renamed, std::chrono::seconds(60))) << watch.Said();
    EXPECT_EQ(Read(root + "/burst/7-" + kC), "7");
    EXPECT_EQ(watch.Stop(SIGTERM, std::chrono::seconds(5)), 0) << watch.Said();
    // Told once that news was lost, however often it was.
    const std::string said = watch.Said();
    EXPECT_LE(std::count(said.begin(), said.end(), '\n'), 2) << said;
}

// Killed outright in the middle of a batch: nothing of the watch's is left
// in the folder, every file is under one of its two names, and the batch
// cut off is undone like any run.
TEST_F(CliWatch, AKillMidBatchLeavesNothingOfOursAndIsUndone)
{
    constexpr int kFiles = 20000;
    for (int i = 0; i < kFiles; ++i)
        std::ofstream(root + "/" + std::to_string(i) + "-" + kD) << i;
    {
        Watcher watch({"--watch", "-q", root});
        ASSERT_TRUE(watch.Started());
        // Part of the way through the first pass.
        ASSERT_TRUE(Eventually([&] { return Exists(root + "/0-" + kC) || Exists(root + "/19999-" + kC); }));
        EXPECT_EQ(watch.Stop(SIGKILL, std::chrono::seconds(5)), -1);
    }
    int files = 0;
    for (const auto &entry : fs::directory_iterator(root)) {
        EXPECT_FALSE(entry.path().filename().string().starts_with(".velmora-")) << entry.path();
        ++files;
    }
    EXPECT_EQ(files, kFiles);
    const test::ProgramRun undo = test::RunProgram(test::BuiltProgram(VELMORA_CLI), {u"--undo"});
    EXPECT_EQ(undo.status, 0) << undo.out << undo.err;
    for (int i = 0; i < kFiles; i += 997)
        EXPECT_EQ(Read(root + "/" + std::to_string(i) + "-" + kD), std::to_string(i)) << i;
}

} // namespace
} // namespace velmora
