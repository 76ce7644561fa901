// velmora-cli killed (SIGKILL, not a polite stop) at random moments of runs
// of 10,000 names, then the run undone or finished from its journal: every
// file ends under its old name (or its new one) with its content, nothing is
// left under a name of ours, and nothing else in the folder is touched. On a
// tmpfs and on a bindfs mount, where the moves go through names of ours.

#include "platform/FileSystemEncoding.h"
#include "support/Entries.h"
#include "support/FuseMount.h"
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
#include <memory>
#include <random>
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

class Recovery : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The journals of these runs are the test's own.
        ::setenv("XDG_STATE_HOME", test::ToUtf8(dir.MakeDir(u"state")).c_str(), 1);
    }
    void TearDown() override { ::unsetenv("XDG_STATE_HOME"); }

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

    test::TempDir dir;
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

} // namespace
} // namespace velmora
