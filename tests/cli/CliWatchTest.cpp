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
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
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

// velmora-cli --watch in a process of its own, as a service manager starts
// it: its standard output and error read as they come, and a notify socket
// of its own on which it says when it watches.
class Watcher {
public:
    explicit Watcher(const std::vector<std::string> &arguments)
    {
        notify_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string name = test::ToUtf8(socketFolder_.Path()) + "/notify";
        if (notify_ < 0 || name.size() >= sizeof address.sun_path)
            return;
        name.copy(address.sun_path, name.size());
        if (::bind(notify_, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0)
            return;
        int out[2];
        int err[2];
        if (::pipe(out) != 0 || ::pipe(err) != 0)
            return;
        child_ = ::fork();
        if (child_ == 0) {
            std::vector<char *> argv{const_cast<char *>(VELMORA_CLI)};
            for (const std::string &argument : arguments)
                argv.push_back(const_cast<char *>(argument.c_str()));
            argv.push_back(nullptr);
            ::setenv("NOTIFY_SOCKET", name.c_str(), 1);
            ::dup2(out[1], 1);
            ::dup2(err[1], 2);
            ::close(out[0]);
            ::close(err[0]);
            ::execv(VELMORA_CLI, argv.data());
            ::_exit(127);
        }
        ::close(out[1]);
        ::close(err[1]);
        outReader_ = Reader(out[0], &output_);
        errReader_ = Reader(err[0], &error_);
    }
    ~Watcher()
    {
        if (child_ > 0 && !exited_) {
            ::kill(child_, SIGKILL);
            ::waitpid(child_, nullptr, 0);
        }
        Join();
        if (notify_ >= 0)
            ::close(notify_);
    }
    Watcher(const Watcher &) = delete;
    Watcher &operator=(const Watcher &) = delete;

    bool Started() const { return child_ > 0; }
    // Both outputs, as they came.
    std::string Said()
    {
        const std::lock_guard lock(mutex_);
        return said_;
    }
    std::string SaidOnOutput()
    {
        const std::lock_guard lock(mutex_);
        return output_;
    }
    std::string SaidOnError()
    {
        const std::lock_guard lock(mutex_);
        return error_;
    }
    // Waits for its word that it watches (READY=1 on the notify socket):
    // from then on, what arrives is its to take.
    bool Watching(std::chrono::milliseconds limit = std::chrono::seconds(30))
    {
        if (ready_)
            return true;
        pollfd wait{notify_, POLLIN, 0};
        const auto deadline = Clock::now() + limit;
        while (!ready_) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0 || ::poll(&wait, 1, static_cast<int>(left.count())) <= 0)
                return false;
            char datagram[256];
            const ssize_t got = ::recv(notify_, datagram, sizeof datagram, 0);
            if (got > 0)
                ready_ = std::string_view(datagram, static_cast<std::size_t>(got)) == "READY=1";
        }
        return true;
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
        Join();
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    std::thread Reader(int from, std::string *alsoInto)
    {
        return std::thread([this, from, alsoInto] {
            char buffer[4096];
            ssize_t got = 0;
            while ((got = ::read(from, buffer, sizeof buffer)) > 0) {
                const std::lock_guard lock(mutex_);
                said_.append(buffer, static_cast<std::size_t>(got));
                if (alsoInto)
                    alsoInto->append(buffer, static_cast<std::size_t>(got));
            }
            ::close(from);
        });
    }
    void Join()
    {
        for (std::thread *reader : {&outReader_, &errReader_}) {
            if (reader->joinable())
                reader->join();
        }
    }

