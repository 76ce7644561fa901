#pragma once

#include "StringTable.h"
#include "TFormArchive.h"
#include "TFormHistory.h"
#include "WindowHandOver.h"
#include "app/common/SettingsKeeper.h"
#include "app/common/RenameSession.h"
#include "app/common/SessionView.h"
#include "app/common/WindowPlan.h"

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
// in pixels of 96 DPI and scaled to the monitor the window is on. What
// happens to the entries is its session's; the window shows what it is told.
class TFormMain final : private SessionView {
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
        ActionShowChange = 108,
        ActionKeepBoth = 109,
        ActionFixMojibake = 110,
        ActionUndo = 111,
        ActionOpenJournals = 112,
        ActionFilterMenu = 113,
        ActionKeepCjkCompat = 114,
        ActionTrashSameTwins = 115,
        ActionWatchedFolders = 116,
        ActionHistory = 117,
        // The strip's count of the log's errors, clicked, or F8: the first.
        ActionFirstFailure = 118,
        ActionArchives = 119,
        // The "文字コード" choices, numbered from here in the order both
        // windows share: not read, detected, then each encoding.
        ActionEncodingFirst = 120,
        // The rows shown, in the order of kRowFilters: all, still to do, ...
        ActionFilterFirst = 140,
    };

    // The window class, by which a second start finds the open window.
    static constexpr const wchar_t *kWindowClass = L"VelmoraMainWindow";

    // Builds the window and its controls, hidden; FormCreate has run.
    static std::unique_ptr<TFormMain> Create(HINSTANCE instance);
    ~TFormMain() override;
    TFormMain(const TFormMain &) = delete;
    TFormMain &operator=(const TFormMain &) = delete;

    HWND Handle() const noexcept { return FHandle; }
    // The window's keyboard shortcuts (Ctrl+O, Ctrl+Shift+O, Ctrl+R, Esc,
    // Ctrl+Shift+Del, Ctrl+Shift+S, Ctrl+P, Ctrl+I, Ctrl+K, F8), for the message
    // loop's TranslateAcceleratorW.
    HACCEL Shortcuts() const noexcept { return FShortcuts; }
    // False once the window has been destroyed (closed by the user).
    bool IsOpen() const noexcept { return FHandle != nullptr; }

    // The controls, for the tests that drive the window by its messages.
    HWND GridFile = nullptr;
    HWND MemoLog = nullptr;
    HWND ProgressBar1 = nullptr;
    HWND LabelSummary = nullptr;
    HWND LabelChoices = nullptr;  // the remembered choices that act on a run
    // At the strip's end after a run with errors: how many the log has; a
    // click on it takes the log to the first.
    HWND LabelFailures = nullptr;
    HWND SpeedButton1 = nullptr;  // リネーム開始
    HWND SpeedButton2 = nullptr;  // ファイル一覧クリア
    HWND SpeedButton3 = nullptr;  // ファイル選択
    HWND SpeedButton4 = nullptr;  // フォルダー選択
    HWND SpeedButton5 = nullptr;  // サブフォルダー, on or off
    HWND SpeedButton6 = nullptr;  // 中止, shown in place of SpeedButton1 during a run or walk
    // 未処理のみ: pressed while any choice but all rows is on, and then
    // labelled with that choice; a click turns it over.
    HWND SpeedButton7 = nullptr;
    HWND SpeedButton8 = nullptr;  // its arrow: the choice of rows shown
    // The tooltips: each button's, the hovered row's hint in every column,
    // and the selected row's, shown by Ctrl+I.
    HWND ToolTips = nullptr;
    static constexpr UINT_PTR kSelectedRowTip = 1;

    // What the system's drag-and-drop calls; the tests drop through it too.
    IDropTarget *DropTargetOfWindow() const noexcept;
    // Whether the window ends the message loop when it goes (the program's
    // one window does; a window a test makes does not).
    bool QuitOnDestroy = true;
    // Called after each run's or walk's completion procedure, on the window's thread.
    std::function<void()> RenameRunCompleted;
    // Called when the session has read the journals' runs again.
    std::function<void()> HistoryRead;

    const TRenameFileList &Entries() const noexcept { return FSession->Entries(); }
    bool IsRunning() const noexcept { return FSession->Running(); }
    int LogPanelHeight() const noexcept { return FLogHeight; }
    // Whether the status strip is too narrow for its text: it ends in "…"
    // then, and its tooltip holds the whole text.
    bool SummaryCut() const;
    bool KeepBoth() const noexcept { return FSession->KeepBoth(); }
    // Whether Ctrl+Z (and the menu's 元に戻す) would take a run back now.
    bool CanUndo() const noexcept { return FSession->CanUndo(); }
    const NameDecoding &Decoding() const noexcept { return FSession->Decoding(); }
    // The choice of rows shown, as the arrow beside 未処理のみ opens it: each
    // choice with its count, the one on checked. The caller destroys it.
    HMENU MakeFilterMenu() const;
    // The rows' order, and the column the grid's title shows it by.
    const GridSort &Sort() const noexcept { return FSession->Sort(); }
    // The row whose hint the grid's tooltip shows: the one under the pointer.
    int HoveredRow() const noexcept { return FHoveredRow; }

    // The drop's paths, as the drop target hands them over.
    void DragDrop(const std::vector<std::u16string> &paths);
    // Paths from the command line, or handed over by a second start: taken
    // as a drop is, once the window's thread is free; refusals go to the
    // error box.
    void OpenPaths(std::vector<std::u16string> paths);
    // A run of an earlier start that was cut off: the user is asked to take
    // it to its end or back, or to leave it for later. Called once the
    // window shows; the journals are read meanwhile on a thread of their
    // own, and the question comes when they have been.
    void OfferRecovery();
    // "監視するフォルダー…": the dialog, modal to the window.
    void ShowWatchedFolders();
    // 「実行の履歴…」: the runs of the journals, the one chosen undone. Open
    // makes the dialog, filled with the runs (again as they are read) and
    // not yet shown; Show shows it, modal, and closes it.
    TFormHistory *OpenHistory();
    void ShowHistory();
    // 「ZIP ファイルの中の名前…」: the archives' window, beside this one; the
    // zip files among `paths` (a drop, a choice, a hand-over) listed in it.
    void OpenArchives(std::vector<std::u16string> paths);
    // The archives' window once opened (kept, hidden when closed); none before.
    TFormArchive *Archives() const noexcept { return FArchives.get(); }
    // Called each time the archives' window has ended a listing, a repair or an undo.
    std::function<void()> ArchiveWorkDone;

