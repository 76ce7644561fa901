// What the buttons and a drop do: add entries from the dialogs and drops,
// clear the list, show it in the grid, and run the shared rename run.

#include "ErrorBox.h"
#include "FileDialogs.h"
#include "UnitFormMain.h"

#include "StringIds.h"
#include "StringTable.h"
#include "WindowKeys.h"
#include "TFormHistory.h"
#include "TFormWatch.h"
#include "WideText.h"
#include "app/common/RememberedChoices.h"
#include "app/common/EncodingChoices.h"
#include "app/common/GridCells.h"
#include "app/common/GridOrder.h"
#include "app/common/RecoveryText.h"
#include "app/common/WindowMessageIds.h"
#include "platform/Exceptions.h"

#include <commctrl.h>
#include <shellapi.h>
#include <windowsx.h>

#include <algorithm>
#include <iterator>

namespace velmora {

namespace {

// A few repaints of the grid a second during a run: one per entry would
// cost more than the rename itself.
constexpr ULONGLONG kGridRepaintIntervalMs = 100;

// Into a buffer the list view lends, as much as fits, terminated.
void CopyInto(std::u16string_view text, wchar_t *buffer, int capacity)
{
    // A capacity of zero must stop here: as an unsigned number, 0 - 1 below would wrap to a huge
    // length and the copy would run past the buffer.
    if (!buffer || capacity <= 0)
        return;
    // One place is kept for the terminator: with a capacity of 260, a text of 300 characters gives
    // 259 and the zero goes to buffer[259].
    const std::size_t length = std::min(static_cast<std::size_t>(capacity) - 1, text.size());
    std::copy_n(text.begin(), length, buffer);
    buffer[length] = L'\0';
}

} // namespace

// Shortcuts and the two popup menus' choices meet here. The menus pass false for fromShortcut, so
// their commands never flip a button.
void TFormMain::Execute(int command, bool fromShortcut)
{
    // A shortcut of a switch turns it over, as a click on it would.
    if (fromShortcut && (command == ActionIncludeSubfolders || command == ActionShowPendingOnly)) {
        // The handlers of these two switches read the button's check instead of toggling anything
        // themselves, so the check has to be turned before the switch below. A disabled button, as
        // SpeedButton5 is during a run, refuses its shortcut too.
        const HWND button = command == ActionIncludeSubfolders ? SpeedButton5 : SpeedButton7;
        if (!::IsWindowEnabled(button))
            return;
        ::SendMessageW(button, BM_SETCHECK, IsChecked(button) ? BST_UNCHECKED : BST_CHECKED, 0);
    }
    // Whatever the user does next, the selected row's tip has been read.
    HideSelectedRowTip();
    switch (command) {
    case ActionShowPendingOnly: return ActionShowPendingOnlyExecute();
    case ActionFilterMenu: return ActionFilterMenuExecute();
    case ActionIncludeSubfolders: return ActionIncludeSubfoldersExecute();
    case ActionShowChange: return ActionShowChangeExecute();
    case ActionKeepBoth: return ActionKeepBothExecute();
    case ActionFixMojibake:
    case ActionKeepCjkCompat: return ActionEncodingExecute(command);
    case ActionUndo: return FSession->Undo();
    case ActionHistory: return ShowHistory();
    case ActionArchives: return OpenArchives({});
    case ActionTrashSameTwins: return FSession->MoveSameTwinsToTrash();
    case ActionWatchedFolders: return ShowWatchedFolders();
    case ActionFirstFailure: return ActionFirstFailureExecute();
    case ActionOpenJournals: {
        // An empty path means there is no folder to open, and the command then does nothing.
        const std::u16string folder = FSession->JournalFolderPath();
        if (!folder.empty())
            ::ShellExecuteW(FHandle, L"open", Wide(folder).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
        return;
    }
    case ActionSelectFile: return ActionSelectFileExecute();
    case ActionSelectDirectory: return ActionSelectDirectoryExecute();
    case ActionRenameStart: return ActionRenameStartExecute();
    case ActionRenameClear: return ActionRenameClearExecute();
    case ActionRenameStop: return ActionRenameStopExecute();
    default:
        // Encodings and filters have no case of their own: each has a range of ids, its first id
        // plus an index. ActionFilterFirst + 2 picks kRowFilters[2], the same sum MakeFilterMenu
        // gives the entry. Testing the lower bound first keeps the index from going negative.
        if (command >= ActionEncodingFirst && command < ActionEncodingFirst + static_cast<int>(EncodingChoiceCount()))
            return ActionEncodingExecute(command);
        if (command >= ActionFilterFirst && command < ActionFilterFirst + static_cast<int>(kRowFilterCount))
            return FSession->SetFilter(kRowFilters[static_cast<std::size_t>(command - ActionFilterFirst)]);
        return;
    }
}

void TFormMain::OfferRecovery()
{
    // The callback holds this form's pointer, so the form has to outlive the search.
    FSession->LookForUnfinishedRun([this](const JournalRecord &cutOff) { AskAboutRecovery(cutOff); });
}

void TFormMain::AskAboutRecovery(const JournalRecord &cutOff)
{
    const std::u16string said = platform::Rendered(UnfinishedRunText(cutOff), FTexts);
    const std::u16string text = said + u"\n\n" + FTexts.Template(WindowMessageId::RecoveryQuestion) + u"\n"
                                + LoadText(IDS_RECOVERY_BUTTONS);
    // Yes and No both recover and differ in the flag they pass. Cancel, which Escape gives as
    // well, calls nothing, so the cut-off run is left as it was found.
    const int answer = ::MessageBoxW(FHandle, Wide(text).c_str(), L"Velmora", MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer == IDYES)
        FSession->Recover(cutOff, false);
    else if (answer == IDNO)
        FSession->Recover(cutOff, true);
}

void TFormMain::ActionEncodingExecute(int command)
{
    // Worked on as a copy, so that changing one part keeps the others. An encoding command must
    // lie at or above ActionEncodingFirst, which Execute has checked; a lower one would wrap to a
    // huge index in the cast.
    NameDecoding decoding = FSession->Decoding();
    if (command == ActionFixMojibake)
        decoding.fixMojibake = !decoding.fixMojibake;
    else if (command == ActionKeepCjkCompat)
        decoding.keepCjkCompat = !decoding.keepCjkCompat;
    else
        decoding = WithChoice(decoding, static_cast<std::size_t>(command - ActionEncodingFirst));
    // Set before the label is refreshed, because ShowRememberedChoices reads the decoding back
    // from the session.
    FSession->SetNameDecoding(decoding);
    ShowRememberedChoices();
}

void TFormMain::ShowRememberedChoices()
{
    ::SetWindowTextW(LabelChoices, Wide(RememberedChoicesText(FSession->KeepBoth(), FSession->Decoding(), FTexts)).c_str());
}

void TFormMain::ActionSelectFileExecute()
{
    // Execute looks at the enabled state of the two switches only, so this check is what turns the
    // command down during a run, before a dialog opens.
    if (FSession->Running())
        return;
    const std::optional<std::u16string> chosen = ChooseFile(FHandle, FLastChosenFile);
    if (!chosen)
        return;
    // Offered again the next time the dialog opens.
    FLastChosenFile = *chosen;
    // A zip goes both ways: it is added as an entry under its own name and then opened in the
    // archive window.
    AddChosenPaths({*chosen});
    if (LooksLikeZip(*chosen))
        OpenArchives({*chosen});
}

void TFormMain::ActionSelectDirectoryExecute()
{
    if (FSession->Running())
        return;
    // A cancelled dialog gives no value, and the folder remembered from last time stays.
    if (const std::optional<std::u16string> chosen =
            ChooseFolder(FHandle, LoadText(IDS_SELECT_FOLDER), FLastChosenFolder)) {
        FLastChosenFolder = *chosen;
        AddChosenPaths({*chosen});
    }
}

bool TFormMain::IsChecked(HWND button) const noexcept
{
    return ::SendMessageW(button, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void TFormMain::AddChosenPaths(const std::vector<std::u16string> &paths)
{
    // The subfolder switch is read at the moment of adding, so it need not be passed along by the
    // callers.
    FSession->AddChosen(paths, IsChecked(SpeedButton5));
}

void TFormMain::DragDrop(const std::vector<std::u16string> &paths)
{
    std::vector<DroppedItem> items;
    for (const std::u16string &path : paths)
        items.push_back({path});
    // The refusal is kept and thrown only at the end. Thrown at once, it would leave the method
    // before OpenArchives, and a zip dropped together with a refused item would not open.
    std::u16string refused = FSession->AddDropped(items, IsChecked(SpeedButton5));
    // Asked first because OpenArchives shows its window even when no path is left after its own
    // filtering; a drop without a zip must not bring it up.
    if (std::any_of(paths.begin(), paths.end(), [](const std::u16string &path) { return LooksLikeZip(path); }))
        OpenArchives(paths);
    if (!refused.empty())
        throw platform::Exception(platform::Verbatim(std::move(refused)));
}

void TFormMain::OpenPaths(std::vector<std::u16string> paths)
{
    // The list is moved into the closure, which then owns it, so nothing depends on the caller's
    // list when the closure runs.
    FHandOver->Post([this, paths = std::move(paths)] { DragDrop(paths); });
}

void TFormMain::ActionRenameClearExecute()
{
    FSession->Clear();
}

void TFormMain::ShowRows(int rows)
{
    // The filter button and the title arrows are brought up to date together with the rows they
    // describe.
    ShowRowChoices();
    // The row count set anew makes the grid ask for every cell it shows.
    ListView_SetItemCountEx(GridFile, 0, LVSICF_NOSCROLL);
    ListView_SetItemCountEx(GridFile, rows, LVSICF_NOSCROLL);
    ::InvalidateRect(GridFile, nullptr, TRUE);
}

void TFormMain::ActionShowPendingOnlyExecute()
{
    // The click, or Execute for a shortcut, has already turned the check, so it holds the wanted
    // state. Switching off goes back to All from any filter, also from one picked in the menu,
    // since ShowRowChoices shows the button checked for each of them.
    FSession->SetFilter(IsChecked(SpeedButton7) ? RowFilter::StillToDo : RowFilter::All);
}

// The caller owns the menu and has to destroy it; null means that it could not be created.
HMENU TFormMain::MakeFilterMenu() const
{
    const HMENU menu = ::CreatePopupMenu();
    if (!menu)
        return nullptr;
    // Taken once for the whole menu. The counts run parallel to kRowFilters, so one index serves
    // the label, the count and the command id.
    const FilterCounts counts = FSession->Counts();
    for (std::size_t at = 0; at < kRowFilterCount; ++at) {
        const bool on = kRowFilters[at] == FSession->Filter();
        ::AppendMenuW(menu, static_cast<UINT>(MF_STRING | (on ? MF_CHECKED : MF_UNCHECKED)),
                      ActionFilterFirst + static_cast<UINT_PTR>(at),
                      Wide(FilterChoiceText(kRowFilters[at], counts[at], FTexts)).c_str());
    }
    return menu;
}

// The arrow's menu opens below it.
void TFormMain::ActionFilterMenuExecute()
{
    const HMENU menu = MakeFilterMenu();
    if (!menu)
        return;
    RECT arrow{};
    ::GetWindowRect(SpeedButton8, &arrow);
    // TPM_RETURNCMD makes the call return the chosen id instead of sending WM_COMMAND. Zero stands
    // for a menu closed without a choice, so no command in it may have the id 0.
    const int command = ::TrackPopupMenu(menu, TPM_RETURNCMD | TPM_LEFTBUTTON, arrow.left, arrow.bottom, 0, FHandle, nullptr);
    ::DestroyMenu(menu);
    if (command != 0) {
        Execute(command, false);
        SettingsChanged();
    }
}

void TFormMain::GridFileTitleClick(int column)
{
    // Checked before the cast, so that no number outside the grid's columns becomes a GridColumn.
    if (column < 0 || column >= kGridColumnCount)
        return;
    FSession->SetSort(NextSort(FSession->Sort(), static_cast<GridColumn>(column)));
}

void TFormMain::ShowRowChoices()
{
    // With All the button carries its resting label, as a click would then set StillToDo. With any
    // other filter it names that filter and looks pressed.
    const RowFilter filter = FSession->Filter();
    const std::wstring label = filter == RowFilter::All ? LoadWideText(IDS_PENDING_ONLY) : Wide(FilterLabel(filter, FTexts));
    wchar_t shown[128] = {};
    ::GetWindowTextW(SpeedButton7, shown, 128);
    ::SendMessageW(SpeedButton7, BM_SETCHECK, filter != RowFilter::All ? BST_CHECKED : BST_UNCHECKED, 0);
    // Each title's arrow says how the rows are sorted now.
    const HWND titles = ListView_GetHeader(GridFile);
    const GridSort &sort = FSession->Sort();
    for (int column = 0; column < kGridColumnCount; ++column) {
        // The format is read first and written back with only the arrow bits changed; setting it
        // from scratch would lose the title's alignment. Clearing both bits in every column takes
        // the arrow off the one sorted before.
        HDITEMW item{};
        item.mask = HDI_FORMAT;
        if (!Header_GetItem(titles, column, &item))
            continue;
        item.fmt &= ~(HDF_SORTUP | HDF_SORTDOWN);
        if (sort.column == column)
            item.fmt |= sort.descending ? HDF_SORTDOWN : HDF_SORTUP;
        Header_SetItem(titles, column, &item);
    }
    // A new label may need a wider button.
    if (label != shown) {
        ::SetWindowTextW(SpeedButton7, label.c_str());
        // Done only when the text differs, so that a mere refresh of the rows doesn't lay out the
        // whole window.
        LayoutControls();
    }
}

void TFormMain::ActionIncludeSubfoldersExecute()
{
    FSession->IncludeSubfolders(IsChecked(SpeedButton5));
}

void TFormMain::GridFileGetValue(NMLVDISPINFOW &info)
{
    // The grid holds no texts of its own and asks for a cell when it has to draw it. The text is
    // copied into the control's buffer, so what Cell returns needs to last only for this call.
    if (info.item.mask & LVIF_TEXT)
        CopyInto(FSession->Cell(info.item.iItem, static_cast<GridColumn>(info.item.iSubItem)), info.item.pszText,
                 info.item.cchTextMax);
}

// The grid's tooltip follows the row under the pointer: a new row hides the
// tip of the last, and the next shows the new row's hint.
void TFormMain::GridFileMouseMoved(POINT at)
{
    LVHITTESTINFO hit{};
    hit.pt = at;
    // The subitem test finds the row under any column. It gives -1 beside or below the rows, and
    // -1 is kept as "no row".
    const int row = ListView_SubItemHitTest(GridFile, &hit) >= 0 ? hit.iItem : -1;
    // Moves within a row end here; popping the tip at each of them would keep it from staying up.
    if (row == FHoveredRow)
        return;
    FHoveredRow = row;
    ::SendMessageW(ToolTips, TTM_POP, 0, 0);
}

// Hovering a row, in any column, spells out its state, what normalization
// changes and the full path; Ctrl+I does the same for the selected row.
void TFormMain::ToolTipGetText(NMTTDISPINFOW &info)
{
    // For the status strip the tool's id is its window handle; the other tools are told apart
    // further down.
    if (info.hdr.idFrom == reinterpret_cast<UINT_PTR>(LabelSummary)) {
        // The status strip's whole text, when the strip cuts it.
        FToolTipText.assign(static_cast<std::size_t>(::GetWindowTextLengthW(LabelSummary)) + 1, L'\0');
        // The buffer was made one longer for the terminator, and is now cut to what was copied:
        // for "abc" it had 4 places, the call returns 3, and 3 remain.
        FToolTipText.resize(static_cast<std::size_t>(
            ::GetWindowTextW(LabelSummary, FToolTipText.data(), static_cast<int>(FToolTipText.size()))));
        // An empty text keeps the tooltip from showing, so a strip that fits gets no tip.
        if (!SummaryCut())
            FToolTipText.clear();
        // The tooltip reads through this pointer after the handler has returned, so the text lives
        // in a member; a local string would be gone by then. The null hinst below says that it is
        // a string and not a resource.
        info.lpszText = FToolTipText.data();
        info.hinst = nullptr;
        return;
    }
    // The tip opened by the command speaks for the selected row, the hovering one for the row
    // GridFileMouseMoved stored. Without a row the hint is empty and no tip appears.
    const int row = info.hdr.idFrom == kSelectedRowTip ? ListView_GetNextItem(GridFile, -1, LVNI_SELECTED)
                                                       : FHoveredRow;
    const std::u16string hint = row >= 0 ? FSession->Hint(row) : std::u16string();
    FToolTipText = Wide(hint);
    info.lpszText = FToolTipText.data();
    info.hinst = nullptr;
}

void TFormMain::ActionShowChangeExecute()
{
    // Execute has hidden an earlier tip before this runs, so using the command again moves the tip
    // to the row selected now.
    const int row = ListView_GetNextItem(GridFile, -1, LVNI_SELECTED);
    if (row < 0)
        return;
    RECT cell{};
    ListView_GetItemRect(GridFile, row, &cell, LVIR_BOUNDS);
    // Just below the row and 8 pixels in from its left edge. The tooltip wants screen coordinates,
    // while the rectangle is relative to the grid, hence the conversion.
    POINT below{cell.left + 8, cell.bottom};
    ::ClientToScreen(GridFile, &below);
    // The tooltip finds a tool by its window and id together. HideSelectedRowTip must name the
    // same pair, and ToolTipGetText recognizes this tip by the id.
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = FHandle;
    tool.uId = kSelectedRowTip;
    ::SendMessageW(ToolTips, TTM_TRACKPOSITION, 0, MAKELPARAM(below.x, below.y));
    ::SendMessageW(ToolTips, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
    FSelectedRowTipShown = true;
}

void TFormMain::HideSelectedRowTip()
{
    // This is called for every key, click and wheel turn in the grid, so without a tip it returns
    // before sending anything.
    if (!FSelectedRowTipShown)
        return;
    FSelectedRowTipShown = false;
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = FHandle;
    tool.uId = kSelectedRowTip;
    ::SendMessageW(ToolTips, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tool));
}

void TFormMain::ActionKeepBothExecute()
{
    FSession->SetKeepBoth(!FSession->KeepBoth());
    ShowRememberedChoices();
}

// The grid's menu (a right click, or the menu key): the selected row's
// change, and "keep both" with its state.
void TFormMain::GridFileContextMenu(POINT screen)
{
    // Windows passes -1, -1 when the menu was asked for by key, and there is no pointer position
    // to use. The menu then opens below the selected row.
    if (screen.x == -1 && screen.y == -1) {
        // Without a selection the search gives -1, which becomes row 0. In an empty grid the
        // rectangle stays all zero, and the menu opens near the grid's upper left corner.
        const int row = std::max(0, ListView_GetNextItem(GridFile, -1, LVNI_SELECTED));
        RECT cell{};
        ListView_GetItemRect(GridFile, row, &cell, LVIR_BOUNDS);
        screen = POINT{cell.left + 8, cell.bottom};
        ::ClientToScreen(GridFile, &screen);
    }
    const HMENU menu = ::CreatePopupMenu();
    if (!menu)
        return;
    const NameDecoding &decoding = FSession->Decoding();
    const auto checked = [](bool on) { return static_cast<UINT>(MF_STRING | (on ? MF_CHECKED : MF_UNCHECKED)); };
    for (const plan::GridMenuItem item : plan::kGridMenu) {
        switch (item) {
        case plan::GridMenuItem::ShowChange:
            ::AppendMenuW(menu, MF_STRING, ActionShowChange, MenuTextWithKey(IDS_SHOW_CHANGE, plan::Command::ShowChange).c_str());
            break;
        case plan::GridMenuItem::KeepBoth:
            ::AppendMenuW(menu, checked(FSession->KeepBoth()), ActionKeepBoth,
                          MenuTextWithKey(IDS_KEEP_BOTH, plan::Command::KeepBoth).c_str());
            break;
        case plan::GridMenuItem::Encoding: {
            // Once attached with MF_POPUP the submenu belongs to the menu, and DestroyMenu on the
            // outer one frees it too.
            const HMENU encodings = ::CreatePopupMenu();
            const std::size_t shown = ChoiceOf(decoding);
            for (std::size_t choice = 0; choice < EncodingChoiceCount(); ++choice) {
                // The automatic choice and the one for no encoding have no encoding behind them;
                // their labels come from the string table instead.
                const std::optional<platform::LegacyEncoding> encoding = EncodingOfChoice(choice);
                const std::wstring label = encoding ? Wide(EncodingLabel(*encoding))
                                           : LoadWideText(choice == kEncodingChoiceAuto ? IDS_ENCODING_AUTO
                                                                                        : IDS_ENCODING_NONE);
                ::AppendMenuW(encodings, checked(choice == shown), ActionEncodingFirst + static_cast<UINT_PTR>(choice),
                              label.c_str());
            }
            ::AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(encodings), LoadWideText(IDS_ENCODING).c_str());
            break;
        }
        case plan::GridMenuItem::FixMojibake:
            ::AppendMenuW(menu, checked(decoding.fixMojibake), ActionFixMojibake,
                          LoadWideText(IDS_FIX_MOJIBAKE).c_str());
            break;
        case plan::GridMenuItem::KeepCjkCompat:
            ::AppendMenuW(menu, checked(decoding.keepCjkCompat), ActionKeepCjkCompat,
                          LoadWideText(IDS_KEEP_CJK_COMPAT).c_str());
            break;
        // Greyed instead of left out, so the menu keeps its shape; a grey entry cannot be chosen.
        case plan::GridMenuItem::TrashSameTwins:
            ::AppendMenuW(menu, static_cast<UINT>(MF_STRING | (FSession->AnyTwin() ? MF_ENABLED : MF_GRAYED)),
                          ActionTrashSameTwins, LoadWideText(IDS_TRASH_SAME_TWINS).c_str());
            break;
        case plan::GridMenuItem::Undo:
            ::AppendMenuW(menu, static_cast<UINT>(MF_STRING | (FSession->CanUndo() ? MF_ENABLED : MF_GRAYED)), ActionUndo,
                          MenuTextWithKey(IDS_UNDO, plan::Command::Undo).c_str());
            break;
        case plan::GridMenuItem::History:
            ::AppendMenuW(menu, MF_STRING, ActionHistory,
                          Wide(FTexts.Template(WindowMessageId::HistoryMenu)).c_str());
            break;
        case plan::GridMenuItem::OpenJournals:
            ::AppendMenuW(menu, MF_STRING, ActionOpenJournals, LoadWideText(IDS_OPEN_JOURNALS).c_str());
            break;
        case plan::GridMenuItem::WatchedFolders:
            ::AppendMenuW(menu, MF_STRING, ActionWatchedFolders, LoadWideText(IDS_WATCHED_FOLDERS).c_str());
            break;
        case plan::GridMenuItem::Archives:
            ::AppendMenuW(menu, MF_STRING, ActionArchives,
                          Wide(FTexts.Template(WindowMessageId::ArchiveMenu)).c_str());
            break;
        }
    }
    const int command = ::TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, screen.x, screen.y, 0, FHandle, nullptr);
    ::DestroyMenu(menu);
    if (command != 0) {
        // The menu is already destroyed here, as only the id is needed. SettingsChanged comes
        // after the command, so that it finds the new state.
        Execute(command, false);
        SettingsChanged();
    }
}

// The grid's own messages, seen first: where the pointer is, for the
// tooltip, and a key or a click, which ends the selected row's tip.
LRESULT CALLBACK TFormMain::GridFileProcedure(HWND grid, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                              DWORD_PTR data) noexcept
{
    auto *form = reinterpret_cast<TFormMain *>(data);
    // The procedure is noexcept, so an exception leaving it would end the program; the handlers
    // therefore run inside CallHandler. They only watch: every message still goes on to the grid
    // below.
    CallHandler(form->FHandle, [&] {
        if (message == WM_MOUSEMOVE)
            form->GridFileMouseMoved(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        else if (message == WM_KEYDOWN || message == WM_LBUTTONDOWN || message == WM_MOUSEWHEEL)
            form->HideSelectedRowTip();
    });
    // WM_NCDESTROY is the last message a window gets, so the subclass has to come off here. The
    // procedure and the id 1 must match those it was installed with.
    if (message == WM_NCDESTROY)
        ::RemoveWindowSubclass(grid, &TFormMain::GridFileProcedure, 1);
    return ::DefSubclassProc(grid, message, wParam, lParam);
}

void TFormMain::ShowRunning(bool running)
{
    // SpeedButton7 and SpeedButton8 are not in the list, so the rows can still be filtered during
    // a run. SpeedButton1 and SpeedButton6 take turns: one is hidden whenever the other shows.
    for (HWND button : {SpeedButton1, SpeedButton2, SpeedButton3, SpeedButton4, SpeedButton5})
        ::EnableWindow(button, !running);
    ::ShowWindow(running ? SpeedButton1 : SpeedButton6, SW_HIDE);
    ::ShowWindow(running ? SpeedButton6 : SpeedButton1, SW_SHOW);
}

void TFormMain::ActionRenameStartExecute()
{
    FSession->Start();
}

void TFormMain::ActionRenameStopExecute()
{
    FSession->Stop();
}

// Range and position are set while the bar is still hidden, so it doesn't appear with the last
// run's end. With a total of 200, ShowProgress(50) fills a quarter of it.
void TFormMain::ShowRunStarted(int total)
{
    ::SendMessageW(ProgressBar1, PBM_SETRANGE32, 0, total);
    ::SendMessageW(ProgressBar1, PBM_SETPOS, 0, 0);
    ::ShowWindow(ProgressBar1, SW_SHOW);
    LayoutControls();
}

void TFormMain::ShowProgress(int done)
{
    ::SendMessageW(ProgressBar1, PBM_SETPOS, static_cast<WPARAM>(done), 0);
    const ULONGLONG now = ::GetTickCount64();
    // The bar moves on every call, the grid only when the interval has passed: after a repaint at
    // 5000, a call at 5060 is skipped and one at 5100 repaints.
    if (now - FLastGridRepaint >= kGridRepaintIntervalMs) {
        ::InvalidateRect(GridFile, nullptr, FALSE);
        FLastGridRepaint = now;
    }
}

void TFormMain::ShowRunEnded()
{
    ::ShowWindow(ProgressBar1, SW_HIDE);
    LayoutControls();
}

void TFormMain::AppendLogLine(const std::u16string &line)
{
    // Appended at the end; what is there already stays as it is. The log
    // follows the line while it shows its end; scrolled up by the user, it
    // stays where they are, their selection too.
    const bool follows = LogShowsItsEnd();
    // Read through pointers because the message's return value packs both ends into 16 bits each,
    // too little for a long log.
    DWORD selectionStart = 0;
    DWORD selectionEnd = 0;
    ::SendMessageW(MemoLog, EM_GETSEL, reinterpret_cast<WPARAM>(&selectionStart), reinterpret_cast<LPARAM>(&selectionEnd));
    const LRESULT firstVisible = ::SendMessageW(MemoLog, EM_GETFIRSTVISIBLELINE, 0, 0);
    // Adding text moves the selection and may scroll; with drawing off, the user doesn't see the
    // jump there and back.
    if (!follows)
        ::SendMessageW(MemoLog, WM_SETREDRAW, FALSE, 0);
    // ActionFirstFailureExecute counts on exactly these two characters after each line when it
    // works out positions in the log.
    const std::wstring text = Wide(line) + L"\r\n";
    // An empty selection at the very end makes EM_REPLACESEL insert there and replace nothing.
    const LRESULT end = ::SendMessageW(MemoLog, WM_GETTEXTLENGTH, 0, 0);
    ::SendMessageW(MemoLog, EM_SETSEL, static_cast<WPARAM>(end), end);
    ::SendMessageW(MemoLog, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
    if (follows)
        return;
    ::SendMessageW(MemoLog, EM_SETSEL, selectionStart, static_cast<LPARAM>(selectionEnd));
    const LRESULT nowVisible = ::SendMessageW(MemoLog, EM_GETFIRSTVISIBLELINE, 0, 0);
    ::SendMessageW(MemoLog, EM_LINESCROLL, 0, firstVisible - nowVisible);
    ::SendMessageW(MemoLog, WM_SETREDRAW, TRUE, 0);
    ::InvalidateRect(MemoLog, nullptr, TRUE);
}

bool TFormMain::LogShowsItsEnd() const
{
    SCROLLINFO scroll{};
    scroll.cbSize = sizeof scroll;
    scroll.fMask = SIF_ALL;
    // No scroll information counts as the end being in sight. Otherwise the position is compared
    // with the last one the bar can reach: with nMax 99 and a page of 20 that is 99 - 19 = 80. The
    // max keeps a page of 0 from adding a line.
    return !::GetScrollInfo(MemoLog, SB_VERT, &scroll)
           || LogFollowsNewLines(scroll.nPos, scroll.nMax - std::max(0, static_cast<int>(scroll.nPage) - 1));
}

void TFormMain::ShowFailures(const std::u16string &text)
{
    ::SetWindowTextW(LabelFailures, Wide(text).c_str());
    // An empty text hides the label. The flag changes before the layout runs, so both agree on
    // whether the label is there.
    FFailuresShown = !text.empty();
    ::ShowWindow(LabelFailures, FFailuresShown ? SW_SHOW : SW_HIDE);
    LayoutControls();
}

void TFormMain::ActionFirstFailureExecute()
{
    // With 120 characters in the 3 lines before it, the failure's line starts at 120 + 2 * 3 =
    // 126; a length of 40 then selects from 166 back to 126.
    const std::optional<RenameSession::FailureAt> failure = FSession->FirstFailure();
    if (!failure)
        return;
    // The log ends each line with CR LF: two characters a line before it.
    const auto start = static_cast<WPARAM>(failure->log.charsBefore + 2 * failure->log.line);
    // Selected from its end back to its start, so that the caret, which
    // EM_SCROLLCARET brings into sight, is at its start.
    ::SendMessageW(MemoLog, EM_SETSEL, start + failure->log.length, static_cast<LPARAM>(start));
    ::SendMessageW(MemoLog, EM_SCROLLCARET, 0, 0);
    ::SetFocus(MemoLog);
    // The failure may have no row in the grid; then only the log shows it.
    if (failure->row) {
        // The index -1 means all rows. Without clearing them first, an older selection would stay,
        // and commands that take the first selected row could act on that one.
        ListView_SetItemState(GridFile, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
        ListView_SetItemState(GridFile, *failure->row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        ListView_EnsureVisible(GridFile, *failure->row, FALSE);
    }
}

void TFormMain::ShowStatus(const std::u16string &text)
{
    ::SetWindowTextW(LabelSummary, Wide(text).c_str());
    FSummaryShown = true;
    ::ShowWindow(LabelSummary, SW_SHOW);
    LayoutControls();
}

// Measures the strip's text in the strip's own font and compares it with the inner width: 300
// pixels of text in 280 are cut, while a text exactly as wide still fits.
bool TFormMain::SummaryCut() const
{
    const int length = ::GetWindowTextLengthW(LabelSummary);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    text.resize(static_cast<std::size_t>(::GetWindowTextW(LabelSummary, text.data(), length + 1)));
    RECT client{};
    ::GetClientRect(LabelSummary, &client);
    const HDC dc = ::GetDC(LabelSummary);
    const auto font = reinterpret_cast<HFONT>(::SendMessageW(LabelSummary, WM_GETFONT, 0, 0));
    // A fresh device context doesn't carry the label's font, so it is selected for measuring. The
    // old object goes back before the context is released.
    const HGDIOBJ old = ::SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : ::GetStockObject(DEFAULT_GUI_FONT));
    SIZE size{};
    ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    ::SelectObject(dc, old);
    ::ReleaseDC(LabelSummary, dc);
    return size.cx > client.right - client.left;
}

void TFormMain::HideStatus()
{
    FSummaryShown = false;
    ::ShowWindow(LabelSummary, SW_HIDE);
    LayoutControls();
}

void TFormMain::Completed(Work)
{
    if (RenameRunCompleted)
        RenameRunCompleted();
    // A close asked for during the run is carried out now. It is posted, not sent, so this handler
    // returns before the window begins to close.
    if (FSession->CloseRequested())
        ::PostMessageW(FHandle, WM_CLOSE, 0, 0);
}

void TFormMain::HistoryChanged()
{
    // FHistory is set only while the dialog is in use, so a history read at another time just goes
    // to the callback below.
    if (FHistory)
        FHistory->ShowRuns(HistoryRows(FSession->History(), FTexts));
    if (HistoryRead)
        HistoryRead();
}

// The form keeps ownership of the dialog; the pointer returned is for use only, and null if it
// could not be created. What the new reading finds reaches the open dialog through HistoryChanged.
TFormHistory *TFormMain::OpenHistory()
{
    // Read again now: the dialog shows what is kept and fills in once read.
    FSession->ReadHistory();
    FHistory = TFormHistory::Create(reinterpret_cast<HINSTANCE>(::GetWindowLongPtrW(FHandle, GWLP_HINSTANCE)), FHandle,
                                    FTexts, [this](const std::u16string &journal) { FSession->UndoRun(journal); });
    if (FHistory)
        FHistory->ShowRuns(HistoryRows(FSession->History(), FTexts));
    return FHistory.get();
}

void TFormMain::OpenArchives(std::vector<std::u16string> paths)
{
    // Unlike the history dialog, this window is created once and kept. A failed creation leaves
    // the pointer null, so the next call tries again.
    if (!FArchives) {
        FArchives = TFormArchive::Create(reinterpret_cast<HINSTANCE>(::GetWindowLongPtrW(FHandle, GWLP_HINSTANCE)),
                                         FHandle, FTexts, [this] {
                                             // Its repairs are runs of the journals: 元に戻す here takes them back too.
                                             FSession->ReadHistory();
                                             if (ArchiveWorkDone)
                                                 ArchiveWorkDone();
                                         });
        if (!FArchives)
            return;
    }
    // Callers may pass a whole drop, so other files are taken out here. An empty list is allowed:
    // the menu command passes one to open the window by itself.
    std::erase_if(paths, [](const std::u16string &path) { return !LooksLikeZip(path); });
    // Handed over on every call, because the window is kept while the choices in the main window
    // may have changed.
    FArchives->TakeChoices(FSession->Decoding(), FSession->KeepBoth());
    FArchives->OpenArchives(std::move(paths));
}

void TFormMain::ShowHistory()
{
    if (!OpenHistory())
        return;
    FHistory->ShowModal();
    // Released as soon as the dialog closes, so that HistoryChanged no longer fills it.
    FHistory.reset();
}

void TFormMain::ShowWatchedFolders()
{
    wchar_t program[MAX_PATH * 4] = {};
    ::GetModuleFileNameW(nullptr, program, static_cast<DWORD>(std::size(program)));
    TFormWatch::Procedures procedures;
    procedures.program = program;
    // Collects the selected rows when the dialog asks. The search starts at -1 and goes on from
    // the row found last, until it gives -1 again; with rows 2 and 5 selected the list is 2, 5.
    procedures.selectedFolders = [this] {
        std::vector<int> rows;
        for (int row = ListView_GetNextItem(GridFile, -1, LVNI_SELECTED); row >= 0;
             row = ListView_GetNextItem(GridFile, row, LVNI_SELECTED))
            rows.push_back(row);
        return FSession->FoldersAtRows(rows);
    };
    procedures.undo = [this](const std::u16string &journal) { FSession->UndoRun(journal); };
    // The dialog lives only within this call. ShowModal returns once it is closed, so the
    // procedures, which hold this form's pointer, are not kept beyond it.
    const std::unique_ptr<TFormWatch> dialog =
        TFormWatch::Create(reinterpret_cast<HINSTANCE>(::GetWindowLongPtrW(FHandle, GWLP_HINSTANCE)), FHandle,
                           std::move(procedures));
    if (dialog)
        dialog->ShowModal();
}

} // namespace velmora
