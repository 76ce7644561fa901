#pragma once

#include "StringTable.h"
#include "app/common/WatchCompanion.h"

#include <windows.h>
#include <shellapi.h>

#include <chrono>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace velmora {

// Velmora.exe --background: no window to see, an icon in the notification
// area (added again when Explorer restarts, and retried while the taskbar is
// not up yet at logon), and the watched folders kept right. The watch is
// velmora-cli.exe --watch in a process of its own with no console, read
// line by line, ended with this program (a job object) and stopped politely
// through an event it is given. When it starts, stops and tells is
// WatchCompanion's, as on Linux; this is its host: the process and its
// pipes, the timers, the icon, its menu and its notifications.
class TBackground : private CompanionHost {
public:
    // `engine`: velmora-cli.exe's path; `window`: Velmora.exe's, started
    // from the menu and a click on a notification.
    static std::unique_ptr<TBackground> Create(HINSTANCE instance, std::wstring engine, std::wstring window);
    ~TBackground() override;
    TBackground(const TBackground &) = delete;
    TBackground &operator=(const TBackground &) = delete;

    HWND Handle() const noexcept { return FHandle; }
    // Shows the icon and starts watching what the settings say.
    void Start();
    // The settings changed: the watch takes them up at once.
    void Reload() { FPolicy.Reload(); }
    void AddFolders(const std::vector<std::u16string> &folders) { FPolicy.AddFolders(folders); }
    bool Watching() const noexcept { return FPolicy.Watching(); }
    const WatchSettings &Settings() const noexcept { return FPolicy.Settings(); }
    bool HasIcon() const noexcept { return FIconShown; }
    // The icon's menu, as a right click on the icon shows it.
    HMENU BuildMenu() const;
    // What the log has said, latest last (for tests, and the debugger).
    std::vector<std::u16string> LogLines() const;

    // velmora-cli.exe beside `program`.
    static std::wstring EngineBeside(const std::wstring &program);

private:
    enum Command : UINT { CommandOpen = 1, CommandFolders, CommandPause, CommandQuit, CommandFolderFirst = 100 };
    TBackground(HINSTANCE instance, std::wstring engine, std::wstring window);
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    // What the shared rules ask of this host.
    std::chrono::steady_clock::time_point Now() const override { return std::chrono::steady_clock::now(); }
    WatchSettings ReadSettings() const override;
    void WriteSettings(const WatchSettings &settings) override;
    void StartEngine(const std::vector<std::u16string> &folders) override;
    void StopEngine() override;
    void StartTimer(CompanionTimer timer, std::chrono::milliseconds after) override;
    void StopTimer(CompanionTimer timer) override;
    bool Notify(const std::u16string &text) override;
    void Log(const std::u16string &line) override;
    void StateChanged() override {}  // the menu is made when it is shown

    void ShowIcon();
    void FinishStop();
    int CloseEngine();
    void TakeLines();
    void EngineEnded();
    void OpenWindow(const std::wstring &arguments) const;
    void Read(HWND window, HANDLE pipe, HANDLE process, bool errors, WPARAM generation);

    HINSTANCE FInstance;
    HWND FHandle = nullptr;
    const std::wstring FEngine;
    const std::wstring FWindow;
    const StringTableCatalogue FTexts;
    WatchCompanion FPolicy;
    UINT FTaskbarCreated = 0;
    bool FIconShown = false;
    int FIconTries = 0;
    HANDLE FProcess = nullptr;
    HANDLE FJob = nullptr;
    HANDLE FStop = nullptr;
    bool FStopping = false;
    WPARAM FGeneration = 0;  // the watch now running, counted from the first
    std::thread FStopper;  // waits for a watch asked to stop
    std::thread FOutReader;
    std::thread FErrReader;
    mutable std::mutex FMutex;
    std::deque<std::pair<bool, std::string>> FLines;  // (from standard error, the line)
    std::vector<std::u16string> FLog;
};

} // namespace velmora
