#pragma once

#include "StringTable.h"
#include "app/common/WatchedFolders.h"

#include <windows.h>
#include <shellapi.h>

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
// through an event it is given. After each batch, one notification says how
// many names it renamed and how many it could not; never one a file.
class TBackground {
public:
    // `engine`: velmora-cli.exe's path; `window`: Velmora.exe's, started
    // from the menu and a click on a notification.
    static std::unique_ptr<TBackground> Create(HINSTANCE instance, std::wstring engine, std::wstring window);
    ~TBackground();
    TBackground(const TBackground &) = delete;
    TBackground &operator=(const TBackground &) = delete;

    HWND Handle() const noexcept { return FHandle; }
    // Shows the icon and starts watching what the settings say.
    void Start();
    // The settings changed: the watch takes them up at once.
    void Reload();
    void AddFolders(const std::vector<std::u16string> &folders);
    bool Watching() const noexcept { return FProcess != nullptr; }
    const WatchSettings &Settings() const noexcept { return FSettings; }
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
    void ShowIcon();
    void StartEngine();
    void StopEngine();
    void FinishStop();
    void CloseEngine();
    void TakeLines();
    void EngineEnded();
    void BatchSettled();
    void OpenWindow(const std::wstring &arguments) const;
    void Log(const std::u16string &line);
    void Read(HWND window, HANDLE pipe, HANDLE process, bool errors, WPARAM generation);

    HINSTANCE FInstance;
    HWND FHandle = nullptr;
    const std::wstring FEngine;
    const std::wstring FWindow;
    const StringTableCatalogue FTexts;
    WatchSettings FSettings;
    UINT FTaskbarCreated = 0;
    bool FIconShown = false;
    int FIconTries = 0;
    HANDLE FProcess = nullptr;
    HANDLE FJob = nullptr;
    HANDLE FStop = nullptr;
    bool FStopping = false;
    ULONGLONG FStartedAt = 0;
    int FQuickEnds = 0;
    WPARAM FGeneration = 0;  // the watch now running, counted from the first
    std::thread FStopper;  // waits for a watch asked to stop
    std::thread FOutReader;
    std::thread FErrReader;
    mutable std::mutex FMutex;
    std::deque<std::pair<bool, std::string>> FLines;  // (from standard error, the line)
    int FRenamed = 0;
    int FFailed = 0;
    std::vector<std::u16string> FLog;
};

} // namespace velmora
