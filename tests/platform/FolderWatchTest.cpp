// The host's folder watch on real folders: what a walk must do for the
// folders below a root, and a wait with no end that another thread ends.

#include "platform/Exceptions.h"
#include "platform/FolderWatch.h"
#include "platform/OpenFolder.h"
#include "support/TempDir.h"
#include "support/Utf.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/syscall.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace velmora {
namespace {

using namespace std::chrono_literals;
using test::TempDir;

// A path as the file system sees it: one separator or the other, on Windows.
std::filesystem::path Fs(const std::u16string &path)
{
    return test::Fs(path).lexically_normal();
}

// What the watch tells within `limit`, until `path` is among it.
bool Tells(platform::FolderWatch &watch, const std::u16string &path, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        for (const platform::WatchEvent &event : watch.Wait(100ms)) {
            if (Fs(event.path) == Fs(path))
                return true;
        }
    }
    return false;
}

// Wine watches a tree's folders that appear after the watch began, not
// those already there; Windows itself watches the whole tree.
bool UnderWine()
{
#ifdef _WIN32
    const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    return ntdll && ::GetProcAddress(ntdll, "wine_get_version");
#else
    return false;
#endif
}

TEST(FolderWatch, AFolderBelowTheRootIsWatchedOnceAWalkEntersIt)
{
    if (UnderWine())
        GTEST_SKIP() << "wine does not watch the folders a tree held before its watch began";
    TempDir dir;
    const std::u16string below = dir.MakeDir(u"a/b");
    std::unique_ptr<platform::FolderWatch> watch = platform::NewFolderWatch();
    watch->WatchRoot(dir.Path());
    const platform::OpenFolder a = platform::OpenFolder::Open(dir / u"a");
    watch->WatchFolder(dir / u"a", a);
    watch->WatchFolder(below, a.Child(u"b"));
    const std::u16string file = dir.MakeFile(u"a/b/new");
    EXPECT_TRUE(Tells(*watch, file, 5s));
    // What appears at the root is told without any walk.
    const std::u16string top = dir.MakeFile(u"top");
    EXPECT_TRUE(Tells(*watch, top, 5s));
}

TEST(FolderWatch, AFolderThatAppearsIsWatchedByTheWatchItself)
{
    TempDir dir;
    std::unique_ptr<platform::FolderWatch> watch = platform::NewFolderWatch();
    watch->WatchRoot(dir.Path());
    const std::u16string folder = dir.MakeDir(u"new");
    EXPECT_TRUE(Tells(*watch, folder, 5s));
    const std::u16string file = dir.MakeFile(u"new/inside");
    EXPECT_TRUE(Tells(*watch, file, 5s));
}

TEST(FolderWatch, AWaitWithNoEndEndsWhenAnotherThreadWakesIt)
{
    TempDir dir;
    std::unique_ptr<platform::FolderWatch> watch = platform::NewFolderWatch();
    watch->WatchRoot(dir.Path());
    // The wake comes once this thread sleeps in the wait: on Linux the
    // system says so (the thread's state in /proc); elsewhere it may come
    // just before, which the wait must not lose either (below).
    std::atomic<bool> waiting{false};
#ifdef _WIN32
    std::thread waker([&watch, &waiting] {
        while (!waiting.load())
            std::this_thread::yield();
        watch->Wake();
    });
#else
    const pid_t waiter = static_cast<pid_t>(::syscall(SYS_gettid));
    std::atomic<bool> sawItAsleep{false};
    std::thread waker([&watch, &waiting, &sawItAsleep, waiter] {
        const std::string stat = "/proc/self/task/" + std::to_string(waiter) + "/stat";
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (std::chrono::steady_clock::now() < deadline) {
            std::ifstream file(stat);
            std::string line;
            std::getline(file, line);
            // "pid (name) S ...": the state follows the name's closing parenthesis.
            const std::size_t end = line.rfind(')');
            if (waiting.load() && end != std::string::npos && end + 2 < line.size() && line[end + 2] == 'S') {
                sawItAsleep = true;
                break;
            }
            std::this_thread::yield();
        }
        watch->Wake();
    });
#endif
    waiting = true;
    const std::vector<platform::WatchEvent> told = watch->Wait(platform::FolderWatch::kForever);
    waker.join();
    EXPECT_TRUE(told.empty());
#ifndef _WIN32
    EXPECT_TRUE(sawItAsleep.load());
#endif
    // A wake before the wait is not lost: the wait ends at once.
    watch->Wake();
    EXPECT_TRUE(watch->Wait(platform::FolderWatch::kForever).empty());
    // So does a wake of the process's watch by a handler that holds no watch.
    platform::WakeWatches();
    EXPECT_TRUE(watch->Wait(platform::FolderWatch::kForever).empty());
}

