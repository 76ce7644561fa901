/*
 * Lets the user edit the list of watched folders, set the start at logon, and undo a recent watch
 * run. The folder settings are not kept in the form: each change reads them from the registry,
 * alters them and passes them to Keep, which stores them, notifies the background instance and
 * redraws the list. Recent runs are held in FRuns, and each list row carries the index of its run.
 * Handle passes clicks to Command, and the dialog ends when FClosed is set.
 */
#include "TFormWatch.h"

#include "ErrorBox.h"
#include "FileDialogs.h"
#include "RegistrySettings.h"
#include "SecondStart.h"
#include "StartAtLogon.h"
#include "StringIds.h"
#include "WideText.h"
#include "Windowing.h"
#include "app/common/WatchFolderStates.h"
#include "platform/FileSystemEncoding.h"

#include <commctrl.h>
#include <shellapi.h>

namespace velmora {

namespace {

constexpr const wchar_t *kClass = L"VelmoraWatchedFolders";
constexpr std::size_t kRecentRuns = 20;

void AddColumn(HWND list, int index, UINT text, int width)
{
    const std::wstring label = LoadWideText(text);
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.cx = width;
    column.pszText = const_cast<wchar_t *>(label.c_str());
    ListView_InsertColumn(list, index, &column);
}

// Appends a row of two columns. `data` is stored with the item and is how a row of the recent list
// finds its run again. The list copies the text, so the strings need not outlive the call.
void AddRow(HWND list, const std::wstring &first, const std::wstring &second, LPARAM data)
{
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = ListView_GetItemCount(list);
    item.pszText = const_cast<wchar_t *>(first.c_str());
    item.lParam = data;
    // The second column can be set after the insertion has given the row its position.
    const int row = static_cast<int>(::SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
    ListView_SetItemText(list, row, 1, const_cast<wchar_t *>(second.c_str()));
}

} // namespace

std::unique_ptr<TFormWatch> TFormWatch::Create(HINSTANCE instance, HWND owner, Procedures procedures)
{
    std::unique_ptr<TFormWatch> form(new TFormWatch(instance, std::move(procedures)));
    RegisterDialogClass(instance, kClass, &FormProcedure<TFormWatch>);
    form->FOwner = owner;
    const std::wstring title = LoadWideText(IDS_WATCH_FOLDERS);
    form->FHandle = ::CreateWindowExW(WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT, kClass, title.c_str(),
                                      WS_POPUP | WS_CAPTION | WS_SYSMENU, CW_USEDEFAULT, CW_USEDEFAULT, 660, 560,
                                      owner, nullptr, instance, form.get());
    if (!form->FHandle)
        return nullptr;
    form->Build();
    // Comes after Build, as it fills the lists that Build creates.
    form->Refresh();
    return form;
}

TFormWatch::TFormWatch(HINSTANCE instance, Procedures procedures)
    : FInstance(instance), FProcedures(std::move(procedures))
{
}

TFormWatch::~TFormWatch()
{
    DestroyDialogWindow(FHandle, FFont);
}

void TFormWatch::Build()
{
    // Takes a Control as id, which IDCANCEL is not; the Close button is therefore made by a
    // separate call at the end. A text of 0 stands for no label, as used for the two lists.
    const auto make = [this](const wchar_t *kind, UINT text, DWORD style, int x, int y, int width, int height,
                             Control id) {
        const std::wstring label = text ? LoadWideText(text) : std::wstring();
        return ::CreateWindowExW(0, kind, label.c_str(), WS_CHILD | WS_VISIBLE | style, x, y, width, height, FHandle,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), FInstance, nullptr);
    };
    make(L"STATIC", IDS_WATCH_ABOUT, 0, 12, 10, 620, 20, About);
    const HWND folders = make(WC_LISTVIEWW, 0, WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS, 12, 34, 620,
                              150, FolderList);
    ListView_SetExtendedListViewStyle(folders, LVS_EX_FULLROWSELECT);
    // The two columns take 330 + 280 = 610 of the list's 620 pixels; the recent list splits the
    // same 610 into 140 and 470.
    AddColumn(folders, 0, IDS_WATCH_FOLDER, 330);
    AddColumn(folders, 1, IDS_WATCH_STATE, 280);
    make(L"BUTTON", IDS_WATCH_ADD, WS_TABSTOP | BS_PUSHBUTTON, 12, 192, 100, 28, AddFolder);
    make(L"BUTTON", IDS_WATCH_ADD_SELECTED, WS_TABSTOP | BS_PUSHBUTTON, 118, 192, 200, 28, AddSelected);
    make(L"BUTTON", IDS_WATCH_REMOVE, WS_TABSTOP | BS_PUSHBUTTON, 324, 192, 100, 28, RemoveFolder);
    // The box starts from what StartsAtLogon reports and not from a setting remembered by the
    // form.
    const HWND atLogon = make(L"BUTTON", IDS_WATCH_AT_LOGON, WS_TABSTOP | BS_AUTOCHECKBOX, 12, 228, 300, 24, StartAtLogon);
    ::SendMessageW(atLogon, BM_SETCHECK, StartsAtLogon() ? BST_CHECKED : BST_UNCHECKED, 0);
    make(L"STATIC", IDS_WATCH_RECENT, 0, 12, 262, 300, 20, RecentLabel);
    const HWND recent = make(WC_LISTVIEWW, 0, WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS,
                             12, 284, 620, 170, RecentList);
    ListView_SetExtendedListViewStyle(recent, LVS_EX_FULLROWSELECT);
    AddColumn(recent, 0, IDS_WATCH_WHEN, 140);
    AddColumn(recent, 1, IDS_WATCH_CHANGE, 470);
    // Ends at 512 + 120 = 632, in line with the right edge of the lists at 12 + 620.
    make(L"BUTTON", IDS_WATCH_UNDO, WS_TABSTOP | BS_PUSHBUTTON, 512, 460, 120, 28, UndoRun);
    ::CreateWindowExW(0, L"BUTTON", LoadWideText(IDS_WATCH_CLOSE).c_str(),
                      WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 512, 494, 120, 28, FHandle,
                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDCANCEL)), FInstance, nullptr);
    FFont = SetMessageFont(FHandle);
}

