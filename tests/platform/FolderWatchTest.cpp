// The host's folder watch on real folders: what a walk must do for the
// folders below a root, and a wait with no end that another thread ends.

#include "platform/FolderWatch.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

#include <algorithm>
#include <chrono>
#include <filesystem>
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
    watch->WatchFolder(dir / u"a");
    watch->WatchFolder(below);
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
    std::thread waker([&watch] {
        std::this_thread::sleep_for(200ms);
        watch->Wake();
    });
    const auto start = std::chrono::steady_clock::now();
    const std::vector<platform::WatchEvent> told = watch->Wait(platform::FolderWatch::kForever);
    const auto waited = std::chrono::steady_clock::now() - start;
    waker.join();
    EXPECT_TRUE(told.empty());
    EXPECT_GE(waited, 150ms);
    EXPECT_LT(waited, 30s);
    // A wake before the wait is not lost: the wait ends at once.
    watch->Wake();
    EXPECT_TRUE(watch->Wait(platform::FolderWatch::kForever).empty());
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