#ifndef _WIN32
// A walk opened a folder; before its watch is placed, a folder above it is
// swapped for a link to another tree that has a folder of that name. The
// watch goes on the folder the walk opened, never on the one the path now
// leads to.
TEST(FolderWatch, AFolderIsWatchedAsTheWalkOpenedItNotWhereItsPathNowLeads)
{
    TempDir dir;
    TempDir outside;
    dir.MakeDir(u"a/b");
    outside.MakeDir(u"b");
    std::unique_ptr<platform::FolderWatch> watch = platform::NewFolderWatch();
    watch->WatchRoot(dir.Path());
    const platform::OpenFolder b = platform::OpenFolder::Open(dir / u"a").Child(u"b");
    std::filesystem::rename(Fs(dir / u"a"), Fs(dir / u"a.moved"));
    std::filesystem::create_directory_symlink(Fs(outside.Path()), Fs(dir / u"a"));
    watch->WatchFolder(dir / u"a/b", b);
    outside.MakeFile(u"b/far");
    dir.MakeFile(u"a.moved/b/near");
    bool toldNear = false;
    const auto end = std::chrono::steady_clock::now() + 5s;
    while (!toldNear && std::chrono::steady_clock::now() < end) {
        for (const platform::WatchEvent &event : watch->Wait(100ms)) {
            EXPECT_NE(Fs(event.path).filename(), "far") << test::ToUtf8(event.path);
            toldNear = toldNear || Fs(event.path).filename() == "near";
        }
    }
    // What is made in the folder the walk opened is told (under the path the
    // watch knew it by), and nothing made outside is.
    EXPECT_TRUE(toldNear);
}

// A folder that appears and is swapped for a link before the watch gets to
// it: the watch does not follow the link to place its watches.
TEST(FolderWatch, AFolderSwappedForALinkAsItArrivesIsNotFollowed)
{
    TempDir dir;
    TempDir outside;
    outside.MakeDir(u"deep");
    std::unique_ptr<platform::FolderWatch> watch = platform::NewFolderWatch();
    watch->WatchRoot(dir.Path());
    dir.MakeDir(u"new");
    // Told only at the next Wait: by then a link stands at its name.
    std::filesystem::rename(Fs(dir / u"new"), Fs(dir / u"new.moved"));
    std::filesystem::create_directory_symlink(Fs(outside.Path()), Fs(dir / u"new"));
    const std::size_t before = watch->Watched();
    EXPECT_TRUE(Tells(*watch, dir / u"new.moved", 5s));
    // The root and the folder moved in its place, nothing of the tree outside.
    EXPECT_EQ(watch->Watched(), before + 1);
    outside.MakeFile(u"deep/far");
    for (const platform::WatchEvent &event : watch->Wait(300ms))
        EXPECT_NE(Fs(event.path).filename(), "far") << test::ToUtf8(event.path);
}

// The system's limit, as a lowered fs.inotify.max_user_watches would meet
// it: a folder past it is told as such; a root past it is refused with the
// limit's own message.
TEST(FolderWatch, TheLimitIsToldForAFolderAndARootPastIt)
{
    TempDir dir;
    TempDir other;
    dir.MakeDir(u"a/b");
    ::setenv("VELMORA_TEST_WATCH_LIMIT", "2", 1);
    std::unique_ptr<platform::FolderWatch> watch = platform::NewFolderWatch();
    ::unsetenv("VELMORA_TEST_WATCH_LIMIT");
    watch->WatchRoot(dir.Path());
    const platform::OpenFolder a = platform::OpenFolder::Open(dir / u"a");
    watch->WatchFolder(dir / u"a", a);
    watch->WatchFolder(dir / u"a/b", a.Child(u"b"));
    const std::vector<platform::WatchEvent> told = watch->Wait(0ms);
    ASSERT_EQ(told.size(), 1U);
    EXPECT_EQ(told[0].kind, platform::WatchEvent::Kind::LimitReached);
    EXPECT_EQ(Fs(told[0].path), Fs(dir / u"a/b"));
    try {
        watch->WatchRoot(other.Path());
        ADD_FAILURE() << "a root past the limit was watched";
    } catch (const platform::Exception &e) {
        EXPECT_EQ(e.Text().id, platform::MessageId::WatchLimit);
    }
}
#endif

// A handler may wake the watch just as the watch is destroyed: what it wakes
// outlives every watch, and the next watch's first wait just ends early.
TEST(FolderWatch, AWakeAfterItsWatchIsGoneReachesNothingFreed)
{
    TempDir dir;
    std::unique_ptr<platform::FolderWatch> watch = platform::NewFolderWatch();
    watch->WatchRoot(dir.Path());
    watch.reset();
    platform::WakeWatches();
    std::unique_ptr<platform::FolderWatch> next = platform::NewFolderWatch();
    next->WatchRoot(dir.Path());
    EXPECT_TRUE(next->Wait(platform::FolderWatch::kForever).empty());
    const std::u16string file = dir.MakeFile(u"after");
    EXPECT_TRUE(Tells(*next, file, 5s));
}

TEST(FolderWatch, ARootThatIsNoFolderIsRefused)
{
    TempDir dir;
    const std::u16string file = dir.MakeFile(u"file");
    std::unique_ptr<platform::FolderWatch> watch = platform::NewFolderWatch();
    EXPECT_ANY_THROW(watch->WatchRoot(file));
    EXPECT_ANY_THROW(watch->WatchRoot(dir / u"missing"));
}

} // namespace
} // namespace velmora