void TFormWatch::ShowModal()
{
    RunModal(FHandle, FOwner, FClosed);
}

// Used for folders picked in the dialog and for those selected elsewhere. When AddWatchedFolders
// returns false, nothing is written and the background instance is not disturbed.
void TFormWatch::AddFolders(const std::vector<std::u16string> &folders)
{
    WatchSettings settings = ReadWatchSettings(RegistrySettingsStore());
    if (AddWatchedFolders(settings, folders))
        Keep(settings);
}

void TFormWatch::Keep(const WatchSettings &settings)
{
    {
        // The inner block ends the store's life before the background instance is told, so the
        // writing is over by the time it reacts.
        RegistrySettingsStore store;
        WriteWatchSettings(store, settings);
    }
    // HandToBackground stands first so that it is called in each case, also when the list has
    // become empty or is paused. When it returns false, the program is started with --background,
    // but not if there is nothing to watch or watching is paused.
    if (!HandToBackground({}) && !settings.folders.empty() && !settings.paused)
        ::ShellExecuteW(nullptr, nullptr, FProcedures.program.c_str(), L"--background", nullptr, SW_SHOWNORMAL);
    ShowFolders();
}

void TFormWatch::Refresh()
{
    ShowFolders();
    ShowRecentRuns();
}

void TFormWatch::ShowFolders()
{
    const WatchSettings settings = ReadWatchSettings(RegistrySettingsStore());
    // Each folder's state as the running instance tells it: a folder it
    // does not watch (left out, or its watch gave up) is not said to be.
    const std::optional<std::u16string> said = AskBackground();
    // No answer and an answer that cannot be read both end as nullopt, and ShownFolderStates then
    // decides from the settings what is shown.
    const std::optional<FolderStates> answered = said ? ReadStatesAnswer(*said) : std::nullopt;
    const FolderStates states = ShownFolderStates(settings, answered);
    const HWND list = Item(FolderList);
    ListView_DeleteAllItems(list);
    // Row i is later taken as settings.folders[i] when folders are removed, so the rows must keep
    // the order of the settings; sorting them here would remove the wrong folders.
    for (std::size_t i = 0; i < states.size(); ++i) {
        AddRow(list, Wide(platform::ForDisplay(states[i].first)), Wide(WatchStateText(states[i].second, FTexts)),
               static_cast<LPARAM>(i));
    }
    ::EnableWindow(Item(RemoveFolder), !settings.folders.empty());
}

