// velmora-cli --watch as a service runs it, on tmpfs (/dev/shm), timed from
// outside as a user would see it:
//   latency  a decomposed file closed in a watched folder until it has its
//            NFC name (--settle=0), the 95th percentile of 200;
//   burst    100,000 decomposed names made in a watched folder until all are
//            renamed, against velmora-cli -r on the same names;
//   setup    watching a tree of 100,000 folders until a name made at its top
//            is renamed, against a plain walk of it (velmora-cli -rn), and
//            the watch's memory per watched folder;
//   idle     the CPU time a quiet watch takes in 5 seconds.
// Each figure is printed with its goal.

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const std::string kDecomposed = "\xE3\x81\x8B\xE3\x82\x99";  // か + U+3099
const std::string kComposed = "\xE3\x81\x8C";                // が

double Seconds(Clock::duration elapsed)
{
    return std::chrono::duration<double>(elapsed).count();
}

bool Exists(const std::string &path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

void WaitFor(const std::function<bool()> &done)
{
    while (!done())
        std::this_thread::sleep_for(std::chrono::microseconds(200));
}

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

void Stop(pid_t child)
{
    ::kill(child, SIGTERM);
    ::waitpid(child, nullptr, 0);
}

double TimeRun(const std::vector<std::string> &arguments)
{
    const auto start = Clock::now();
    const pid_t child = Start(arguments);
    ::waitpid(child, nullptr, 0);
    return Seconds(Clock::now() - start);
}

// Resident memory in kB, from /proc.
long ResidentKb(pid_t child)
{
    std::ifstream status("/proc/" + std::to_string(child) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("VmRSS:"))
            return std::stol(line.substr(6));
    }
    return 0;
}

// User and system CPU time in clock ticks, from /proc.
long CpuTicks(pid_t child)
{
    std::ifstream stat("/proc/" + std::to_string(child) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    std::size_t at = text.rfind(')');
    std::vector<std::string> fields;
    std::string field;
    for (const char c : text.substr(at + 2)) {
        if (c == ' ') {
            fields.push_back(field);
            field.clear();
        } else {
            field += c;
        }
    }
    return fields.size() > 12 ? std::stol(fields[11]) + std::stol(fields[12]) : 0;
}

void Ratio(const char *what, double ratio, double goal)
{
    std::printf("%s ratio: %.2f (goal: at most %.1f)\n", what, ratio, goal);
}

void MakeNames(const std::string &folder, int count)
{
    fs::create_directories(folder);
    for (int i = 0; i < count; ++i)
        std::ofstream(folder + "/" + std::to_string(i) + "-" + kDecomposed) << i;
}

void Latency(const std::string &root)
{
    const std::string folder = root + "/latency";
    fs::create_directories(folder);
    const pid_t watch = Start({"--watch", "--settle=0", "-q", folder});
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    std::vector<double> seconds;
    for (int i = 0; i < 200; ++i) {
        const std::string name = folder + "/" + std::to_string(i) + "-";
        const auto start = Clock::now();
        std::ofstream(name + kDecomposed) << i;
        WaitFor([&] { return Exists(name + kComposed); });
        seconds.push_back(Seconds(Clock::now() - start));
    }
    Stop(watch);
    std::sort(seconds.begin(), seconds.end());
    const double p95 = seconds[seconds.size() * 95 / 100];
    std::printf("latency: median %.1f ms, 95th percentile %.1f ms (goal: at most 500 ms)\n",
                seconds[seconds.size() / 2] * 1000, p95 * 1000);
}

void Burst(const std::string &root)
{
    constexpr int kNames = 100000;
    const std::string once = root + "/once";
    MakeNames(once, kNames);
    const double run = TimeRun({"-r", "-q", once});

    const std::string watched = root + "/watched";
    fs::create_directories(watched);
    const pid_t watch = Start({"--watch", "--settle=0", "-q", watched});
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const auto start = Clock::now();
    MakeNames(watched + "/burst", kNames);
    const double made = Seconds(Clock::now() - start);
    const std::string last = watched + "/burst/" + std::to_string(kNames - 1) + "-";
    WaitFor([&] {
        if (!Exists(last + kComposed))
            return false;
        for (const auto &entry : fs::directory_iterator(watched + "/burst")) {
            if (entry.path().filename().string().find(kDecomposed) != std::string::npos)
                return false;
        }
        return true;
    });
    const double renamed = Seconds(Clock::now() - start) - made;
    Stop(watch);
    std::printf("burst: %d names made in %.2f s; renamed %.2f s after the last was made; velmora-cli -r %.2f s\n",
                kNames, made, renamed, run);
    Ratio("burst (after the last name, against -r)", renamed / run, 1.5);
    fs::remove_all(once);
    fs::remove_all(watched);
}

void SetupAndIdle(const std::string &root)
{
    constexpr int kFolders = 100000;
    const std::string tree = root + "/tree";
    for (int i = 0; i < kFolders / 100; ++i) {
        for (int j = 0; j < 100; ++j)
            fs::create_directories(tree + "/" + std::to_string(i) + "/" + std::to_string(j));
    }
    const double walk = TimeRun({"-rn", "-q", tree});

    const std::string empty = root + "/empty";
    fs::create_directories(empty);
    const pid_t bare = Start({"--watch", "-q", empty});
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const long bareKb = ResidentKb(bare);
    Stop(bare);

    const auto start = Clock::now();
    const pid_t watch = Start({"--watch", "--settle=0", "-q", tree});
    // Ready once a name made at its top after its start is renamed.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::ofstream(tree + "/ready-" + kDecomposed) << "x";
    WaitFor([&] { return Exists(tree + "/ready-" + kComposed); });
    const double setup = Seconds(Clock::now() - start);
    const long kb = ResidentKb(watch);
    std::printf("setup: %d folders watched in %.2f s; a plain walk %.2f s\n", kFolders + kFolders / 100 + 1, setup,
                walk);
    Ratio("setup (against a plain walk)", setup / walk, 2.0);
    std::printf("memory: %.0f bytes per watched folder (goal: at most 1024)\n",
                static_cast<double>(kb - bareKb) * 1024.0 / kFolders);

    // Quiet from here on: the run that renamed the name above has ended.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const long before = CpuTicks(watch);
    std::this_thread::sleep_for(std::chrono::seconds(5));
    const long ticks = CpuTicks(watch) - before;
    std::printf("idle: %ld clock ticks of CPU in 5 s (goal: 0)\n", ticks);
    Stop(watch);
    fs::remove_all(tree);
}

} // namespace

int main()
{
    char folder[] = "/dev/shm/velmora-watch-bench-XXXXXX";
    if (!::mkdtemp(folder)) {
        std::cerr << "no folder in /dev/shm\n";
        return 1;
    }
    const std::string root = folder;
    const std::string state = root + "/state";
    fs::create_directories(state);
    ::setenv("XDG_STATE_HOME", state.c_str(), 1);  // the benchmark's journals are its own
    Latency(root);
    Burst(root);
    SetupAndIdle(root);
    fs::remove_all(root);
    return 0;
}