private:
    TFormMain() = default;
    void AskAboutRecovery(const JournalRecord &cutOff);
    static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

    void FormCreate();
    void FormDestroy();
    void CreateControls();
    void CreateToolTips();
    void ApplySettings();
    void KeepSettings();
    // Something the settings hold may have changed: they are kept once the
    // window has been left alone a moment (SettingsKeeper).
    void SettingsChanged();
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
    void ActionShowPendingOnlyExecute();
    void ActionFilterMenuExecute();
    void GridFileTitleClick(int column);
    // The 未処理のみ switch and the titles' sort arrow, as the session has them.
    void ShowRowChoices();
    void ActionIncludeSubfoldersExecute();
    bool IsChecked(HWND button) const noexcept;
    void GridFileGetValue(NMLVDISPINFOW &info);
    void GridFileMouseMoved(POINT at);
    void ToolTipGetText(NMTTDISPINFOW &info);
    void ActionShowChangeExecute();
    void ActionKeepBothExecute();
    // The remembered choices that act on a run, beside the tool bar.
    void ShowRememberedChoices();
    void ActionEncodingExecute(int command);
    // The log's first ERROR line since the run began, selected and in
    // sight, and its entry's row.
    void ActionFirstFailureExecute();
    // Whether the log's last line is in sight: it then follows new lines,
    // and stays at its end when the strip or the splitter resizes it.
    bool LogShowsItsEnd() const;
    void GridFileContextMenu(POINT screen);
    void HideSelectedRowTip();
    static LRESULT CALLBACK GridFileProcedure(HWND grid, UINT message, WPARAM wParam, LPARAM lParam,
                                              UINT_PTR subclass, DWORD_PTR form) noexcept;
    LRESULT GridFileCustomDraw(NMLVCUSTOMDRAW &draw);
    LRESULT GridFileFolderDraw(NMLVCUSTOMDRAW &draw, int row);

    // What the session tells the window.
    void ShowRunning(bool running) override;
    void ShowRows(int rows) override;
    void ShowRunStarted(int total) override;
    void ShowProgress(int done) override;
    void ShowRunEnded() override;
    void AppendLogLine(const std::u16string &line) override;
    void ShowStatus(const std::u16string &text) override;
    void HideStatus() override;
    void ShowFailures(const std::u16string &text) override;
    void Completed(Work work) override;
    void HistoryChanged() override;

    HWND FHandle = nullptr;
    HFONT FFont = nullptr;
    HACCEL FShortcuts = nullptr;
    UINT FDpi = 96;
    int FLogHeight = plan::kLogHeight;  // at 96 DPI
    SettingsKeeper FSettings;
    static constexpr UINT_PTR kSettingsTimer = 1;
    bool FSplitterDragged = false;
    bool FSummaryShown = false;
    bool FFailuresShown = false;
    ULONGLONG FLastGridRepaint = 0;
    std::u16string FLastChosenFile;
    std::u16string FLastChosenFolder;
    int FHoveredRow = -1;
    bool FSelectedRowTipShown = false;
    std::wstring FToolTipText;  // lent to the tooltip until it asks again

    std::unique_ptr<WindowHandOver> FHandOver;
    DropTarget *FDropTarget = nullptr;
    // Declared last: its threads are joined before anything above goes.
    // The core's texts; declared before the session that reads them.
    StringTableCatalogue FTexts;
    std::unique_ptr<TFormHistory> FHistory;
    std::unique_ptr<RenameSession> FSession;
    // Declared after the session: it goes, and joins its threads, first.
    std::unique_ptr<TFormArchive> FArchives;
};

} // namespace velmora