void TFormWatch::ShowRecentRuns()
{
    // Replaced before the list is emptied, so a notification sent meanwhile is looked up in the
    // new runs; ChosenRun checks the index for that reason.
    FRuns = RecentWatchRunRows(kRecentRuns, FTexts);
    const HWND list = Item(RecentList);
    ListView_DeleteAllItems(list);
    for (std::size_t run = 0; run < FRuns.size(); ++run) {
        AddRow(list, Wide(FRuns[run].when), Wide(FRuns[run].summary), static_cast<LPARAM>(run));
        // The changes of a run stand below its summary, with an empty time column, and carry the
        // same run index. If run 0 has two changes and run 1 has one, rows 0 to 2 carry 0 and rows
        // 3 and 4 carry 1.
        for (const std::u16string &change : FRuns[run].changes)
            AddRow(list, {}, L"    " + Wide(change), static_cast<LPARAM>(run));
    }
    // The latest run chosen: what the watch did last is what the user came
    // to see, and to undo.
    if (!FRuns.empty())
        ListView_SetItemState(list, 0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    ::EnableWindow(Item(UndoRun), ChosenRun() >= 0);
}

// Gives the index in FRuns of the run the selected row belongs to, so choosing one of its change
// rows counts as choosing the run. The result is -1 when nothing is selected, the index is out of
// range or the run cannot be undone; callers need no further test.
int TFormWatch::ChosenRun() const
{
    const HWND list = Item(RecentList);
    const int row = ListView_GetNextItem(list, -1, LVNI_SELECTED);
    if (row < 0)
        return -1;
    LVITEMW item{};
    item.mask = LVIF_PARAM;
    item.iItem = row;
    ListView_GetItem(list, &item);
    const auto run = static_cast<std::size_t>(item.lParam);
    return run < FRuns.size() && FRuns[run].undoable ? static_cast<int>(run) : -1;
}

void TFormWatch::Command(int control)
{
    switch (control) {
    case AddFolder:
        // A cancelled dialog gives no folder, and the settings are then left alone.
        if (const std::optional<std::u16string> folder = ChooseFolder(FHandle, LoadText(IDS_WATCH_CHOOSE), {}))
            AddFolders({*folder});
        break;
    case AddSelected:
        if (FProcedures.selectedFolders)
            AddFolders(FProcedures.selectedFolders());
        break;
    case RemoveFolder: {
        // Read afresh, so that the other settings are written back as they now stand and not as
        // they were when the dialog opened.
        WatchSettings settings = ReadWatchSettings(RegistrySettingsStore());
        std::vector<std::u16string> kept;
        const HWND list = Item(FolderList);
        for (std::size_t i = 0; i < settings.folders.size(); ++i) {
            // Collects what stays instead of erasing what goes, so positions do not shift during
            // the loop. With three folders and row 1 selected, folders 0 and 2 are kept. With no
            // row selected all are kept, and Keep still runs.
            if (!(ListView_GetItemState(list, static_cast<int>(i), LVIS_SELECTED) & LVIS_SELECTED))
                kept.push_back(settings.folders[i]);
        }
        settings.folders = std::move(kept);
        Keep(settings);
        break;
    }
    case StartAtLogon: {
        const bool on = ::SendMessageW(Item(StartAtLogon), BM_GETCHECK, 0, 0) == BST_CHECKED;
        SetStartAtLogon(on, FProcedures.program);
        // The box shows what the registry holds, also when it could not be changed.
        ::SendMessageW(Item(StartAtLogon), BM_SETCHECK, StartsAtLogon() ? BST_CHECKED : BST_UNCHECKED, 0);
        break;
    }
    case UndoRun:
        // The run is looked up again at the click, and nothing happens, not even closing, when it
        // cannot be undone or no undo procedure was given.
        if (const int run = ChosenRun(); run >= 0 && FProcedures.undo) {
            FProcedures.undo(FRuns[static_cast<std::size_t>(run)].journal);
            // What the undo did is told in the window's log.
            FClosed = true;
        }
        break;
    case IDCANCEL: FClosed = true; break;
    default: break;
    }
}

LRESULT TFormWatch::Handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        if (HIWORD(wParam) == BN_CLICKED)
            Command(LOWORD(wParam));
        return 0;
    case WM_NOTIFY: {
        const auto *notice = reinterpret_cast<const NMHDR *>(lParam);
        // Just the recent list matters here: the remove button depends on there being folders at
        // all, not on which are selected.
        if (notice->idFrom == RecentList && notice->code == LVN_ITEMCHANGED)
            ::EnableWindow(Item(UndoRun), ChosenRun() >= 0);
        return 0;
    }
    // Ends the modal loop and leaves the window in place; the destructor destroys it.
    case WM_CLOSE: FClosed = true; return 0;
    default: return ::DefWindowProcW(FHandle, message, wParam, lParam);
    }
}

} // namespace velmora
