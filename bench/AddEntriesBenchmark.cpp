// 100,000 paths dropped on the window at once, against plain ICU NFC of the
// same paths. The files are real (made once, in a temporary folder, before
// anything is timed): a path that names nothing is refused. The paths are
// looked at on the disk off the window's thread; what is timed is the
// window's own thread: the drop, and every turn of its event loop until
// the list is whole that holds it up (seen as a gap between the ticks of a
// timer that fires at every turn, longer than an idle turn takes). The
// longest of them is the longest the window does not answer; the time
// until the list is whole is beside.

#include "BenchmarkMain.h"
#include "FileNameCorpus.h"
#include "RatioReporter.h"
#include "WindowBenchmarkSupport.h"
#include "app/qt/FormDriver.h"
#include "app/qt/QtText.h"
#include "platform/FileSystemEncoding.h"

#include <QApplication>

#include <QElapsedTimer>
#include <QMimeData>
#include <QUrl>
#include <QEventLoop>
#include <QTimer>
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
// Longer than a turn of the event loop with nothing to do (a few
// microseconds here), shorter than any work worth counting: a slice of a
// few thousand rows or a repaint of the grid.
constexpr std::int64_t kIdleTurn = 200'000;
// The longest the window's thread was busy at a stretch, over every repetition.
double longestPause = 0;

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

// A drop's data as another program hands it over: the list's bytes as they
// came. (A QMimeData given a "text/uri-list" keeps it as URLs and writes
// them out again at every read, which no real drop does.)
class HandedOverUris final : public QMimeData {
public:
    explicit HandedOverUris(QByteArray list) : list_(std::move(list)) {}
    QStringList formats() const override { return {QStringLiteral("text/uri-list")}; }

protected:
    QVariant retrieveData(const QString &mimeType, QMetaType) const override
    {
        return mimeType == QStringLiteral("text/uri-list") ? QVariant(list_) : QVariant();
    }

private:
    QByteArray list_;
};

void BM_DropIntoWindow(benchmark::State &state)
{
    QByteArray list;
    for (const std::u16string &path : Paths())
        list += QUrl::fromLocalFile(ToQString(path)).toEncoded() + "\r\n";
    const auto data = std::make_unique<HandedOverUris>(list);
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

        QElapsedTimer clock;
        clock.start();
        test::Drop(*form, *data);
        std::int64_t busy = clock.nsecsElapsed();
        std::int64_t longest = busy;
        state.counters["drop_ms"] = static_cast<double>(busy) / 1e6;
        // A timer that fires at every turn of the event loop: a gap between
        // two of its ticks is a stretch the window spent on something else.
        std::int64_t lastTick = clock.nsecsElapsed();
        QTimer probe;
        probe.setInterval(0);
        QObject::connect(&probe, &QTimer::timeout, [&] {
            const std::int64_t now = clock.nsecsElapsed();
            const std::int64_t gap = now - lastTick;
            if (gap > kIdleTurn) {
                busy += gap;
                longest = std::max(longest, gap);
            }
            lastTick = now;
        });
        probe.start();
        QEventLoop untilListed;
        QObject::connect(form.get(), &TFormMain::ScanCompleted, &untilListed, &QEventLoop::quit);
        QTimer::singleShot(120000, &untilListed, &QEventLoop::quit);
        untilListed.exec();
        // The refreshed grid paints its first screen.
        QApplication::processEvents();
        probe.stop();
        state.SetIterationTime(static_cast<double>(busy) / 1e9);
        state.counters["longest_pause_ms"] = static_cast<double>(longest) / 1e6;
        state.counters["until_listed_ms"] = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        longestPause = std::max(longestPause, static_cast<double>(longest) / 1e6);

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
BENCHMARK(BM_DropIntoWindow)->Iterations(1)->Repetitions(5)->UseManualTime()->Unit(benchmark::kMillisecond);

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
    std::printf("longest pause of the window: %.1f ms (goal: at most 50)\n", longestPause);
    return 0;
}
