// velmora-cli --watch as a service runs it, on real files: what is there is
// renamed first, then what arrives (written and closed, folders made at
// once, a tree moved in), never over a twin, never outside its trees, and
// a signal ends it cleanly.

#include "model/Journal.h"
#include "model/JournalRecovery.h"
#include "platform/JournalFiles.h"
#include "support/CliFixture.h"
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
#include <map>
#include <mutex>
#include <optional>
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

std::size_t Count(const std::string &text, const std::string &what)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++count;
    return count;
}

// Every object below `folder`: its relative path, and its contents (a
// folder's mode, a link's target).
using Census = std::map<std::string, std::string>;
Census CensusOf(const std::string &folder)
{
    Census census;
    for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator(); ++it) {
        const std::string relative = fs::relative(it->path(), folder).string();
        const fs::file_status status = it->symlink_status();
        if (fs::is_symlink(status))
            census[relative] = "link " + fs::read_symlink(it->path()).string();
        else if (fs::is_directory(status))
            census[relative] = "folder";
        else
            census[relative] = Read(it->path().string());
    }
    return census;
}

// Waits until `done` holds, up to a few seconds.
// (The limit is only where a watch that never does it is given up on: under
// ThreadSanitizer on a loaded machine a watch is many times slower.)
bool Eventually(const std::function<bool()> &done, std::chrono::milliseconds limit = std::chrono::seconds(60))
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
    // Started in `folder` when one is given (a root given relative to it);
    // `as`: the program and its arguments that start velmora-cli in its
    // place (setpriv, to watch as another user), when given.
    explicit Watcher(const std::vector<std::string> &arguments, const std::string &folder = {},
                     const std::vector<std::string> &as = {})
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
        if (!as.empty()) {
            // Another user says on it that it watches.
            fs::permissions(test::Fs(socketFolder_.Path()), fs::perms::owner_all | fs::perms::others_exec);
            fs::permissions(name, fs::perms::all);
        }
        int out[2];
        int err[2];
        if (::pipe(out) != 0 || ::pipe(err) != 0)
            return;
        child_ = ::fork();
        if (child_ == 0) {
            std::vector<char *> argv;
            for (const std::string &part : as)
                argv.push_back(const_cast<char *>(part.c_str()));
            argv.push_back(const_cast<char *>(VELMORA_CLI));
            for (const std::string &argument : arguments)
                argv.push_back(const_cast<char *>(argument.c_str()));
            argv.push_back(nullptr);
            ::setenv("NOTIFY_SOCKET", name.c_str(), 1);
            if (!folder.empty() && ::chdir(folder.c_str()) != 0)
                ::_exit(126);
            ::dup2(out[1], 1);
            ::dup2(err[1], 2);
            ::close(out[0]);
            ::close(err[0]);
            ::execv(argv.front(), argv.data());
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
    int Stop(int signal, std::chrono::milliseconds limit = std::chrono::seconds(60))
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

// Waits until the watch has taken every name told to it so far: a folder
// made now in `folder` settles the whole settle time after them, and is
// renamed once they have been dealt with.
void Settled(Watcher &watch, const std::string &folder)
{
    static int marks = 0;
    const std::string mark = "/settled-" + std::to_string(++marks) + "-";
    fs::create_directory(folder + mark + kD);
    ASSERT_TRUE(Eventually([&] { return Exists(folder + mark + kC); }, std::chrono::seconds(20))) << watch.Said();
}

// The watch's newest batch that renamed something, once its journal is
// closed (a name is renamed on the disk before its batch ends).
std::optional<JournalRecord> EndedBatch()
{
    const std::optional<std::u16string> journals = platform::JournalFolder();
    if (!journals)
        return std::nullopt;
    for (const std::u16string &path : JournalsNewestFirst(*journals)) {
        JournalRecord run = ReadJournal(path);
        if (run.by == kWatchWriter && run.DoneCount() > 0)
            return run.ended && !run.inUse ? std::optional<JournalRecord>(std::move(run)) : std::nullopt;
    }
    return std::nullopt;
}

class CliWatch : public test::CliTest {
protected:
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
    const test::ProgramRun runs = Run({u"--list-runs", u"--json"});
    EXPECT_NE(runs.out.find("\"by\":\"velmora-watch\""), std::string::npos) << runs.out;
    EXPECT_EQ(runs.out.find("\"by\":\"velmora-cli\""), std::string::npos) << runs.out;
    // Each batch lists the folder watched as the path it was given.
    for (const std::string &line : test::Lines(runs.out))
        EXPECT_NE(line.find("\"given\":[\"" + root + "\"],\"given_count\":1"), std::string::npos) << line;
    // Its last batch is journaled like a run: the undo takes it back.
    const test::ProgramRun undo = Run({u"--undo"});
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

TEST_F(CliWatch, ARootThatIsNoFolderEndsItAndOneThatGoesIsWaitedFor)
{
    Watcher missing({"--watch", root + "/not-there"});
    EXPECT_EQ(missing.Ended(std::chrono::seconds(60)), 1) << missing.Said();

    const test::ScopedEnvironment retry({{"VELMORA_WATCH_RETRY_SECONDS", "0.2"}});
    const std::string first = test::ToUtf8(dir.MakeDir(u"first"));
    const std::string second = test::ToUtf8(dir.MakeDir(u"second"));
    Watcher watch({"--watch", first, second});
    ASSERT_TRUE(watch.Watching()) << watch.Said();
    fs::remove_all(first);
    ASSERT_TRUE(Eventually([&] { return watch.Said().find(first) != std::string::npos; })) << watch.Said();
    // The other is still watched.
    std::ofstream(second + "/x-" + kD) << "x";
    ASSERT_TRUE(Eventually([&] { return Exists(second + "/x-" + kC); })) << watch.Said();
    // Both gone: the watch waits for them, and takes each up again as it
    // comes back, renaming what it holds.
    fs::remove_all(second);
    fs::create_directory(first);
    std::ofstream(first + "/back-" + kD) << "back";
    ASSERT_TRUE(Eventually([&] { return Exists(first + "/back-" + kC); })) << watch.Said();
    std::ofstream(first + "/later-" + kD) << "later";
    ASSERT_TRUE(Eventually([&] { return Exists(first + "/later-" + kC); })) << watch.Said();
    EXPECT_EQ(watch.Stop(SIGTERM), 0) << watch.Said();
}

// With --json, a root that goes is an object of its own (waiting), and its
// return another (noted), each naming the root as it was given: what a
// companion showing each root's state reads.
TEST_F(CliWatch, ARootThatGoesAndComesBackIsToldAsObjectsWithJson)
{
    const test::ScopedEnvironment retry({{"VELMORA_WATCH_RETRY_SECONDS", "0.2"}});
    const std::string first = test::ToUtf8(dir.MakeDir(u"first"));
    const std::string second = test::ToUtf8(dir.MakeDir(u"second"));
    Watcher watch({"--watch", "--json", first, second});
    ASSERT_TRUE(watch.Watching()) << watch.Said();
    const std::string path = "{\"path\":\"" + first + "\"";
    const auto told = [&](const std::string &status, platform::MessageId id) {
        for (std::size_t at = watch.SaidOnOutput().find(path); at != std::string::npos;
             at = watch.SaidOnOutput().find(path, at + 1)) {
            const std::string object = watch.SaidOnOutput().substr(at, watch.SaidOnOutput().find('\n', at) - at);
            if (object.find("\"status\":\"" + status + "\"") != std::string::npos
                && object.find("\"message_id\":" + std::to_string(static_cast<unsigned>(id))) != std::string::npos)
                return true;
        }
        return false;
    };
    fs::remove_all(first);
    ASSERT_TRUE(Eventually([&] { return told("waiting", platform::MessageId::WatchRootWaiting); })) << watch.Said();
    EXPECT_FALSE(told("noted", platform::MessageId::WatchRootBack)) << watch.Said();
    fs::create_directory(first);
    ASSERT_TRUE(Eventually([&] { return told("noted", platform::MessageId::WatchRootBack); })) << watch.Said();
    // The root that stayed was never said to go.
    EXPECT_EQ(watch.SaidOnOutput().find("{\"path\":\"" + second + "\",\"status\":\"waiting\""), std::string::npos)
        << watch.Said();
    EXPECT_EQ(watch.Stop(SIGTERM), 0) << watch.Said();
}

// A root whose own name is decomposed: what it holds is renamed, the root
// keeps its name (said once, with how to fix it), and the watch goes on.
TEST_F(CliWatch, ARootsOwnDecomposedNameIsLeftAndSaidOnce)
{
    const std::string cafe = root + "/Cafe-" + kD;
    fs::create_directory(cafe);
    std::ofstream(cafe + "/in-" + kD) << "in";
    Watcher watch({"--watch", "--settle=0.1", cafe});
    ASSERT_TRUE(Eventually([&] { return Exists(cafe + "/in-" + kC); })) << watch.Said();
    std::ofstream(cafe + "/new-" + kD) << "new";
    ASSERT_TRUE(Eventually([&] { return Exists(cafe + "/new-" + kC); })) << watch.Said();
    EXPECT_TRUE(Exists(cafe)) << watch.Said();
    EXPECT_FALSE(Exists(root + "/Cafe-" + kC)) << watch.Said();
    EXPECT_EQ(Count(watch.Said(), "velmora-cli -r"), 1U) << watch.Said();
    EXPECT_NE(watch.Said().find("Cafe-" + kC), std::string::npos) << watch.Said();
    EXPECT_EQ(watch.Stop(SIGTERM), 0) << watch.Said();
}

// A folder of the tree swapped for a link to another tree while a name in
// it settles: nothing outside is renamed or told, and nothing of it is
// watched (a file made there later stays as it is).
TEST_F(CliWatch, AFolderSwappedForALinkBeforeItsNameSettlesLeadsNowhereOutside)
{
    TempDir outside;
    const std::string away = test::ToUtf8(outside.Path());
    fs::create_directories(away + "/a");
    std::ofstream(away + "/a/in-" + kD) << "outside";
    const Census before = CensusOf(away);
    fs::create_directory(root + "/a");
    Watcher watch({"--watch", "--settle=2", root});
    ASSERT_TRUE(watch.Watching()) << watch.Said();
    // Written whole, and settling, when its folder is moved away.
    std::ofstream(root + "/a/whole-" + kD) << "whole";
    {
        // Still being written while its folder is swapped.
        std::ofstream writing(root + "/a/in-" + kD);
        writing << "inside" << std::flush;
        fs::rename(root + "/a", root + "/a.moved");
        fs::create_directory_symlink(away + "/a", root + "/a");
    }
    Settled(watch, root);
    std::ofstream(away + "/a/later-" + kD) << "later";
    Settled(watch, root);
    fs::remove(away + "/a/later-" + kD);
    EXPECT_EQ(CensusOf(away), before) << watch.Said();
    EXPECT_EQ(watch.Said().find(away), std::string::npos) << watch.Said();
    // Nor named through the link: the name in the folder moved away may be
    // renamed, under the folder's new path.
    EXPECT_EQ(watch.Said().find(root + "/a/"), std::string::npos) << watch.Said();
    // The names told inside the folder are taken where it went.
    EXPECT_TRUE(Exists(root + "/a.moved/whole-" + kC)) << watch.Said();
    EXPECT_TRUE(Exists(root + "/a.moved/in-" + kC)) << watch.Said();
    EXPECT_EQ(watch.Stop(SIGTERM), 0) << watch.Said();
}

// A folder that arrives and is swapped for a link before it is walked: the
// linked tree is not walked, renamed or watched.
TEST_F(CliWatch, AnArrivingFolderSwappedForALinkIsNeverWalked)
{
    TempDir outside;
    const std::string away = test::ToUtf8(outside.Path());
    fs::create_directories(away + "/a/sub-" + kD);
    std::ofstream(away + "/a/sub-" + kD + "/f-" + kD) << "outside";
    const Census before = CensusOf(away);
    Watcher watch({"--watch", "--settle=1", root});
    ASSERT_TRUE(watch.Watching()) << watch.Said();
    fs::create_directories(root + "/new/sub");
    fs::rename(root + "/new", root + "/new.moved");
    fs::create_directory_symlink(away + "/a", root + "/new");
    Settled(watch, root);
    // Made in the linked tree later: no watch of the watch's is there.
    std::ofstream(away + "/a/sub-" + kD + "/later-" + kD) << "later";
    Settled(watch, root);
    fs::remove(away + "/a/sub-" + kD + "/later-" + kD);
    EXPECT_EQ(CensusOf(away), before) << watch.Said();
    EXPECT_EQ(watch.Said().find(away), std::string::npos) << watch.Said();
    EXPECT_EQ(watch.Said().find("f-" + kD), std::string::npos) << watch.Said();
    EXPECT_EQ(watch.Said().find(root + "/new/"), std::string::npos) << watch.Said();
    EXPECT_EQ(watch.Stop(SIGTERM), 0) << watch.Said();
}

// Root watches a share another user can write to. That user swaps a folder
// for a link to a folder of root's that it cannot even read: root's watch
// renames nothing there, and tells nothing of it.
TEST_F(CliWatch, AnotherUserCannotLeadRootsWatchOutOfTheShare)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to watch as root and act as another user";
    if (::access("/usr/bin/setpriv", X_OK) != 0)
        GTEST_SKIP() << "setpriv is not installed";
    TempDir secret;
    const std::string mine = test::ToUtf8(secret.Path());
    fs::permissions(mine, fs::perms::owner_all);
    fs::create_directory(mine + "/private");
    fs::permissions(mine + "/private", fs::perms::owner_all);
    std::ofstream(mine + "/private/in-" + kD) << "root's";
    const Census before = CensusOf(mine);
    fs::permissions(root, fs::perms::all | fs::perms::sticky_bit);
    Watcher watch({"--watch", "--settle=2", root});
    ASSERT_TRUE(watch.Watching()) << watch.Said();
    const auto asThem = [](const std::string &script) {
        return test::RunProgram(u"/usr/bin/setpriv", {u"--reuid=65534", u"--regid=65534", u"--clear-groups", u"--",
                                                      u"/bin/sh", u"-c", test::U16(script)});
    };
    const test::ProgramRun folder = asThem("mkdir " + root + "/a");
    ASSERT_EQ(folder.status, 0) << folder.out << folder.err;
    Settled(watch, root);
    // The name is still being written while its folder is swapped.
    const std::string script = "exec 3> " + root + "/a/in-" + kD + " && echo theirs >&3 && mv " + root + "/a " + root
                               + "/a.moved && ln -s " + mine + "/private " + root + "/a && exec 3>&-";
    const test::ProgramRun attack = asThem(script);
    ASSERT_EQ(attack.status, 0) << attack.out << attack.err;
    Settled(watch, root);
    EXPECT_EQ(CensusOf(mine), before) << watch.Said();
    EXPECT_EQ(watch.Said().find(mine), std::string::npos) << watch.Said();
    EXPECT_EQ(watch.Stop(SIGTERM), 0) << watch.Said();
}

// An undo of the watch's run while the watch goes on: what it put back
// stays put back, and the undo's report stays true.
TEST_F(CliWatch, AnUndoWhileTheWatchRunsIsLeftAsItIs)
{
    Watcher watch({"--watch", "--settle=0.2", root});
    ASSERT_TRUE(watch.Watching()) << watch.Said();
    std::ofstream(root + "/a-" + kD) << "a";
    ASSERT_TRUE(Eventually([&] { return Exists(root + "/a-" + kC); })) << watch.Said();
    ASSERT_TRUE(Eventually([] { return EndedBatch().has_value(); })) << watch.Said();
    const test::ProgramRun undo = Run({u"--undo"});
    ASSERT_EQ(undo.status, 0) << undo.out << undo.err;
    ASSERT_TRUE(Exists(root + "/a-" + kD)) << undo.out << undo.err;
    Settled(watch, root);
    EXPECT_TRUE(Exists(root + "/a-" + kD)) << watch.Said();
    EXPECT_FALSE(Exists(root + "/a-" + kC)) << watch.Said();
    // A name that changes again is the watch's again.
    fs::rename(root + "/a-" + kD, root + "/b-" + kD);
    ASSERT_TRUE(Eventually([&] { return Exists(root + "/b-" + kC); })) << watch.Said();
    EXPECT_EQ(watch.Stop(SIGTERM), 0) << watch.Said();
    const test::ProgramRun runs = Run({u"--list-runs", u"--json"});
    EXPECT_NE(runs.out.find("\"state\":\"undone\""), std::string::npos) << runs.out;
}

// A root given relative to the folder the watch was started in: the
// journals name the undone names from the root of the file system, and
// they are left as the undo put them all the same.
TEST_F(CliWatch, AnUndoWhileAWatchOfARelativeRootRunsIsLeftAsItIs)
{
    fs::create_directory(root + "/t");
    std::ofstream(root + "/t/a-" + kD) << "a";
    const test::ProgramRun run = Run({u"-r", u"-q", u"t"}, test::U16(root));
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    ASSERT_TRUE(Exists(root + "/t/a-" + kC));
    Watcher watch({"--watch", "--settle=0.2", "t"}, root);
    ASSERT_TRUE(watch.Watching()) << watch.Said();
    const test::ProgramRun undo = Run({u"--undo"});
    ASSERT_EQ(undo.status, 0) << undo.out << undo.err;
    ASSERT_TRUE(Exists(root + "/t/a-" + kD)) << undo.out << undo.err;
    Settled(watch, root + "/t");
    EXPECT_TRUE(Exists(root + "/t/a-" + kD)) << watch.Said();
    EXPECT_FALSE(Exists(root + "/t/a-" + kC)) << watch.Said();
    EXPECT_EQ(watch.Stop(SIGTERM), 0) << watch.Said();
}

// The same while the watch runs, from a window: the watched folders' dialog
// undoes a batch of the watch's in the process of the window, through the
// journal as the command line does.
TEST_F(CliWatch, AnUndoFromTheWindowWhileTheWatchRunsIsLeftAsItIs)
{
    Watcher watch({"--watch", "--settle=0.2", root});
    ASSERT_TRUE(watch.Watching()) << watch.Said();
    std::ofstream(root + "/w-" + kD) << "w";
    ASSERT_TRUE(Eventually([&] { return Exists(root + "/w-" + kC); })) << watch.Said();
    std::optional<JournalRecord> batch;
    ASSERT_TRUE(Eventually([&] { return (batch = EndedBatch()).has_value(); })) << watch.Said();
    const std::atomic<bool> stop{false};
    const std::vector<RecoveryOutcome> outcomes = UndoRun(*batch, stop);
    ASSERT_EQ(outcomes.size(), 1U);
    EXPECT_TRUE(outcomes[0].moved);
    Settled(watch, root);
    EXPECT_TRUE(Exists(root + "/w-" + kD)) << watch.Said();
    EXPECT_FALSE(Exists(root + "/w-" + kC)) << watch.Said();
    EXPECT_EQ(watch.Stop(SIGTERM), 0) << watch.Said();
}

// --exclude holds for a folder that arrives later, at any depth below it.
TEST_F(CliWatch, AnExcludedFolderThatArrivesIsLeftOutAtAnyDepth)
{
    Watcher watch({"--watch", "--settle=0.2", "--exclude=@eaDir", root});
    ASSERT_TRUE(watch.Watching()) << watch.Said();
    fs::create_directories(root + "/new/@eaDir/deep-" + kD);
    std::ofstream(root + "/new/@eaDir/thumb-" + kD) << "t";
    std::ofstream(root + "/new/@eaDir/deep-" + kD + "/thumb-" + kD) << "t";
    std::ofstream(root + "/new/x-" + kD) << "x";
    ASSERT_TRUE(Eventually([&] { return Exists(root + "/new/x-" + kC); })) << watch.Said();
    // And a name made later in the folder left out.
    std::ofstream(root + "/new/@eaDir/late-" + kD) << "l";
    Settled(watch, root);
    EXPECT_TRUE(Exists(root + "/new/@eaDir/thumb-" + kD)) << watch.Said();
    EXPECT_TRUE(Exists(root + "/new/@eaDir/deep-" + kD + "/thumb-" + kD)) << watch.Said();
    EXPECT_TRUE(Exists(root + "/new/@eaDir/late-" + kD)) << watch.Said();
    EXPECT_EQ(watch.Stop(SIGTERM), 0) << watch.Said();
}

// The journal folder lies in the tree (the state folder is kept there): a
// run and a watch leave it and what it holds out, say so once, and rename
// the rest. Another program's decomposed name put into it stays as it is,
// whenever it comes.
TEST_F(CliWatch, TheJournalFolderInsideATreeIsLeftOutOfTheWalkAndTheWatch)
{
    const std::string stateFolder = root + "/state";
    const std::string journals = stateFolder + "/velmora";
    fs::create_directories(journals);
    fs::permissions(journals, fs::perms::owner_all, fs::perm_options::replace);
    UseState(stateFolder);
    std::ofstream(journals + "/stray-" + kD) << "stray";
    std::ofstream(root + "/old-" + kD) << "old";
    const auto toldOfJournals = [&](const std::string &said) {
        std::size_t lines = 0;
        for (const std::string &line : test::Lines(said))
            lines += line.find(journals) != std::string::npos ? 1U : 0U;
        return lines;
    };

    const test::ProgramRun run = test::RunProgram(test::U16(VELMORA_CLI), {u"-r", test::U16(root)});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_TRUE(Exists(root + "/old-" + kC)) << run.out << run.err;
    EXPECT_TRUE(Exists(journals + "/stray-" + kD)) << run.out << run.err;
    EXPECT_EQ(toldOfJournals(run.out + run.err), 1U) << run.out << run.err;

    Watcher watch({"--watch", "--settle=0.2", root});
    ASSERT_TRUE(watch.Watching()) << watch.Said();
    std::ofstream(journals + "/late-" + kD) << "late";
    std::ofstream(root + "/new-" + kD) << "new";
    ASSERT_TRUE(Eventually([&] { return Exists(root + "/new-" + kC); })) << watch.Said();
    Settled(watch, root);
    EXPECT_EQ(watch.Stop(SIGTERM), 0) << watch.Said();
    EXPECT_TRUE(Exists(journals + "/stray-" + kD)) << watch.Said();
    EXPECT_TRUE(Exists(journals + "/late-" + kD)) << watch.Said();
    EXPECT_EQ(toldOfJournals(watch.Said()), 1U) << watch.Said();
    // Its batches were journaled there all the same.
    EXPECT_TRUE(EndedBatch()) << watch.Said();
}

// Watched by a user without privileges, a folder that user may not read is
// named once and walked again on the retry schedule: once it is readable,
// what it holds is renamed, and what arrives in it later too.
TEST_F(CliWatch, AFolderRefusedForPermissionIsWalkedAgainOnceReadable)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to watch as a user without privileges and change what that user may read";
    if (::access("/usr/bin/setpriv", X_OK) != 0)
        GTEST_SKIP() << "setpriv is not installed";
    const std::string locked = root + "/locked";
    fs::create_directory(locked);
    std::ofstream(locked + "/in-" + kD) << "in";
    for (const std::string &mine : {root, locked, locked + "/in-" + kD, test::ToUtf8(state.Path())})
        ASSERT_EQ(::chown(mine.c_str(), 65534, 65534), 0) << mine;
    fs::permissions(locked, fs::perms::none);
    const test::ScopedEnvironment retry({{"VELMORA_WATCH_RETRY_SECONDS", "0.3"}});
    Watcher watch({"--watch", "--settle=0.2", root}, {},
                  {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"});
    ASSERT_TRUE(watch.Watching()) << watch.Said();
    // Named (its words may reach us a moment after the word that it watches).
    ASSERT_TRUE(Eventually([&] { return watch.Said().find(locked) != std::string::npos; })) << watch.Said();
    fs::permissions(locked, fs::perms::owner_all);
    ASSERT_TRUE(Eventually([&] { return Exists(locked + "/in-" + kC); })) << watch.Said();
    std::ofstream(locked + "/late-" + kD) << "late";
    ASSERT_TRUE(Eventually([&] { return Exists(locked + "/late-" + kC); })) << watch.Said();
    EXPECT_EQ(Read(locked + "/in-" + kC), "in");
    // Named once, however often it was walked again while refused.
    std::size_t told = 0;
    for (const std::string &line : test::Lines(watch.Said()))
        told += line.find(locked) != std::string::npos && line.find(kC) == std::string::npos ? 1U : 0U;
    EXPECT_EQ(told, 1U) << watch.Said();
    EXPECT_EQ(watch.Stop(SIGTERM), 0) << watch.Said();
}

// A name below a folder deeper than the system's path limit: renamed, or
// told with why; never passed over in silence.
TEST_F(CliWatch, ANameBelowAFolderPastThePathLimitIsNotPassedOverInSilence)
{
    int at = ::open(root.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(at, 0);
    const std::string name(200, 'd');
    std::size_t length = root.size();
    for (int level = 0; level < 24; ++level) {
        ASSERT_EQ(::mkdirat(at, name.c_str(), 0700), 0) << level;
        const int inner = ::openat(at, name.c_str(), O_RDONLY | O_DIRECTORY);
        ::close(at);
        at = inner;
        ASSERT_GE(at, 0);
        length += 1 + name.size();
    }
    ASSERT_GT(length, 4096U);
    // The tree is there before the watch begins: its first walk must place
    // the watch on folders it cannot name by a path.
    Watcher watch({"--watch", "--settle=0.1", root});
    ASSERT_TRUE(watch.Watching()) << watch.Said();
    const int file = ::openat(at, ("deep-" + kD).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(file, 0);
    ASSERT_EQ(::write(file, "deep", 4), 4);
    ::close(file);
    const auto told = [&] {
        return ::faccessat(at, ("deep-" + kC).c_str(), F_OK, AT_SYMLINK_NOFOLLOW) == 0
               || watch.Said().find("deep-" + kD) != std::string::npos;
    };
    EXPECT_TRUE(Eventually(told)) << watch.Said().substr(0, 2000);
    ::close(at);
    EXPECT_EQ(watch.Stop(SIGTERM), 0);
}

// Past the limit of watches: each folder left unwatched is named once with
// the limit, walked again on its schedule (what arrives there is renamed),
// and named no more however many rounds go by. A second root past the limit
// is named with the limit, and the watch goes on.
TEST_F(CliWatch, PastTheWatchLimitEachFolderIsNamedOnceAndWalkedAgain)
{
    for (const char *folder : {"a", "b", "c", "d", "e"})
        fs::create_directories(root + "/" + folder + "/inner");
    TempDir other;
    const std::string second = test::ToUtf8(other.Path());
    const test::ScopedEnvironment limit(
        {{"VELMORA_TEST_WATCH_LIMIT", "1"}, {"VELMORA_WATCH_RETRY_SECONDS", "0.2"}});
    Watcher watch({"--watch", "--settle=0", root, second});
    ASSERT_TRUE(watch.Watching()) << watch.Said();
    ASSERT_TRUE(Eventually([&] { return Count(watch.Said(), "sysctl") >= 11; })) << watch.Said();
    // Several rounds of walking again.
    for (int round = 0; round < 3; ++round) {
        std::ofstream(root + "/e/inner/r" + std::to_string(round) + "-" + kD) << round;
        ASSERT_TRUE(Eventually([&] { return Exists(root + "/e/inner/r" + std::to_string(round) + "-" + kC); }))
            << watch.Said();
    }
    const std::string said = watch.Said();
    // The first root watched, the limit met: its ten folders and the second root named once each.
    EXPECT_EQ(Count(said, "sysctl"), 11U) << said;
    EXPECT_EQ(Count(said, second), 1U) << said;
    EXPECT_EQ(watch.Stop(SIGTERM), 0) << said;
}

// A writer that appends by name (`>>`) again and again: the file is renamed
// once, whole, not split into twins.
TEST_F(CliWatch, AFileAppendedToByNameIsRenamedWhole)
{
    Watcher watch({"--watch", "--settle=2", root});
    ASSERT_TRUE(watch.Watching()) << watch.Said();
    const std::string log = root + "/log-" + kD;
    for (int line = 0; line < 5; ++line) {
        // The writer's own pace: a line now and then, each by name.
        if (line > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        std::ofstream(log, std::ios::app) << line << '\n';
    }
    ASSERT_TRUE(Eventually([&] { return Exists(root + "/log-" + kC); })) << watch.Said();
    EXPECT_EQ(Read(root + "/log-" + kC), "0\n1\n2\n3\n4\n");
    EXPECT_FALSE(Exists(log)) << watch.Said();
    EXPECT_EQ(watch.Stop(SIGTERM), 0) << watch.Said();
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
    EXPECT_EQ(watch.Stop(SIGTERM, std::chrono::seconds(60)), 0) << watch.Said();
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
        EXPECT_EQ(watch.Stop(SIGKILL, std::chrono::seconds(60)), -1);
    }
    int files = 0;
    for (const auto &entry : fs::directory_iterator(root)) {
        EXPECT_FALSE(entry.path().filename().string().starts_with(".velmora-")) << entry.path();
        ++files;
    }
    EXPECT_EQ(files, kFiles);
    const test::ProgramRun undo = Run({u"--undo"});
    EXPECT_EQ(undo.status, 0) << undo.out << undo.err;
    for (int i = 0; i < kFiles; i += 997)
        EXPECT_EQ(Read(root + "/" + std::to_string(i) + "-" + kD), std::to_string(i)) << i;
}

} // namespace
} // namespace velmora
