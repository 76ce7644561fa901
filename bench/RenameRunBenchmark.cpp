// 100,000 decomposed names in one folder on tmpfs, renamed by a run of the
// window, against a plain loop of renameat2 and ICU over the same kind of tree.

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
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>

namespace {

using namespace velmora;

constexpr std::size_t kEntries = 100000;

// Decomposed names only: every one of them is to be renamed.
const std::vector<std::u16string> &DecomposedNames()
{
    static const std::vector<std::u16string> names = [] {
        std::vector<std::u16string> all = bench::MakeFileNameCorpus(kEntries * 4);
        std::vector<std::u16string> decomposed;
        for (std::u16string &name : all) {
            if (decomposed.size() < kEntries && bench::IcuNfc(name) != name)
                decomposed.push_back(std::move(name));
        }
        return decomposed;
    }();
    return names;
}

// A fresh folder on tmpfs filled with the names, removed with its content.
class TmpfsTree {
public:
    TmpfsTree()
    {
        std::string pattern = "/dev/shm/velmora-bench-XXXXXX";
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("cannot make a folder in /dev/shm");
        root_ = pattern;
        for (const std::u16string &name : DecomposedNames())
            std::ofstream(root_ / platform::ToFileSystemPath(name));
    }
    ~TmpfsTree() { std::filesystem::remove_all(root_); }
    const std::filesystem::path &Root() const { return root_; }

private:
    std::filesystem::path root_;
};

void BM_WindowRenameRun(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        // Made and unmade with the clock stopped: only the run is timed.
        auto tree = std::make_unique<TmpfsTree>();
        auto window = std::make_unique<TFormMain>();
        TFormMain &form = *window;
        form.show();
        QStringList paths;
        const QString root = QString::fromStdString(tree->Root().string()) + QLatin1Char('/');
        for (const std::u16string &name : DecomposedNames())
            paths.append(root + ToQString(name));
        const std::unique_ptr<QMimeData> data(test::FileUrls(paths));
        // A drop is listed off the window's thread; the run can start once
        // the list is whole (a start while it is being listed is ignored).
        QElapsedTimer adding;
        adding.start();
        {
            QEventLoop untilListed;
            bool listed = false;
            QObject::connect(&form, &TFormMain::ScanCompleted, &untilListed, [&] {
                listed = true;
                untilListed.quit();
            });
            test::Drop(form, *data);
            if (!listed)
                untilListed.exec();
        }
        state.counters["add_ms"] = static_cast<double>(adding.elapsed());

        // The event loop's heartbeat: the longest gap between two ticks is
        // the longest the window could not answer.
        QElapsedTimer sinceTick;
        qint64 longestPause = 0;
        QTimer heartbeat;
        heartbeat.setTimerType(Qt::PreciseTimer);
        QObject::connect(&heartbeat, &QTimer::timeout, [&] {
            longestPause = std::max(longestPause, sinceTick.nsecsElapsed());
            sinceTick.restart();
        });
        QEventLoop loop;
        QObject::connect(&form, &TFormMain::RenameRunCompleted, &loop, &QEventLoop::quit);
        state.ResumeTiming();

        heartbeat.start(1);
        sinceTick.start();
        test::Child<QAction>(form, "ActionRenameStart")->trigger();
        loop.exec();

        state.PauseTiming();
        heartbeat.stop();
        state.counters["longest_pause_ms"] = static_cast<double>(longestPause) / 1e6;
        state.counters["renamed"] = test::LogLines(form).isEmpty() ? static_cast<double>(test::Rows(form)) : 0.0;
        window.reset();
        tree.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_WindowRenameRun)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond);

// What a one-off script would do: NFC each name with ICU and rename it.
void BM_PlainRenameLoop(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto tree = std::make_unique<TmpfsTree>();
        const std::string root = tree->Root().string() + "/";
        state.ResumeTiming();

        for (const std::u16string &name : DecomposedNames()) {
            const std::string from = root + platform::ToFileSystemPath(name);
            const std::string to = root + platform::ToFileSystemPath(bench::IcuNfc(name));
            if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0)
                state.SkipWithError("rename failed");
        }

        state.PauseTiming();
        tree.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PlainRenameLoop)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    bench::UseOffscreenPlatformUnlessSet();
    QApplication application(argc, argv);
    velmora::bench::InitializeInterleaved(argc, argv);
    bench::RatioReporter reporter("BM_WindowRenameRun", "BM_PlainRenameLoop",
                                  static_cast<double>(DecomposedNames().size()), 1.5);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::printf("goal: no pause of the event loop over 50 ms\n");
    return 0;
}
