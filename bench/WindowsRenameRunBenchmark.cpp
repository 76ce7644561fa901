// A rename run of the Windows window over decomposed names in one folder,
// from the click to the completion, against a plain loop of MoveFileW over
// as many names with their NFC form. Under wine these are wine's figures,
// not Windows'. Wine looks a name up by reading the whole folder, so each
// call costs in proportion to the folder's size and 100,000 names would take
// hours under wine: 10,000 by default, the count as the first argument.
//   windows_rename_run_benchmark [count] [folder]

#include "app/windows/UnitFormMain.h"
#include "app/windows/Windowing.h"
#include "normalize/Velmorize.h"


#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::vector<std::wstring> MakeFiles(const std::wstring &folder, int count)
{
    ::CreateDirectoryW(folder.c_str(), nullptr);
    std::vector<std::wstring> paths;
    paths.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        // か + U+3099, e + U+0301: two changes in every name.
        const std::wstring path = folder + L"\\\u304B\u3099e\u0301-" + std::to_wstring(i) + L".txt";
        const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
        ::CloseHandle(file);
        paths.push_back(path);
    }
    return paths;
}

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    const int count = argc > 1 ? static_cast<int>(std::wcstol(argv[1], nullptr, 10)) : 10000;
    wchar_t temp[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, temp);
    const std::wstring root = argc > 2 ? std::wstring(argv[2]) : std::wstring(temp) + L"velmora-bench";
    ::CreateDirectoryW(root.c_str(), nullptr);
    if (!velmora::StartWindowing())
        return 2;

    // The baseline: what a program with no window, checks or log would do.
    const std::vector<std::wstring> plain = MakeFiles(root + L"\\plain", count);
    auto started = std::chrono::steady_clock::now();
    int refused = 0;
    for (const std::wstring &path : plain) {
        const std::size_t slash = path.rfind(L'\\');
        const std::u16string name(path.begin() + static_cast<std::ptrdiff_t>(slash) + 1, path.end());
        const std::u16string composed = velmora::NormalizeFileName(name);
        const std::wstring target = path.substr(0, slash + 1) + std::wstring(composed.begin(), composed.end());
        refused += ::MoveFileW(path.c_str(), target.c_str()) ? 0 : 1;
    }
    const double baseline = Seconds(started);
    if (refused > 0) {
        // A baseline that renamed nothing is no baseline.
        std::printf("the MoveFileW loop failed for %d of %d names\n", refused, count);
        return 1;
    }

    const std::vector<std::wstring> listed = MakeFiles(root + L"\\window", count);
    std::vector<std::u16string> paths;
    for (const std::wstring &path : listed)
        paths.emplace_back(path.begin(), path.end());
    auto form = velmora::TFormMain::Create(::GetModuleHandleW(nullptr));
    form->QuitOnDestroy = false;
    bool completed = false;
    form->RenameRunCompleted = [&] { completed = true; };
    const auto untilCompleted = [&] {
        MSG message{};
        while (!completed && ::GetMessageW(&message, nullptr, 0, 0) > 0) {
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
        completed = false;
    };
    ::ShowWindow(form->Handle(), SW_SHOWNORMAL);
    form->DragDrop(paths);
    // A drop of many paths is listed off the window's thread; a start while
    // it is being listed is ignored. Only the run is timed.
    if (form->IsRunning())
        untilCompleted();
    started = std::chrono::steady_clock::now();
    ::SendMessageW(form->Handle(), WM_COMMAND, MAKEWPARAM(velmora::TFormMain::ActionRenameStart, BN_CLICKED), 0);
    untilCompleted();
    const double run = Seconds(started);
    int pending = 0;
    for (int i = 0; i < form->Entries().Count(); ++i)
        pending += form->Entries().Items(i).IsDifferent() ? 1 : 0;
    if (pending > 0) {
        // What the log says of the first that stayed, so that a failing run shows why.
        wchar_t first[512] = {};
        ::GetWindowTextW(form->MemoLog, first, 512);
        std::wstring line(first);
        line = line.substr(0, line.find(L'\r'));
        std::printf("first log line: %ls\n", line.c_str());
    }
    form.reset();

    std::printf("MoveFileW loop:   %8.2f s for %d names\n", baseline, count);
    std::printf("the window's run: %8.2f s for %d names (%d left pending)\n", run, count, pending);
    // A run that left names pending is no run to compare.
    if (pending == 0)
        std::printf("ratio: %.2f (goal: at most 3)\n", run / baseline);
    else
        std::printf("ratio: not measured, the run left names pending (goal: at most 3)\n");
    std::printf("(under wine: wine is not Windows, and these are wine's figures)\n");
    velmora::EndWindowing();
    return pending == 0 ? 0 : 1;
}
