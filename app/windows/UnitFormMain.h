#pragma once

#include "WindowHandOver.h"
#include "model/RenameFileList.h"
#include "model/RenameRun.h"
#include "model/TreeScan.h"

#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

struct IDropTarget;

namespace velmora {

class DropTarget;

// The main window on the Windows API: a tool bar of buttons, the grid (a
// virtual list view), a splitter, the log and the progress bar, laid out
// in pixels of 96 DPI and scaled to the monitor the window is on.
class TFormMain {
public:
    // The command of each tool-bar button.
    enum Command : int {
        ActionSelectFile = 101,
        ActionSelectDirectory = 102,
        ActionRenameStart = 103,
        ActionRenameClear = 104,
        ActionRenameStop = 105,
        ActionIncludeSubfolders = 106,
        ActionShowPendingOnly = 107,
    };

    // Builds the window and its controls, hidden; FormCreate has run.
    static std::unique_ptr<TFormMain> Create(HINSTANCE instance);
    ~TFormMain();
    TFormMain(const TFormMain &) = delete;
    TFormMain &operator=(const TFormMain &) = delete;

    HWND Handle() const noexcept { return FHandle; }
    // The window's keyboard shortcuts (Ctrl+O, Ctrl+Shift+O, Ctrl+R, Esc,
    // Ctrl+Shift+Del), for the message loop's TranslateAcceleratorW.
    HACCEL Shortcuts() const noexcept { return FShortcuts; }
    // False once the window has been destroyed (closed by the user).
    bool IsOpen() const noexcept { return FHandle != nullptr; }

    // The controls, for the tests that drive the window by its messages.
    HWND GridFile = nullptr;
    HWND MemoLog = nullptr;
    HWND ProgressBar1 = nullptr;
    HWND LabelSummary = nullptr;
    HWND SpeedButton1 = nullptr;  // リネーム開始
    HWND SpeedButton2 = nullptr;  // ファイル一覧クリア
    HWND SpeedButton3 = nullptr;  // ファイル選択
    HWND SpeedButton4 = nullptr;  // フォルダー選択
    HWND SpeedButton5 = nullptr;  // サブフォルダー, on or off
    HWND SpeedButton6 = nullptr;  // 中止, shown in place of SpeedButton1 during a run or walk
    HWND SpeedButton7 = nullptr;  // 未処理のみ, on or off

    // What the system's drag-and-drop calls; the tests drop through it too.
    IDropTarget *DropTargetOfWindow() const noexcept;
    // Whether the window ends the message loop when it goes (the program's
    // one window does; a window a test makes does not).
    bool QuitOnDestroy = true;
    // Called after each run's or walk's completion procedure, on the window's thread.
    std::function<void()> RenameRunCompleted;

    const TRenameFileList &Entries() const noexcept { return *FRenameFiles; }
    bool IsRunning() const noexcept { return FRunning; }
    int LogPanelHeight() const noexcept { return FLogHeight; }

    // The drop's paths, as the drop target hands them over.
    void DragDrop(const std::vector<std::u16string> &paths);

private:
    TFormMain() = default;
    static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

    void FormCreate();
    void FormDestroy();
    void CreateControls();
    void ApplyDpi(UINT dpi);
    void LayoutControls();
    int Scaled(int pixels) const noexcept;
    RECT SplitterRect() const;
    void MoveSplitterTo(int y);

    void Execute(int command, bool fromShortcut);
    void ActionSelectFileExecute();
    void ActionSelectDirectoryExecute();
    void ActionRenameStartExecute();
    void ActionRenameClearExecute();
    void ActionRenameStopExecute();
    void AddChosenPaths(const std::vector<std::u16string> &paths);
    void StartScan(std::vector<std::u16string> roots);
    void ScanProgressProcedure(std::int64_t examined, std::int64_t listed);
    void ScanCompletionProcedure(ScanResult &result);
    void ActionShowPendingOnlyExecute();
    bool IsChecked(HWND button) const noexcept;
    void ShowSummary(const std::u16string &text);
    // The list position a grid row stands for (rows are positions unless
    // only pending entries are shown).
    int ListPosition(int row) const noexcept;
    void RefreshGridFile();
    void GridFileGetValue(NMLVDISPINFOW &info);
    void GridFileGetHint(NMLVGETINFOTIPW &tip);
    LRESULT GridFileCustomDraw(NMLVCUSTOMDRAW &draw);
    void SetRunning(bool running);

    void ProgressProcedure(int done);
    void ErrorProcedure(const std::u16string &line);
    void CompletionProcedure(const RunSummary &summary);

    HWND FHandle = nullptr;
    HFONT FFont = nullptr;
    HACCEL FShortcuts = nullptr;
    UINT FDpi = 96;
    int FLogHeight = 62;  // at 96 DPI
    bool FSplitterDragged = false;
    bool FRunning = false;
    bool FCloseRequested = false;
    bool FSummaryShown = false;
    ULONGLONG FLastGridRepaint = 0;
    std::u16string FLastChosenFile;
    std::vector<int> FShownRows;

    std::unique_ptr<TRenameFileList> FRenameFiles;
    std::unique_ptr<WindowHandOver> FHandOver;
    DropTarget *FDropTarget = nullptr;
    // Declared last: their threads are joined before anything above goes.
    std::unique_ptr<TreeScan> FScan;
    std::unique_ptr<RenameRun> FRun;
};

} // namespace velmora
