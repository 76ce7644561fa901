// A tree of 1,000,000 entries on tmpfs (1,000 folders of 1,000 files, three
// levels deep, one name in ten decomposed): the window's walk from the
// chosen folder to the listed rows against a plain walk that normalizes
// every name with ICU; then the window's run over the decomposed names
// against a plain rename loop. The longest pause of the event loop is
// measured during both. Then velmora-cli -r on the tree against a plain
// walk-and-rename program, and the memory velmora-cli holds per entry for
// a dry run, a run and its undo.

#include "BenchmarkMain.h"
#include "FileNameCorpus.h"
#include "RatioReporter.h"
#include "WindowBenchmarkSupport.h"
#include "app/qt/FormDriver.h"
#include "app/qt/QtText.h"
#include "platform/FileSystemEncoding.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <stdio.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace velmora;

constexpr int kFanOut = 10;           // 10 x 10 x 10 folders
constexpr int kFilesPerFolder = 1000; // 1,000 x 1,000 files

struct Tree {
    std::filesystem::path root;
    std::int64_t entries = 0;
    // Decomposed names with their folders, to rename back between runs.
    std::vector<std::pair<std::string, std::string>> decomposed;  // path, NFC path
};

std::string Numbered(char letter, int number)
{
    std::string name(1, letter);
    name += std::to_string(number);
    return name;
}

const Tree &TheTree()
{
    static const Tree tree = [] {
        Tree made;
        std::string pattern = "/dev/shm/velmora-tree-XXXXXX";
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("cannot make a folder in /dev/shm");
        made.root = pattern;
        const std::vector<std::u16string> corpus = bench::MakeFileNameCorpus(kFilesPerFolder * 4);
        std::vector<std::u16string> decomposed;
        std::vector<std::u16string> plain;
        for (const std::u16string &name : corpus)
            (bench::IcuNfc(name) != name ? decomposed : plain).push_back(name);
        int folderIndex = 0;
        for (int a = 0; a < kFanOut; ++a) {
            for (int b = 0; b < kFanOut; ++b) {
                for (int c = 0; c < kFanOut; ++c, ++folderIndex) {
                    const std::filesystem::path folder =
                        made.root / Numbered('a', a) / Numbered('b', b) / Numbered('c', c);
                    std::filesystem::create_directories(folder);
                    for (int f = 0; f < kFilesPerFolder; ++f) {
                        const bool isDecomposed = f % 10 == 0;
                        const std::vector<std::u16string> &pool = isDecomposed ? decomposed : plain;
                        const std::u16string &base = pool[static_cast<std::size_t>(f + folderIndex) % pool.size()];
                        std::string number = std::to_string(f);
                        number += '-';
                        const std::u16string name = std::u16string(number.begin(), number.end()) + base;
                        const std::string path = (folder / platform::ToFileSystemPath(name)).string();
                        const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_EXCL, 0644);
                        if (fd < 0)
                            throw std::runtime_error("cannot create " + path);
                        ::close(fd);
                        if (isDecomposed)
                            made.decomposed.emplace_back(
                                path, (folder / platform::ToFileSystemPath(bench::IcuNfc(name))).string());
                    }
                }
            }
        }
        made.entries = 1 + kFanOut + kFanOut * kFanOut + kFanOut * kFanOut * kFanOut
                       + static_cast<std::int64_t>(kFanOut) * kFanOut * kFanOut * kFilesPerFolder;
        // Removed at exit, renamed or not; a tree left in /dev/shm would
        // hold a million of its inodes.
        static const std::filesystem::path root = made.root;
        std::atexit([] {
            std::error_code error;
            std::filesystem::remove_all(root, error);
            if (error)
                std::fprintf(stderr, "cannot remove %s: %s\n", root.c_str(), error.message().c_str());
        });
        return made;
    }();
    return tree;
}

// The longest gap between two ticks of a 1 ms timer: how long the window
// could not answer.
class Heartbeat {
public:
    Heartbeat()
    {
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            longest_ = std::max(longest_, sinceTick_.nsecsElapsed());
            sinceTick_.restart();
        });
        timer_.start(1);
        sinceTick_.start();
    }
    double LongestMs() const { return static_cast<double>(longest_) / 1e6; }

private:
    QTimer timer_;
    QElapsedTimer sinceTick_;
    qint64 longest_ = 0;
};

