// 100,000 paths dropped on the window at once, against plain ICU NFC of the
// same paths. The files are real (made once, in a temporary folder, before
// anything is timed): a path that names nothing is refused.

#include "BenchmarkMain.h"
#include "FileNameCorpus.h"
#include "RatioReporter.h"
#include "WindowBenchmarkSupport.h"
#include "app/qt/FormDriver.h"
#include "app/qt/QtText.h"
#include "platform/FileSystemEncoding.h"

#include <QApplication>

#include <QElapsedTimer>
#include <QTableView>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>

namespace {

using namespace velmora;

constexpr std::size_t kEntries = 100000;

const std::vector<std::u16string> &Paths()
{
    static const QTemporaryDir root;
    static const std::vector<std::u16string> paths = [] {
        std::vector<std::u16string> made = bench::MakePathCorpus(kEntries, 80);
        const std::u16string prefix = root.path().toStdU16String();
        for (std::u16string &path : made) {
            path.insert(0, prefix);
            const std::filesystem::path file(platform::ToFileSystemPath(path));
            std::filesystem::create_directories(file.parent_path());
            std::ofstream{file};
        }
        return made;
    }();
    return paths;
}

void BM_DropIntoWindow(benchmark::State &state)
{
    QStringList list;
    for (const std::u16string &path : Paths())
        list.append(ToQString(path));
    const std::unique_ptr<QMimeData> data(test::RawUriList(list));
    // Later repetitions reuse pages the first one touched, so the resident
    // growth shown is the largest, the first one's.
    static double residentPerEntry = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto form = std::make_unique<TFormMain>();
        form->show();
        QApplication::processEvents();
        const std::size_t heapBefore = bench::HeapInUse();
        const std::size_t residentBefore = bench::ResidentBytes();
        state.ResumeTiming();

        test::Drop(*form, *data);
        // The refreshed grid paints its first screen.
        QApplication::processEvents();

        state.PauseTiming();
        // A full page of rows painted again, marks and all: what a scroll costs.
        auto *grid = test::Child<QTableView>(*form, "GridFile");
        grid->scrollTo(grid->model()->index(50000, 1));
        QApplication::processEvents();
        QElapsedTimer painting;
        painting.start();
        grid->viewport()->repaint();
        state.counters["page_paint_ms"] = static_cast<double>(painting.nsecsElapsed()) / 1e6;
        const double entries = static_cast<double>(test::Rows(*form));
        state.counters["entries"] = entries;
        state.counters["heap_bytes_per_entry"] =
            static_cast<double>(bench::HeapInUse() - heapBefore) / entries;
        residentPerEntry = std::max(residentPerEntry,
                                    static_cast<double>(bench::ResidentBytes() - residentBefore) / entries);
        state.counters["rss_bytes_per_entry"] = residentPerEntry;
        form.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DropIntoWindow)->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond);

void BM_IcuNfcOfTheSamePaths(benchmark::State &state)
{
    for (auto _ : state) {
        for (const std::u16string &path : Paths())
            benchmark::DoNotOptimize(bench::IcuNfc(path));
    }
}
BENCHMARK(BM_IcuNfcOfTheSamePaths)->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    bench::UseOffscreenPlatformUnlessSet();
    QApplication application(argc, argv);
    velmora::bench::InitializeInterleaved(argc, argv);
    bench::RatioReporter reporter("BM_DropIntoWindow", "BM_IcuNfcOfTheSamePaths", kEntries, 3.0);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::printf("goal: at most 500 heap bytes per entry\n");
    return 0;
}
