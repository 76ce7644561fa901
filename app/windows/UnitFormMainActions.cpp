// What the buttons and a drop do: add entries from the dialogs and drops,
// clear the list, show it in the grid, and run the shared rename run.

#include "ErrorBox.h"
#include "FileDialogs.h"
#include "UnitFormMain.h"
#include "app/common/GridCells.h"
#include "model/RunReport.h"
#include "platform/Exceptions.h"

#include <commctrl.h>

#include <algorithm>

namespace velmora {

namespace {

// A few repaints of the grid a second during a run: one per entry would
// cost more than the rename itself.
constexpr ULONGLONG kGridRepaintIntervalMs = 100;

std::wstring Wide(std::u16string_view text)
{
    return std::wstring(text.begin(), text.end());
}

// Into a buffer the list view lends, as much as fits, terminated.
void CopyInto(std::u16string_view text, wchar_t *buffer, int capacity)
{
    if (!buffer || capacity <= 0)
        return;
    const std::size_t length = std::min(static_cast<std::size_t>(capacity) - 1, text.size());
    std::copy_n(text.begin(), length, buffer);
    buffer[length] = L'\0';
}

} // namespace

void TFormMain::Execute(int command, bool fromShortcut)
{
    // A shortcut of a switch turns it over, as a click on it would.
    if (fromShortcut && (command == ActionIncludeSubfolders || command == ActionShowPendingOnly)) {
        const HWND button = command == ActionIncludeSubfolders ? SpeedButton5 : SpeedButton7;
        if (!::IsWindowEnabled(button))
            return;
        ::SendMessageW(button, BM_SETCHECK, IsChecked(button) ? BST_UNCHECKED : BST_CHECKED, 0);
    }
    switch (command) {
    case ActionShowPendingOnly: return ActionShowPendingOnlyExecute();
    case ActionSelectFile: return ActionSelectFileExecute();
    case ActionSelectDirectory: return ActionSelectDirectoryExecute();
    case ActionRenameStart: return ActionRenameStartExecute();
    case ActionRenameClear: return ActionRenameClearExecute();
    case ActionRenameStop: return ActionRenameStopExecute();
    default: return;
    }
}

void TFormMain::ActionSelectFileExecute()
{
    if (FRunning)
        return;
    const std::optional<std::u16string> chosen = ChooseFile(FHandle, FLastChosenFile);
    if (!chosen)
        return;
    // Offered again the next time the dialog opens.
    FLastChosenFile = *chosen;
    AddChosenPaths({*chosen});
}

void TFormMain::ActionSelectDirectoryExecute()
{
    if (FRunning)
        return;
    if (const std::optional<std::u16string> chosen = ChooseFolder(FHandle, u"フォルダー選択"))
        AddChosenPaths({*chosen});
}

bool TFormMain::IsChecked(HWND button) const noexcept
{
    return ::SendMessageW(button, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void TFormMain::AddChosenPaths(const std::vector<std::u16string> &paths)
{
    if (IsChecked(SpeedButton5))
        return StartScan(paths);
    struct Refresh {
        TFormMain &form;
        ~Refresh() { form.RefreshGridFile(); }
    } refresh{*this};
    for (const std::u16string &path : paths)
        FRenameFiles->Add(TRenameFile::Create(path));
}

void TFormMain::DragDrop(const std::vector<std::u16string> &paths)
{
    if (FRunning)
        return;
    if (IsChecked(SpeedButton5))
        return StartScan(paths);
    // Every path that can be an entry is added, in order; the refused ones
    // are reported together afterwards, each named.
    std::u16string refused;
    {
        struct Refresh {
            TFormMain &form;
            ~Refresh() { form.RefreshGridFile(); }
        } refresh{*this};
        for (const std::u16string &path : paths) {
            try {
                FRenameFiles->Add(TRenameFile::Create(path));
            } catch (const platform::Exception &e) {
                AppendRefusal(refused, e.Message(), path);
            }
        }
    }
    if (!refused.empty())
        throw platform::Exception(std::move(refused));
}

void TFormMain::ActionRenameClearExecute()
{
    if (FRunning)
        return;
    FRenameFiles->Clear();
    RefreshGridFile();
}

void TFormMain::RefreshGridFile()
{
    const bool pendingOnly = IsChecked(SpeedButton7);
    if (pendingOnly)
        FShownRows = PendingPositions(*FRenameFiles);
    else
        FShownRows.clear();
    const int rows = pendingOnly ? static_cast<int>(FShownRows.size()) : FRenameFiles->Count();
    // The row count set anew makes the grid ask for every cell it shows.
    ListView_SetItemCountEx(GridFile, 0, LVSICF_NOSCROLL);
    ListView_SetItemCountEx(GridFile, rows, LVSICF_NOSCROLL);
    ::InvalidateRect(GridFile, nullptr, TRUE);
}

void TFormMain::ActionShowPendingOnlyExecute()
{
    RefreshGridFile();
}

int TFormMain::ListPosition(int row) const noexcept
{
    if (!IsChecked(SpeedButton7))
        return row;
    return row >= 0 && static_cast<std::size_t>(row) < FShownRows.size() ? FShownRows[static_cast<std::size_t>(row)]
                                                                           : -1;
}

void TFormMain::GridFileGetValue(NMLVDISPINFOW &info)
{
    const int position = ListPosition(info.item.iItem);
    if (!(info.item.mask & LVIF_TEXT) || position < 0 || position >= FRenameFiles->Count())
        return;
    const TRenameFile &entry = FRenameFiles->Items(position);
    CopyInto(GridCellText(entry, static_cast<GridColumn>(info.item.iSubItem)), info.item.pszText,
             info.item.cchTextMax);
}

// Hovering a row spells out what normalization changes, and the full path.
void TFormMain::GridFileGetHint(NMLVGETINFOTIPW &tip)
{
    const int position = ListPosition(tip.iItem);
    if (position >= 0 && position < FRenameFiles->Count())
        CopyInto(GridHintText(FRenameFiles->Items(position)), tip.pszText, tip.cchTextMax);
}

void TFormMain::SetRunning(bool running)
{
    FRunning = running;
    for (HWND button : {SpeedButton1, SpeedButton2, SpeedButton3, SpeedButton4, SpeedButton5})
        ::EnableWindow(button, !running);
    ::ShowWindow(running ? SpeedButton1 : SpeedButton6, SW_HIDE);
    ::ShowWindow(running ? SpeedButton6 : SpeedButton1, SW_SHOW);
}

void TFormMain::ActionRenameStartExecute()
{
    if (FRunning)
        return;
    // The run reads the list and its entries until its completion: until
    // then nothing may add to the list or free what it holds.
    SetRunning(true);
    ::SendMessageW(ProgressBar1, PBM_SETRANGE32, 0, FRenameFiles->Count());
    ::SendMessageW(ProgressBar1, PBM_SETPOS, 0, 0);
    FSummaryShown = false;
    ::ShowWindow(LabelSummary, SW_HIDE);
    ::ShowWindow(ProgressBar1, SW_SHOW);
    LayoutControls();
    try {
        // The previous run and walk have ended; their threads are joined here.
        FRun.reset();
        FScan.reset();
        FRun = std::make_unique<RenameRun>(
            *FRenameFiles, *FHandOver,
            RenameRun::Procedures{[this](int done) { ProgressProcedure(done); },
                                  [this](const std::u16string &line) { ErrorProcedure(line); },
                                  [this](const RunSummary &summary) { CompletionProcedure(summary); }});
        FRun->Start();
    } catch (...) {
        // Should the thread not start, the window is as it was before the click.
        FRun.reset();
        ::ShowWindow(ProgressBar1, SW_HIDE);
        SetRunning(false);
        LayoutControls();
        throw;
    }
}

void TFormMain::ActionRenameStopExecute()
{
    if (FScan)
        FScan->RequestStop();
    if (FRun)
        FRun->RequestStop();
}

void TFormMain::ShowSummary(const std::u16string &text)
{
    ::SetWindowTextW(LabelSummary, Wide(text).c_str());
    FSummaryShown = true;
    ::ShowWindow(LabelSummary, SW_SHOW);
    LayoutControls();
}

void TFormMain::StartScan(std::vector<std::u16string> roots)
{
    SetRunning(true);
    // A walk cannot know its length: it shows its counts instead of a bar.
    ShowSummary(ScanProgressText(0, 0));
    try {
        FScan.reset();
        FScan = std::make_unique<TreeScan>(
            std::move(roots), *FHandOver,
            TreeScan::Procedures{
                [this](std::int64_t examined, std::int64_t listed) { ScanProgressProcedure(examined, listed); },
                [this](ScanResult &result) { ScanCompletionProcedure(result); }});
        FScan->Start();
    } catch (...) {
        FScan.reset();
        SetRunning(false);
        throw;
    }
}

void TFormMain::ScanProgressProcedure(std::int64_t examined, std::int64_t listed)
{
    ::SetWindowTextW(LabelSummary, Wide(ScanProgressText(examined, listed)).c_str());
}

void TFormMain::ScanCompletionProcedure(ScanResult &result)
{
    // The window is given back first: should adding fail, it is not left frozen.
    SetRunning(false);
    struct Refresh {
        TFormMain &form;
        ~Refresh() { form.RefreshGridFile(); }
    } refresh{*this};
    for (const std::u16string &line : result.errorLines)
        ErrorProcedure(line);
    const auto listed = static_cast<std::int64_t>(result.entries.size());
    for (std::unique_ptr<TRenameFile> &entry : result.entries)
        FRenameFiles->Add(std::move(entry));
    ShowSummary(ScanSummaryText(result.examined, listed, result.stopped));
    if (RenameRunCompleted)
        RenameRunCompleted();
    if (FCloseRequested)
        ::PostMessageW(FHandle, WM_CLOSE, 0, 0);
}

void TFormMain::ProgressProcedure(int done)
{
    ::SendMessageW(ProgressBar1, PBM_SETPOS, static_cast<WPARAM>(done), 0);
    const ULONGLONG now = ::GetTickCount64();
    if (now - FLastGridRepaint >= kGridRepaintIntervalMs) {
        ::InvalidateRect(GridFile, nullptr, FALSE);
        FLastGridRepaint = now;
    }
}

void TFormMain::ErrorProcedure(const std::u16string &line)
{
    // Appended at the end; what is there already stays as it is.
    const std::wstring text = Wide(line) + L"\r\n";
    const LRESULT end = ::SendMessageW(MemoLog, WM_GETTEXTLENGTH, 0, 0);
    ::SendMessageW(MemoLog, EM_SETSEL, static_cast<WPARAM>(end), end);
    ::SendMessageW(MemoLog, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
}

void TFormMain::CompletionProcedure(const RunSummary &summary)
{
    ::ShowWindow(ProgressBar1, SW_HIDE);
    SetRunning(false);
    RefreshGridFile();
    ShowSummary(SummaryText(summary));
    if (RenameRunCompleted)
        RenameRunCompleted();
    if (FCloseRequested)
        ::PostMessageW(FHandle, WM_CLOSE, 0, 0);
}

} // namespace velmora