std::unique_ptr<TFormMain> WalkedWindow(benchmark::State *state)
{
    auto form = std::make_unique<TFormMain>();
    form->show();
    test::Child<QAction>(*form, "ActionIncludeSubfolders")->setChecked(true);
    const std::unique_ptr<QMimeData> data(test::FileUrls({QString::fromStdString(TheTree().root.string())}));
    QEventLoop loop;
    QObject::connect(form.get(), &TFormMain::ScanCompleted, &loop, &QEventLoop::quit);
    const std::size_t heapBefore = bench::HeapInUse();
    if (state)
        state->ResumeTiming();
    Heartbeat heartbeat;
    test::Drop(*form, *data);
    loop.exec();
    // The first screen of rows is painted.
    QApplication::processEvents();
    if (state) {
        state->PauseTiming();
        const auto listed = static_cast<double>(test::Rows(*form));
        const double heap = static_cast<double>(bench::HeapInUse() - heapBefore);
        state->counters["listed"] = listed;
        state->counters["heap_bytes_per_examined"] = heap / static_cast<double>(TheTree().entries);
        state->counters["heap_bytes_per_listed"] = heap / listed;
        state->counters["longest_pause_ms"] = heartbeat.LongestMs();
    }
    return form;
}

void BM_WindowTreeWalk(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<TFormMain> form = WalkedWindow(&state);
        form.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_WindowTreeWalk)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond);

// What a one-off script would do: walk, and NFC every name with ICU.
void BM_PlainTreeWalk(benchmark::State &state)
{
    for (auto _ : state) {
        std::int64_t changed = 0;
        for (const auto &item : std::filesystem::recursive_directory_iterator(TheTree().root)) {
            const std::u16string name = platform::FromFileSystemPath(item.path().filename().string());
            changed += bench::IcuNfc(name) != name ? 1 : 0;
        }
        state.counters["listed"] = static_cast<double>(changed);
    }
}
BENCHMARK(BM_PlainTreeWalk)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond);

void RenameBack()
{
    for (const auto &[decomposed, composed] : TheTree().decomposed)
        ::renameat2(AT_FDCWD, composed.c_str(), AT_FDCWD, decomposed.c_str(), RENAME_NOREPLACE);
}

void BM_WindowTreeRun(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<TFormMain> form = WalkedWindow(nullptr);
        QEventLoop loop;
        QObject::connect(form.get(), &TFormMain::RenameRunCompleted, &loop, &QEventLoop::quit);
        state.ResumeTiming();
        Heartbeat heartbeat;
        test::Child<QAction>(*form, "ActionRenameStart")->trigger();
        loop.exec();
        state.PauseTiming();
        state.counters["longest_pause_ms"] = heartbeat.LongestMs();
        state.counters["failed"] = static_cast<double>(test::LogLines(*form).size());
        form.reset();
        RenameBack();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_WindowTreeRun)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond);

// The same names renamed by a plain loop of renameat2 over known paths.
void BM_PlainTreeRenameLoop(benchmark::State &state)
{
    for (auto _ : state) {
        for (const auto &[decomposed, composed] : TheTree().decomposed) {
            if (::renameat2(AT_FDCWD, decomposed.c_str(), AT_FDCWD, composed.c_str(), RENAME_NOREPLACE) != 0)
                state.SkipWithError("rename failed");
        }
        state.PauseTiming();
        RenameBack();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PlainTreeRenameLoop)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond);

struct Spawned {
    int status = -1;
    double peakBytes = 0;  // the most memory it held at once (its peak resident set)
};

