// --files-from lists that never end, or are not lists at all: a FIFO whose
// writer stays open, /dev/zero, a folder. The list is read as it comes, a
// stop ends the reading at once and renames nothing, and what cannot be a
// list is a wrong command line.

#include "app/cli/PathList.h"
#include "platform/FileSystemEncoding.h"
#include "support/CliFixture.h"
#include "support/Entries.h"
#include "support/Program.h"
#include "support/TempDir.h"
#include "support/Utf.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

extern char **environ;

namespace velmora {
namespace {

using test::kComposed;
using test::kDecomposed;
using test::TempDir;

// How long a test lets a program that fails to end run before it kills it
// and fails: a bound on a fault, never a wait for something to begin.
constexpr auto kHangs = std::chrono::seconds(60);

// velmora-cli started in the background, its standard error in a file,
// for a test to signal and wait for.
class Started {
public:
    Started(const std::vector<std::u16string> &arguments, const std::u16string &errFile)
    {
        std::vector<std::string> bytes{VELMORA_CLI};
        for (const std::u16string &argument : arguments)
            bytes.push_back(platform::ToFileSystemPath(argument));
        std::vector<char *> argv;
        for (std::string &argument : bytes)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        const std::string err = platform::ToFileSystemPath(errFile);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // Whatever this test runs under (a background job ignores SIGINT),
        // the program starts with the signals as a terminal gives them.
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t none;
        sigemptyset(&none);
        sigset_t stops;
        sigemptyset(&stops);
        sigaddset(&stops, SIGINT);
        sigaddset(&stops, SIGTERM);
        posix_spawnattr_setsigmask(&attributes, &none);
        posix_spawnattr_setsigdefault(&attributes, &stops);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
        if (posix_spawn(&pid_, argv[0], &actions, &attributes, argv.data(), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
    ~Started()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    Started(const Started &) = delete;
    Started &operator=(const Started &) = delete;

    pid_t Pid() const noexcept { return pid_; }
    bool Running() const { return pid_ > 0 && ::kill(pid_, 0) == 0; }

    // The exit status, or -1 when it did not end by itself within kHangs
    // (then it is killed).
    int Ended()
    {
        const auto until = std::chrono::steady_clock::now() + kHangs;
        while (pid_ > 0) {
            int status = 0;
            const pid_t done = ::waitpid(pid_, &status, WNOHANG);
            if (done == pid_) {
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            if (std::chrono::steady_clock::now() > until)
                return -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return -1;
    }

private:
    pid_t pid_ = -1;
};

// One number of /proc/PID/<file> ("rchar: 123", "VmRSS:  456 kB").
long long ProcNumber(pid_t pid, const char *file, const std::string &key)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/" + file);
    std::string line;
    while (std::getline(in, line)) {
        if (line.starts_with(key)) {
            std::istringstream value(line.substr(key.size()));
            long long number = -1;
            value >> number;
            return number;
        }
    }
    return -1;
}

// Waits until `ready` holds, while the program still runs: what the program
// did (read a list's bytes) is what is waited for, seen as it happens.
template <typename Ready>
bool WhileRunning(const Started &program, Ready ready)
{
    const auto until = std::chrono::steady_clock::now() + kHangs;
    while (!ready()) {
        if (!program.Running() || std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

class CliList : public test::CliTest {};

// A FIFO whose writer has written a path and stays open: SIGTERM and SIGINT
// each end the program while it waits for more, and the path it had read is
// not renamed. Once the writer closes, the list is whole and is run.
TEST_F(CliList, AFifoWhoseWriterStaysOpenStopsOnASignalAndRenamesNothing)
{
    const std::u16string file = dir.MakeFile(kDecomposed + u".txt", "file");
    for (const int signal : {SIGTERM, SIGINT, 0}) {
        SCOPED_TRACE(signal);
        const std::u16string fifo = dir / (u"list" + test::U16(std::to_string(signal)));
        ASSERT_EQ(::mkfifo(test::ToUtf8(fifo).c_str(), 0600), 0);
        const std::u16string err = dir / u"err.txt";
        Started program({u"--files-from=" + fifo}, err);
        ASSERT_GT(program.Pid(), 0);
        // Opening for writing waits until the program has opened the list.
        const int writer = ::open(test::ToUtf8(fifo).c_str(), O_WRONLY | O_CLOEXEC);
        ASSERT_GE(writer, 0);
        const std::string line = test::ToUtf8(file) + "\n";
        ASSERT_EQ(::write(writer, line.data(), line.size()), static_cast<ssize_t>(line.size()));
        // The program has taken the line once nothing of it is left in the pipe.
        EXPECT_TRUE(WhileRunning(program, [&] {
            int unread = -1;
            return ::ioctl(writer, FIONREAD, &unread) == 0 && unread == 0;
        }));
        if (signal != 0) {
            ASSERT_EQ(::kill(program.Pid(), signal), 0);
            EXPECT_EQ(program.Ended(), 1);
            EXPECT_NE(test::ReadFile(err).find("一覧を読んでいる間に中止しました"), std::string::npos)
                << test::ReadFile(err);
            EXPECT_EQ(test::ReadFile(file), "file");
            EXPECT_FALSE(test::Exists(dir / (kComposed + u".txt")));
        } else {
            ::close(writer);
            EXPECT_EQ(program.Ended(), 0) << test::ReadFile(err);
            EXPECT_EQ(test::ReadFile(dir / (kComposed + u".txt")), "file");
        }
        if (signal != 0)
            ::close(writer);
    }
}

// /dev/zero as a list: without -0 it is one endless line, refused once it
// is longer than any path; with -0 it is endless empty items, read in
// constant memory until SIGTERM ends it.
TEST_F(CliList, DevZeroIsRefusedOrReadInBoundedMemoryUntilAStop)
{
    const test::ProgramRun line = test::RunProgram(test::U16(VELMORA_CLI), {u"--files-from=/dev/zero"});
    EXPECT_EQ(line.status, 2);
    EXPECT_NE(line.err.find("バイトより長いパスがあります"), std::string::npos) << line.err;

    const std::u16string err = dir / u"err.txt";
    Started program({u"-0", u"--files-from=/dev/zero"}, err);
    ASSERT_GT(program.Pid(), 0);
    // Far more than the list would hold if it were kept whole.
    constexpr long long kRead = 768LL << 20;
    EXPECT_TRUE(WhileRunning(program, [&] { return ProcNumber(program.Pid(), "io", "rchar:") >= kRead; }))
        << test::ReadFile(err);
    const long long residentKb = ProcNumber(program.Pid(), "status", "VmRSS:");
    EXPECT_GT(residentKb, 0);
    EXPECT_LT(residentKb, 128 * 1024) << "resident: " << residentKb << " kB";
    ASSERT_EQ(::kill(program.Pid(), SIGTERM), 0);
    EXPECT_EQ(program.Ended(), 1);
    EXPECT_NE(test::ReadFile(err).find("一覧を読んでいる間に中止しました"), std::string::npos) << test::ReadFile(err);
}

// A folder, or a file this user may not read, is no list: a wrong command
// line (exit 2), named with the system's reason, and nothing is renamed.
TEST_F(CliList, AFolderOrAnUnreadableListIsAWrongCommandLine)
{
    const std::u16string file = dir.MakeFile(kDecomposed, "x");
    const std::u16string folder = dir.MakeDir(u"folder");
    const std::u16string locked = dir.MakeFile(u"locked", test::ToUtf8(file) + "\n");
    ASSERT_EQ(::chmod(test::ToUtf8(locked).c_str(), 0), 0);
    std::vector<std::u16string> lists{folder};
    if (::geteuid() != 0)
        lists.push_back(locked);  // root reads it all the same
    for (const std::u16string &list : lists) {
        const test::ProgramRun run = test::RunProgram(test::U16(VELMORA_CLI), {u"--files-from=" + list, file});
        EXPECT_EQ(run.status, 2) << run.err;
        EXPECT_NE(run.err.find("--files-from の一覧を読めません: " + test::ToUtf8(list)), std::string::npos)
            << run.err;
        EXPECT_EQ(run.err.find("basic_filebuf"), std::string::npos) << run.err;
        EXPECT_EQ(test::ReadFile(file), "x");
    }
}

// The splitting itself, piece by piece as a pipe hands the bytes over.
TEST(PathListSplitter, SplitsAsTheBytesComeAndKeepsItsBounds)
{
    struct Case {
        std::vector<std::string> pieces;
        bool nullSeparated;
        cli::ListedPaths::Outcome outcome;
        std::vector<std::u16string> paths;
    };
    using Outcome = cli::ListedPaths::Outcome;
    using namespace std::string_literals;
    const Case cases[] = {
        {{"ab", "c\nd", "ef\n\n", "g"}, false, Outcome::Read, {u"abc", u"def", u"g"}},
        {{"a\nb"s, "\0c\n\0"s}, true, Outcome::Read, {u"a\nb", u"c\n"}},
        {{"abcd\n", "abcd"}, false, Outcome::Read, {u"abcd", u"abcd"}},
        {{"abc", "de\n"}, false, Outcome::PathTooLong, {}},
        {{"abcde"}, false, Outcome::PathTooLong, {}},
        {{"a\nb\nc\nd\n"}, false, Outcome::TooLarge, {}},
        {{"\0\0\0"s, "\0"s}, true, Outcome::Read, {}},
        {{"\xE9t\xE9\n"}, false, Outcome::Read, {platform::FromFileSystemPath("\xE9t\xE9")}},
    };
    // A path of at most four bytes; a list of at most three one-byte paths.
    const std::size_t mostList = 3 * (1 * sizeof(char16_t) + sizeof(std::u16string) + 16);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        const Case &c = cases[i];
        cli::PathListSplitter splitter(c.nullSeparated, 4, i == 5 ? mostList : cli::kMostListBytes);
        bool kept = true;
        for (const std::string &piece : c.pieces)
            kept = kept && splitter.Take(piece);
        kept = kept && splitter.Finish();
        EXPECT_EQ(kept, c.outcome == Outcome::Read);
        EXPECT_EQ(splitter.Outcome(), c.outcome);
        if (c.outcome == Outcome::Read) {
            EXPECT_EQ(splitter.TakePaths(), c.paths);
        }
    }
}

} // namespace
} // namespace velmora
