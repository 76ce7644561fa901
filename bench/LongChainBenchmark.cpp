// A chain of 800 nested folders with decomposed names and 20,000 decomposed
// files at the bottom, on tmpfs, as a walk lists it. Measured: the run's
// ordering step (contents before their folders, folders resolved as the
// system reaches them), and how long a stop asked for during that step
// takes to end the run. Each is the median of several tries.

#include "model/MainThreadCaller.h"
#include "model/Model.h"
#include "model/RenameFileList.h"
#include "model/RenameOrder.h"
#include "model/RenameRun.h"
#include "model/ResolvedFolders.h"
#include "model/TreeScan.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <future>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace velmora;
using Clock = std::chrono::steady_clock;

constexpr int kDepth = 800;
constexpr int kFiles = 20000;
constexpr int kTries = 5;

// "é" written decomposed, as a Mac writes it.
const std::string kDecomposed = "e\xCC\x81";

std::filesystem::path MakeChain()
{
    std::string pattern = "/dev/shm/velmora-chain-XXXXXX";
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a folder in /dev/shm");
    int folder = ::open(pattern.c_str(), O_RDONLY | O_DIRECTORY);
    for (int level = 0; level < kDepth; ++level) {
        const std::string name = kDecomposed;
        if (::mkdirat(folder, name.c_str(), 0755) != 0)
            throw std::runtime_error("cannot make the chain");
        const int inner = ::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY);
        ::close(folder);
        folder = inner;
    }
    for (int i = 0; i < kFiles; ++i) {
        const std::string name = "f" + std::to_string(i) + kDecomposed;
        ::close(::openat(folder, name.c_str(), O_CREAT | O_WRONLY, 0644));
    }
    ::close(folder);
    return pattern;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

class Direct final : public MainThreadCaller {
public:
    void Post(std::function<void()> procedure) override { procedure(); }
};

} // namespace

int main()
{
    const std::filesystem::path root = MakeChain();
    const std::atomic<bool> noStop{false};
    ScanResult scanned = TreeScan::Walk({root.u16string()}, noStop, [](std::int64_t, std::int64_t) {});
    TRenameFileList list;
    for (auto &entry : scanned.entries)
        list.Add(std::move(entry));
    std::vector<std::u16string_view> sources;
    for (int i = 0; i < list.Count(); ++i)
        sources.emplace_back(list.Items(i).SourceName());

    std::vector<double> orderMs;
    for (int t = 0; t < kTries; ++t) {
        ResolvedFolders folders;
        const auto start = Clock::now();
        const std::vector<int> order =
            RenameOrder(sources, [&folders](std::u16string_view f) { return folders.Of(f); }, noStop);
        orderMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        if (order.size() != sources.size())
            throw std::runtime_error("the order lost entries");
    }

    // A stop asked for a moment after the start, while the order is worked out.
    std::vector<double> stopMs;
    for (int t = 0; t < kTries; ++t) {
        Direct caller;
        std::promise<RunSummary> done;
        RenameRun run(list, caller, {[](RunProgress &) {}, [](const LogLine &) {},
                                     [&done](const RunSummary &summary) { done.set_value(summary); }});
        run.Start();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const auto asked = Clock::now();
        run.RequestStop();
        const RunSummary summary = done.get_future().get();
        stopMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - asked).count());
        if (summary.renamed != 0 && summary.notReached == 0)
            throw std::runtime_error("the run was not stopped");
    }
    std::filesystem::remove_all(root);

    std::printf("entries: %d (%d nested folders, %d files at the bottom)\n", list.Count(), kDepth, kFiles);
    std::printf("order: %.1f ms (goal: at most 500 ms)\n", Median(orderMs));
    std::printf("stop during the order: %.1f ms (goal: at most 200 ms)\n", Median(stopMs));
    return 0;
}