// Runs a program with its output thrown away; its exit status.
int Spawn(std::vector<std::string> arguments)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char *> argv;
    for (std::string &argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The whole command, as a script runs it: velmora-cli -r on the tree.
void BM_CliTree(benchmark::State &state)
{
    for (auto _ : state) {
        const int status = Spawn({VELMORA_CLI, "-r", TheTree().root.string()});
        state.PauseTiming();
        if (status != 0)
            state.SkipWithError("velmora-cli failed");
        RenameBack();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CliTree)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond);

// What a one-off script would do for the same: walk, NFC each name with
// ICU, rename what changes, deepest first.
void BM_PlainTreeWalkAndRename(benchmark::State &state)
{
    for (auto _ : state) {
        std::vector<std::pair<std::string, std::string>> renames;
        for (const auto &item : std::filesystem::recursive_directory_iterator(TheTree().root)) {
            const std::u16string name = platform::FromFileSystemPath(item.path().filename().string());
            const std::u16string nfc = bench::IcuNfc(name);
            if (nfc != name)
                renames.emplace_back(item.path().string(),
                                     (item.path().parent_path() / platform::ToFileSystemPath(nfc)).string());
        }
        for (auto it = renames.rbegin(); it != renames.rend(); ++it) {
            if (::renameat2(AT_FDCWD, it->first.c_str(), AT_FDCWD, it->second.c_str(), RENAME_NOREPLACE) != 0)
                state.SkipWithError("rename failed");
        }
        state.PauseTiming();
        RenameBack();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PlainTreeWalkAndRename)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond);

// A program's peak memory, as GNU time measures it: a child spawned from
// this large process would be charged with this process's own pages (the
// kernel counts the memory it had before exec), so a small program of its
// own starts it. Nothing when GNU time is not installed.
std::optional<Spawned> PeakOf(std::vector<std::string> command)
{
    char report[] = "/tmp/velmora-bench-time-XXXXXX";
    const int fd = ::mkstemp(report);
    if (fd < 0)
        return std::nullopt;
    ::close(fd);
    std::vector<std::string> timed{"/usr/bin/time", "-f", "%M", "-o", report};
    timed.insert(timed.end(), command.begin(), command.end());
    const int status = Spawn(timed);
    std::ifstream in(report);
    double kilobytes = -1;
    in >> kilobytes;
    ::unlink(report);
    if (kilobytes < 0)
        return std::nullopt;
    return Spawned{status, kilobytes * 1024.0};
}

// What velmora-cli holds per entry of the tree, above what the program
// holds when it only starts (--version): a dry run, a run, and the undo of
// that run, each on the whole tree.
void PrintCliMemory()
{
    if (::access("/usr/bin/time", X_OK) != 0) {
        std::printf("velmora-cli memory: needs GNU time (apt-get install time)\n");
        return;
    }
    const std::optional<Spawned> started = PeakOf({VELMORA_CLI, "--version"});
    if (!started) {
        std::printf("velmora-cli memory: GNU time gave no figure\n");
        return;
    }
    const double start = started->peakBytes;
    const auto entries = static_cast<double>(TheTree().entries);
    const auto renamed = static_cast<double>(TheTree().decomposed.size());
    const std::pair<const char *, std::vector<std::string>> commands[] = {
        {"-n -r", {VELMORA_CLI, "-n", "-r", TheTree().root.string()}},
        {"-r", {VELMORA_CLI, "-r", TheTree().root.string()}},
        {"--undo", {VELMORA_CLI, "--undo"}},
    };
    for (const auto &[what, command] : commands) {
        const Spawned run = PeakOf(command).value_or(Spawned{});
        const double above = run.peakBytes - start;
        std::printf("velmora-cli %s: peak %.1f MB, %.0f bytes per entry above its start (%.0f per entry renamed), "
                    "exit status %d (goal: at most 300 bytes per entry)\n",
                    what, run.peakBytes / 1e6, above / entries, above / renamed, run.status);
    }
}

// convmv, the tool these users know, on the same tree, where it is installed.
void PrintConvmvTime()
{
    if (Spawn({"sh", "-c", "command -v convmv"}) != 0) {
        std::printf("convmv: not installed (apt-get install convmv to compare)\n");
        return;
    }
    const auto start = std::chrono::steady_clock::now();
    const int status = Spawn({"convmv", "-r", "-f", "utf8", "-t", "utf8", "--nfc", "--notest", TheTree().root.string()});
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    RenameBack();
    std::printf("convmv -r --nfc --notest: %.3f s (exit status %d)\n", took.count(), status);
}

} // namespace

int main(int argc, char **argv)
{
    // velmora-cli's journals go to a folder of the benchmark's own, never
    // among the user's runs (whose undo they would take over).
    static std::string state = "/tmp/velmora-bench-state-XXXXXX";
    if (::mkdtemp(state.data())) {
        ::setenv("XDG_STATE_HOME", state.c_str(), 1);
        std::atexit([] {
            std::error_code error;
            std::filesystem::remove_all(state, error);
        });
    }
    bench::UseOffscreenPlatformUnlessSet();
    QApplication application(argc, argv);
    velmora::bench::InitializeInterleaved(argc, argv);
    std::printf("tree: %lld entries, %zu decomposed names\n", static_cast<long long>(TheTree().entries),
                TheTree().decomposed.size());
    bench::RatioReporter walk("BM_WindowTreeWalk", "BM_PlainTreeWalk", static_cast<double>(TheTree().entries), 2.0);
    benchmark::RunSpecifiedBenchmarks(&walk, "TreeWalk");
    bench::RatioReporter run("BM_WindowTreeRun", "BM_PlainTreeRenameLoop",
                             static_cast<double>(TheTree().decomposed.size()), 2.0);
    benchmark::RunSpecifiedBenchmarks(&run, "TreeRun|TreeRenameLoop");
    bench::RatioReporter cli("BM_CliTree", "BM_PlainTreeWalkAndRename",
                             static_cast<double>(TheTree().decomposed.size()), 1.5);
    benchmark::RunSpecifiedBenchmarks(&cli, "CliTree|PlainTreeWalkAndRename");
    PrintCliMemory();
    PrintConvmvTime();
    benchmark::Shutdown();
    std::printf("goal: no pause of the event loop over 50 ms, during the walk or the run\n");
    std::printf("goal: at most 400 heap bytes per listed entry\n");
    return 0;
}