    TempDir socketFolder_;
    int notify_ = -1;
    bool ready_ = false;
    pid_t child_ = -1;
    bool exited_ = false;
    std::thread outReader_;
    std::thread errReader_;
    std::mutex mutex_;
    std::string said_;
    std::string output_;
    std::string error_;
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

// It says when it watches, once what was there is renamed: on standard
// error, as a JSON object, and to the service manager (READY=1), which a
// unit of Type=notify waits for.
TEST_F(CliWatch, SaysWhenItWatchesOnceWhatWasThereIsRenamed)
{
    std::ofstream(root + "/old-" + kD) << "old";
    Watcher watch({"--watch", "--json", "--settle=0.1", root});
    ASSERT_TRUE(watch.Watching()) << watch.Said();
    EXPECT_TRUE(Exists(root + "/old-" + kC));
    const std::string event = "{\"status\":\"watching\",\"roots\":[\"" + root + "\"]";
    ASSERT_TRUE(Eventually([&] { return watch.SaidOnOutput().find(event) != std::string::npos; })) << watch.Said();
    const std::string output = watch.SaidOnOutput();
    EXPECT_LT(output.find("\"status\":\"renamed\""), output.find(event)) << output;
    const std::string japanese = "監視を始めました";
    const std::string english = "Watching: names that arrive";
    EXPECT_TRUE(Eventually([&] {
        const std::string error = watch.SaidOnError();
        return error.find(japanese) != std::string::npos || error.find(english) != std::string::npos;
    })) << watch.Said();
    // What arrives from then on is taken.
    std::ofstream(root + "/new-" + kD) << "new";
    EXPECT_TRUE(Eventually([&] { return Exists(root + "/new-" + kC); })) << watch.Said();
    EXPECT_EQ(watch.Stop(SIGTERM), 0) << watch.Said();

    // Quiet, it tells the service manager alone.
    Watcher quiet({"--watch", "-q", root});
    ASSERT_TRUE(quiet.Watching()) << quiet.Said();
    EXPECT_EQ(quiet.Stop(SIGTERM), 0) << quiet.Said();
    EXPECT_EQ(quiet.Said(), "");
}

TEST_F(CliWatch, ATwinIsNeverReplacedAndNothingOutsideIsTouched)
{
    TempDir outside;
    const std::string away = test::ToUtf8(outside.Path());
    std::ofstream(away + "/far-" + kD) << "far";
    fs::create_directory_symlink(away, root + "/link");
    std::ofstream(root + "/twin-" + kC) << "twin";
    Watcher watch({"--watch", "--settle=0.1", root});
    ASSERT_TRUE(watch.Watching()) << watch.Said();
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
    ASSERT_TRUE(watch.Watching()) << watch.Said();
    std::ofstream(root + "/sync-" + kD) << "s";
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(Eventually([&] { return Exists(root + "/sync-" + kC); })) << round << watch.Said();
        fs::rename(root + "/sync-" + kC, root + "/sync-" + kD);
    }
    // The fourth arrival is the one it gives up on, and says so.
    const std::string loop = "別のプログラムが名前を元に戻しているため";
    const std::string english = "Another program renames this back";
    ASSERT_TRUE(Eventually([&] {
        const std::string said = watch.Said();
        return said.find(loop) != std::string::npos || said.find(english) != std::string::npos;
    })) << watch.Said();
    // Said once it has been left, and left for good: a later file is still
    // taken, and this one not.
    std::ofstream(root + "/after-" + kD) << "a";
    ASSERT_TRUE(Eventually([&] { return Exists(root + "/after-" + kC); })) << watch.Said();
    EXPECT_TRUE(Exists(root + "/sync-" + kD)) << watch.Said();
    EXPECT_EQ(watch.Stop(SIGTERM), 0);
}

TEST_F(CliWatch, RootsThatAreNotFoldersOrGoAwayEndIt)
{
    Watcher missing({"--watch", root + "/not-there"});
    EXPECT_EQ(missing.Ended(std::chrono::seconds(5)), 1) << missing.Said();

    const std::string first = test::ToUtf8(dir.MakeDir(u"first"));
    const std::string second = test::ToUtf8(dir.MakeDir(u"second"));
    Watcher watch({"--watch", first, second});
    ASSERT_TRUE(watch.Watching()) << watch.Said();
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
    ASSERT_TRUE(watch.Watching()) << watch.Said();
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
    ASSERT_TRUE(watch.Watching()) << watch.Said();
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
