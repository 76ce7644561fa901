/*
 * Shows past runs in a modal dialog and hands the chosen one's journal to a callback for undoing.
 * ShowRuns fills both FRows and the list, and the two must stay in step, since a list position is
 * used as an index into FRows. Handle reacts to selection and buttons, and ends the dialog by
 * setting FClosed, which ShowModal passes to RunModal. The window itself stays until the
 * destructor takes it down.
 */
#include "TFormHistory.h"

#include "ErrorBox.h"
#include "WideText.h"
#include "Windowing.h"
#include "app/common/WindowMessageIds.h"

#include <commctrl.h>

namespace velmora {

namespace {

constexpr const wchar_t *kClass = L"VelmoraRunHistory";

} // namespace

std::unique_ptr<TFormHistory> TFormHistory::Create(HINSTANCE instance, HWND owner, const platform::Catalogue &texts,
                                                   std::function<void(const std::u16string &journal)> undo)
{
    // The constructor is private, so std::make_unique cannot be used. When the window cannot be
    // made, the caller gets null.
    std::unique_ptr<TFormHistory> form(new TFormHistory(instance, std::move(undo)));
    RegisterDialogClass(instance, kClass, &FormProcedure<TFormHistory>);
    form->FOwner = owner;
    const std::wstring title = Wide(texts.Template(WindowMessageId::HistoryTitle));
    form->FHandle = ::CreateWindowExW(WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT, kClass, title.c_str(),
                                      WS_POPUP | WS_CAPTION | WS_SYSMENU, CW_USEDEFAULT, CW_USEDEFAULT, 800, 420,
                                      owner, nullptr, instance, form.get());
    if (!form->FHandle)
        return nullptr;
    form->Build(texts);
    return form;
}

TFormHistory::TFormHistory(HINSTANCE instance, std::function<void(const std::u16string &)> undo)
    : FInstance(instance), FUndo(std::move(undo))
{
}

TFormHistory::~TFormHistory()
{
    DestroyDialogWindow(FHandle, FFont);
}

void TFormHistory::Build(const platform::Catalogue &texts)
{
    const auto make = [this](const wchar_t *kind, const std::wstring &text, DWORD style, int x, int y, int width,
                             int height, int id) {
        return ::CreateWindowExW(0, kind, text.c_str(), WS_CHILD | WS_VISIBLE | style, x, y, width, height, FHandle,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), FInstance, nullptr);
    };
    const HWND list = make(WC_LISTVIEWW, {}, WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS,
                           12, 12, 760, 310, RunList);
    ListView_SetExtendedListViewStyle(list, LVS_EX_FULLROWSELECT);
    // The widths add up to 760, the width given to the list, so a change to one column should be
    // balanced in another.
    constexpr int kWidths[kHistoryColumnCount] = {140, 110, 250, 170, 90};
    for (int at = 0; at < kHistoryColumnCount; ++at) {
        const std::wstring title = Wide(HistoryColumnTitle(static_cast<HistoryColumn>(at), texts));
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH;
        column.cx = kWidths[at];
        column.pszText = const_cast<wchar_t *>(title.c_str());
        ListView_InsertColumn(list, at, &column);
    }
    // The right edges line up: the list ends at 12 + 760 = 772 and the Close button at 662 + 110 =
    // 772. The undo button starts disabled because no run is chosen yet.
    const HWND undo = make(L"BUTTON", Wide(texts.Template(WindowMessageId::HistoryUndo)),
                           WS_TABSTOP | BS_PUSHBUTTON, 452, 332, 200, 28, UndoRun);
    ::EnableWindow(undo, FALSE);
    make(L"BUTTON", Wide(texts.Template(WindowMessageId::HistoryClose)), WS_TABSTOP | BS_PUSHBUTTON, 662, 332, 110,
         28, IDCANCEL);
    FFont = SetMessageFont(FHandle);
}

void TFormHistory::ShowRuns(std::vector<HistoryRow> rows)
{
    std::u16string selected;
    // The selection is remembered by journal and not by position, as new runs shift the rows. If
    // row 0 was chosen and one run is added above it, the same journal is found at row 1 and
    // chosen there. It has to be read before FRows is replaced.
    if (const int chosen = ChosenRow(); chosen >= 0)
        selected = FRows[static_cast<std::size_t>(chosen)].journal;
    FRows = std::move(rows);
    const HWND list = Item(RunList);
    ListView_DeleteAllItems(list);
    for (std::size_t row = 0; row < FRows.size(); ++row) {
        std::wstring first = Wide(FRows[row].cells[0]);
        LVITEMW item{};
        item.mask = LVIF_TEXT | LVIF_PARAM;
        item.iItem = static_cast<int>(row);
        item.pszText = first.data();
        item.lParam = static_cast<LPARAM>(row);
        const int at = static_cast<int>(::SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
        // Column 0 went in with the item itself; the others can be set once the row exists.
        for (int column = 1; column < kHistoryColumnCount; ++column) {
            std::wstring cell = Wide(FRows[row].cells[static_cast<std::size_t>(column)]);
            ListView_SetItemText(list, at, column, cell.data());
        }
        // An empty `selected` means nothing was chosen before, and then no row is chosen now.
        if (!selected.empty() && FRows[row].journal == selected)
            ListView_SetItemState(list, at, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    }
    ::EnableWindow(Item(UndoRun), ChosenRow() >= 0 && FRows[static_cast<std::size_t>(ChosenRow())].undoable);
}

// Gives the chosen row, or -1 when there is none. The check against FRows keeps the index valid
// even when the list sends notifications while ShowRuns is swapping the rows, as FRows then
// already holds the new ones.
int TFormHistory::ChosenRow() const
{
    const int row = ListView_GetNextItem(Item(RunList), -1, LVNI_SELECTED);
    return row >= 0 && static_cast<std::size_t>(row) < FRows.size() ? row : -1;
}

void TFormHistory::ShowModal()
{
    RunModal(FHandle, FOwner, FClosed);
}

LRESULT TFormHistory::Handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        if (HIWORD(wParam) != BN_CLICKED)
            return 0;
        if (LOWORD(wParam) == UndoRun) {
            const int row = ChosenRow();
            // Tested again at the click, so the rule that a run must be undoable does not rest on
            // the button's state alone.
            if (row >= 0 && FRows[static_cast<std::size_t>(row)].undoable) {
                // Closed first: what the undo did is told in the window.
                FClosed = true;
                // Copied, so the text stays valid even if the callback leads to ShowRuns and FRows
                // is replaced.
                const std::u16string journal = FRows[static_cast<std::size_t>(row)].journal;
                if (FUndo)
                    FUndo(journal);
            }
        } else if (LOWORD(wParam) == IDCANCEL) {
            FClosed = true;
        }
        return 0;
    case WM_NOTIFY: {
        const auto *notice = reinterpret_cast<const NMHDR *>(lParam);
        if (notice->idFrom == RunList && notice->code == LVN_ITEMCHANGED) {
            // LVN_ITEMCHANGED comes for the row losing the selection as well as the one gaining
            // it, so the current choice is asked for instead of taken from the notification.
            const int row = ChosenRow();
            ::EnableWindow(Item(UndoRun), row >= 0 && FRows[static_cast<std::size_t>(row)].undoable);
        }
        return 0;
    }
    // Handled here so that DefWindowProcW does not destroy the window while the modal loop still
    // uses it.
    case WM_CLOSE: FClosed = true; return 0;
    default: return ::DefWindowProcW(FHandle, message, wParam, lParam);
    }
}

} // namespace velmora
