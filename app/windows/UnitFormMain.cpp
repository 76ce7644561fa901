// The window: its controls, their places at any DPI, the splitter, and the
// window procedure that hands every message to its handler.

#include "UnitFormMain.h"
#include "app/common/WatchedFolders.h"
#include "app/common/WindowPlan.h"

#include "DropTarget.h"
#include "ErrorBox.h"
#include "SecondStart.h"
#include "RegistrySettings.h"
#include "StringIds.h"
#include "StringTable.h"
#include "WindowKeys.h"
#include "app/common/GridCells.h"
#include "app/common/GridRules.h"
#include "app/common/ToolBarRules.h"
#include "platform/Exceptions.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <cwchar>
#include <optional>
#include <string>
#include <tuple>
#include <utility>

namespace velmora {

namespace {

using namespace plan;
// Both widths are in pixels at 96 DPI and pass through Scaled before use.
constexpr int kButtonPadding = 16;   // around a label, when it decides the width
constexpr int kArrowButtonWidth = 18;  // the arrow beside 未処理のみ

// What each planned button is in this window: its control, its command
// and its label in the string table.
struct ButtonBinding {
    // A pointer to member rather than a handle, so one table serves both CreateControls, which
    // stores the new window through it, and LayoutControls, which reads the window back.
    HWND TFormMain::*control;
    int command;
    UINT text;
};

ButtonBinding BindingOf(ToolButton button) noexcept
{
    switch (button) {
    case ToolButton::SelectFile: return {&TFormMain::SpeedButton3, TFormMain::ActionSelectFile, IDS_SELECT_FILE};
    case ToolButton::SelectFolder:
        return {&TFormMain::SpeedButton4, TFormMain::ActionSelectDirectory, IDS_SELECT_FOLDER};
    case ToolButton::RenameStart: return {&TFormMain::SpeedButton1, TFormMain::ActionRenameStart, IDS_RENAME_START};
    case ToolButton::RenameClear: return {&TFormMain::SpeedButton2, TFormMain::ActionRenameClear, IDS_RENAME_CLEAR};
    case ToolButton::IncludeSubfolders:
        return {&TFormMain::SpeedButton5, TFormMain::ActionIncludeSubfolders, IDS_INCLUDE_SUBFOLDERS};
    case ToolButton::PendingOnly:
        return {&TFormMain::SpeedButton7, TFormMain::ActionShowPendingOnly, IDS_PENDING_ONLY};
    }
    // Reached only by a value outside the enumeration, as the switch names each button that has a
    // binding; it keeps every path returning something valid.
    return {&TFormMain::SpeedButton3, TFormMain::ActionSelectFile, IDS_SELECT_FILE};
}

HWND MakeChild(HWND parent, const wchar_t *className, const wchar_t *text, DWORD style, int id = 0,
               DWORD exStyle = 0)
{
    // For a child window the menu argument carries its identifier, which comes back as the low
    // word of WM_COMMAND's wParam. The size is zero here because LayoutControls places the
    // controls later. Without WS_VISIBLE in the style, the child starts hidden.
    return ::CreateWindowExW(exStyle, className, text, WS_CHILD | style, 0, 0, 0, 0, parent,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), ::GetModuleHandleW(nullptr), nullptr);
}

void AddColumn(HWND grid, int index, GridColumn column, int width)
{
    const std::u16string title = GridColumnTitle(column, StringTableCatalogue());
    // A char16_t and a wchar_t are both 16 bits wide on Windows, so the title is copied unit for
    // unit. The copy is also needed because pszText takes a writable pointer.
    std::wstring text(title.begin(), title.end());
    LVCOLUMNW info{};
    info.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    info.pszText = text.data();
    info.cx = width;
    info.iSubItem = index;
    ListView_InsertColumn(grid, index, &info);
}

int TextWidth(HWND control, HFONT font)
{
    wchar_t text[128] = {};
    const int length = ::GetWindowTextW(control, text, 128);
    const HDC dc = ::GetDC(control);
    // A DC from GetDC starts with the system's default font, not the control's, so measuring
    // without this step would give the wrong width. The old font goes back before the DC is
    // released.
    const HGDIOBJ old = ::SelectObject(dc, font);
    SIZE size{};
    ::GetTextExtentPoint32W(dc, text, length, &size);
    ::SelectObject(dc, old);
    ::ReleaseDC(control, dc);
    return size.cx;
}

} // namespace

std::unique_ptr<TFormMain> TFormMain::Create(HINSTANCE instance)
{
    // A function-local static registers the class on the first call only; a second form in the
    // same process, as in a test, reuses it. A failed registration is remembered too, and each
    // later call then throws.
    static const ATOM registered = [instance] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = &TFormMain::WindowProcedure;
        windowClass.hInstance = instance;
        windowClass.hIcon = ::LoadIconW(instance, MAKEINTRESOURCEW(1));
        windowClass.hIconSm = static_cast<HICON>(
            ::LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON, ::GetSystemMetrics(SM_CXSMICON),
                         ::GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
        windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        windowClass.lpszClassName = TFormMain::kWindowClass;
        return ::RegisterClassExW(&windowClass);
    }();
    if (!registered)
        throw platform::Exception(platform::Verbatim(LoadText(IDS_NO_WINDOW)));

    // The form goes along as the creation parameter because WM_CREATE is handled before
    // CreateWindowExW returns. By then the controls, the session and the drop target have been
    // made.
    std::unique_ptr<TFormMain> form(new TFormMain());
    // This size is provisional. The DPI is known only once the window is on a monitor, so the real
    // size is worked out below from FDpi, which WM_CREATE has set.
    const HWND window = ::CreateWindowExW(0, TFormMain::kWindowClass, L"Velmora", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                                          CW_USEDEFAULT, CW_USEDEFAULT, kClientWidth, kClientHeight, nullptr,
                                          nullptr, instance, form.get());
    if (!window)
        throw platform::Exception(platform::Verbatim(LoadText(IDS_NO_WINDOW)));

    // The client area is 648 × 334 at the window's DPI, centred in the work area.
    RECT frame{0, 0, form->Scaled(kClientWidth), form->Scaled(kClientHeight)};
    ::AdjustWindowRectExForDpi(&frame, WS_OVERLAPPEDWINDOW, FALSE, 0, form->FDpi);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    ::GetMonitorInfoW(::MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &monitor);
    // The adjusted frame can start at negative coordinates, so only its differences are used as
    // the outer size. At 144 DPI the client part of it is 972 × 501. The work area leaves out the
    // taskbar.
    const RECT &work = monitor.rcWork;
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    ::SetWindowPos(window, nullptr, work.left + (work.right - work.left - width) / 2,
                   work.top + (work.bottom - work.top - height) / 2, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    // Comes last, so that a kept place overrides the centred one; it also needs the buttons and
    // the session that WM_CREATE made.
    form->ApplySettings();
    return form;
}

// What the window kept at its last close: the switches, the log's height,
// the dialogs' places, and its own place and size where a monitor still
// shows it.
void TFormMain::ApplySettings()
{
    const WindowSettings settings = FSettings.Read(RegistrySettingsStore());
    ::SendMessageW(SpeedButton5, BM_SETCHECK, settings.includeSubfolders ? BST_CHECKED : BST_UNCHECKED, 0);
    FSession->SetFilter(settings.filter);
    FSession->SetKeepBoth(settings.keepBoth);
    FSession->SetNameDecoding(settings.decoding);
    ShowRememberedChoices();
    FLogHeight = settings.logHeight;
    FLastChosenFile = settings.fileDialog;
    FLastChosenFolder = settings.folderDialog;
    RECT place{};
    if (std::swscanf(reinterpret_cast<const wchar_t *>(settings.geometry.c_str()), L"%ld,%ld,%ld,%ld", &place.left,
                     &place.top, &place.right, &place.bottom)
            == 4
        && place.right > place.left && place.bottom > place.top
        && ::MonitorFromRect(&place, MONITOR_DEFAULTTONULL) != nullptr)
        ::SetWindowPos(FHandle, nullptr, place.left, place.top, place.right - place.left, place.bottom - place.top,
                       SWP_NOZORDER | SWP_NOACTIVATE);
    LayoutControls();
}

void TFormMain::KeepSettings()
{
    WindowSettings settings;
    settings.includeSubfolders = IsChecked(SpeedButton5);
    settings.filter = FSession->Filter();
    settings.keepBoth = FSession->KeepBoth();
    settings.decoding = FSession->Decoding();
    settings.logHeight = FLogHeight;
    settings.fileDialog = FLastChosenFile;
    settings.folderDialog = FLastChosenFolder;
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    if (::GetWindowPlacement(FHandle, &placement)) {
        const RECT &place = placement.rcNormalPosition;
        const std::string text = std::to_string(place.left) + ',' + std::to_string(place.top) + ','
                                 + std::to_string(place.right) + ',' + std::to_string(place.bottom);
        settings.geometry.assign(text.begin(), text.end());
    }
    ::KillTimer(FHandle, kSettingsTimer);
    RegistrySettingsStore store;
    FSettings.Keep(store, settings);
}

void TFormMain::SettingsChanged()
{
    // Only a window the user saw has a place, a size and a log height worth keeping.
    if (!::IsWindowVisible(FHandle))
        return;
    FSettings.Changed();
    ::SetTimer(FHandle, kSettingsTimer, static_cast<UINT>(SettingsKeeper::kQuiet.count()), nullptr);
}

// DestroyWindow sends WM_DESTROY and WM_NCDESTROY before it returns, so the worker has stopped by
// the time the session is released. After a close by the user FHandle is already null and only the
// session is left to go.
TFormMain::~TFormMain()
{
    if (FHandle)
        ::DestroyWindow(FHandle);
    FormDestroy();
}

// The session needs the window's hand-over, and so the window: it is made
// once the window exists.
void TFormMain::FormCreate()
{
    // SessionView is a private base, so the conversion is allowed only inside the class.
    // make_unique could not do it for itself, hence the reference made here.
    SessionView &view = *this;
    FSession = std::make_unique<RenameSession>(*FHandOver, view, FTexts);
}

void TFormMain::FormDestroy()
{
    // Released by hand while the hand-over and the texts it was built with still exist.
    FSession.reset();
}

// No reference is added for the caller, who must call AddRef to keep the pointer. It is null once
// WM_DESTROY has run.
IDropTarget *TFormMain::DropTargetOfWindow() const noexcept
{
    return FDropTarget;
}

int TFormMain::Scaled(int pixels) const noexcept
{
    // MulDiv rounds to the nearest pixel: 18 at 120 DPI is 22.5 and becomes 23.
    return ::MulDiv(pixels, static_cast<int>(FDpi), 96);
}

void TFormMain::CreateControls()
{
    for (const ButtonPlan &plan : kToolBar) {
        const ButtonBinding binding = BindingOf(plan.button);
        // The two switches stay pressed while on.
        const bool isSwitch =
            plan.button == ToolButton::IncludeSubfolders || plan.button == ToolButton::PendingOnly;
        this->*binding.control = MakeChild(FHandle, WC_BUTTONW, LoadWideText(binding.text).c_str(),
                                           WS_VISIBLE | (isSwitch ? BS_AUTOCHECKBOX | BS_PUSHLIKE : BS_PUSHBUTTON),
                                           binding.command);
    }
    SpeedButton6 = MakeChild(FHandle, WC_BUTTONW, LoadWideText(IDS_RENAME_STOP).c_str(), BS_PUSHBUTTON, ActionRenameStop);
    SpeedButton8 =
        MakeChild(FHandle, WC_BUTTONW, LoadWideText(IDS_FILTER_ARROW).c_str(), WS_VISIBLE | BS_PUSHBUTTON, ActionFilterMenu);

    GridFile = MakeChild(FHandle, WC_LISTVIEWW, L"",
                         WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_OWNERDATA | LVS_SHOWSELALWAYS | LVS_SINGLESEL,
                         0, WS_EX_CLIENTEDGE);
    // The row's hint is our own tooltip's, in every column: the list view's
    // info tips only show for labels cut off.
    ListView_SetExtendedListViewStyle(GridFile, LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER
                                                    | LVS_EX_HEADERDRAGDROP);
    ::SetWindowSubclass(GridFile, &TFormMain::GridFileProcedure, 1, reinterpret_cast<DWORD_PTR>(this));
    AddColumn(GridFile, 0, kColumnDifferent, Scaled(kMarkColumnWidth));
    AddColumn(GridFile, 1, kColumnSource, Scaled(kNameColumnWidth));
    AddColumn(GridFile, 2, kColumnDest, Scaled(kNameColumnWidth));
    AddColumn(GridFile, 3, kColumnFolder, Scaled(kFolderColumnWidth));

    MemoLog = MakeChild(FHandle, WC_EDITW, L"",
                        WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL, 0,
                        WS_EX_CLIENTEDGE);
    // The log only ever grows: no limit but the control's largest.
    ::SendMessageW(MemoLog, EM_SETLIMITTEXT, 0, 0);
    ProgressBar1 = MakeChild(FHandle, PROGRESS_CLASSW, L"", 0);
    // A text too long for the window's width ends in "…", and the whole
    // text is its tooltip (SS_NOTIFY lets the tooltip see the pointer).
    LabelSummary = MakeChild(FHandle, WC_STATICW, L"", SS_LEFT | SS_CENTERIMAGE | SS_ENDELLIPSIS | SS_NOPREFIX | SS_NOTIFY);
    // Beside the buttons, the remembered choices that act on a run.
    LabelChoices = MakeChild(FHandle, WC_STATICW, L"", WS_VISIBLE | SS_RIGHT | SS_CENTERIMAGE | SS_ENDELLIPSIS | SS_NOPREFIX);
    // Its click (STN_CLICKED, as SS_NOTIFY sends it) is its command's.
    LabelFailures = MakeChild(FHandle, WC_STATICW, L"", SS_RIGHT | SS_CENTERIMAGE | SS_NOPREFIX | SS_NOTIFY,
                              ActionFirstFailure);
    CreateToolTips();
}

void TFormMain::CreateToolTips()
{
    ToolTips = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                                 CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, FHandle, nullptr,
                                 ::GetModuleHandleW(nullptr), nullptr);
    // Wide enough for a path; a hint's line breaks are kept.
    ::SendMessageW(ToolTips, TTM_SETMAXTIPWIDTH, 0, 600);
    const auto add = [this](UINT_PTR id, UINT flags, wchar_t *text) {
        TTTOOLINFOW tool{};
        tool.cbSize = sizeof tool;
        tool.uFlags = flags;
        tool.hwnd = FHandle;
        tool.uId = id;
        tool.lpszText = text;
        ::SendMessageW(ToolTips, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    };
    // Each tip names its button's key, as the plan has it.
    const std::tuple<HWND, UINT, std::optional<plan::Command>> buttons[] = {
        {SpeedButton3, IDS_TIP_SELECT_FILE, plan::Command::SelectFile},
        {SpeedButton4, IDS_TIP_SELECT_FOLDER, plan::Command::SelectFolder},
        {SpeedButton1, IDS_TIP_RENAME_START, plan::Command::RenameStart},
        {SpeedButton2, IDS_TIP_RENAME_CLEAR, plan::Command::RenameClear},
        {SpeedButton5, IDS_TIP_INCLUDE_SUBFOLDERS, plan::Command::IncludeSubfolders},
        {SpeedButton7, IDS_TIP_PENDING_ONLY, plan::Command::PendingOnly},
        {SpeedButton6, IDS_TIP_RENAME_STOP, plan::Command::RenameStop},
        {SpeedButton8, IDS_TIP_FILTER, std::nullopt},
    };
    for (const auto &[button, text, command] : buttons) {
        std::wstring tip = command ? TipWithKey(text, *command) : LoadWideText(text);
        add(reinterpret_cast<UINT_PTR>(button), TTF_IDISHWND | TTF_SUBCLASS, tip.data());
    }
    add(reinterpret_cast<UINT_PTR>(GridFile), TTF_IDISHWND | TTF_SUBCLASS, LPSTR_TEXTCALLBACKW);
    add(reinterpret_cast<UINT_PTR>(LabelSummary), TTF_IDISHWND | TTF_SUBCLASS, LPSTR_TEXTCALLBACKW);
    add(kSelectedRowTip, TTF_TRACK | TTF_ABSOLUTE, LPSTR_TEXTCALLBACKW);
}

void TFormMain::ApplyDpi(UINT dpi)
{
    const int oldMark = ListView_GetColumnWidth(GridFile, 0);
    const int oldFolder = ListView_GetColumnWidth(GridFile, 3);
    const UINT oldDpi = FDpi;
    FDpi = dpi;
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    ::SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi);
    const HFONT font = ::CreateFontIndirectW(&metrics.lfMessageFont);
    for (HWND control : {SpeedButton1, SpeedButton2, SpeedButton3, SpeedButton4, SpeedButton5, SpeedButton6,
                         SpeedButton7, SpeedButton8, GridFile, MemoLog, LabelSummary, LabelChoices, LabelFailures})
        ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    if (FFont)
        ::DeleteObject(FFont);
    FFont = font;
    // The mark and folder columns keep their widths at the new DPI (the
    // user may have changed them); the name columns follow the grid's
    // width in the layout.
    if (oldDpi != dpi) {
        if (oldMark > 0)
            ListView_SetColumnWidth(GridFile, 0, ::MulDiv(oldMark, static_cast<int>(dpi), static_cast<int>(oldDpi)));
        if (oldFolder > 0)
            ListView_SetColumnWidth(GridFile, 3, ::MulDiv(oldFolder, static_cast<int>(dpi), static_cast<int>(oldDpi)));
    }
    LayoutControls();
}

// The splitter has no window of its own: it is bare client area between grid and log, so its mouse
// messages reach the main window, which compares the pointer with this rectangle.
RECT TFormMain::SplitterRect() const
{
    RECT client{};
    ::GetClientRect(FHandle, &client);
    const int bottom = client.bottom - Scaled(FLogHeight);
    return RECT{0, bottom - Scaled(kSplitterHeight), client.right, bottom};
}

void TFormMain::LayoutControls()
{
    RECT client{};
    ::GetClientRect(FHandle, &client);
    const int width = client.right;
    const int height = client.bottom;

    // Buttons keep their planned width unless their label needs more.
    int left = 0;
    for (const ButtonPlan &plan : kToolBar) {
        const HWND button = this->*BindingOf(plan.button).control;
        const int buttonWidth =
            FittedButtonWidth(Scaled(plan.width), TextWidth(button, FFont) + Scaled(kButtonPadding));
        ::MoveWindow(button, left, 0, buttonWidth, Scaled(kToolBarHeight), TRUE);
        if (button == SpeedButton1)
            ::MoveWindow(SpeedButton6, left, 0, buttonWidth, Scaled(kToolBarHeight), TRUE);
        left += buttonWidth;
        if (button == SpeedButton7) {
            ::MoveWindow(SpeedButton8, left, 0, Scaled(kArrowButtonWidth), Scaled(kToolBarHeight), TRUE);
            left += Scaled(kArrowButtonWidth);
        }
    }

    ::MoveWindow(LabelChoices, left, 0, std::max(0, width - left - Scaled(8)), Scaled(kToolBarHeight), TRUE);

    // Only the grid changes height with the window; the log panel keeps its
    // own until the grid is down to its least, then gives way down to its own.
    const int logHeight = std::clamp(Scaled(FLogHeight), Scaled(kMinLogHeight),
                                     std::max(Scaled(kMinLogHeight),
                                              height - Scaled(kToolBarHeight + kSplitterHeight + kMinGridHeight)));
    const int logTop = height - logHeight;
    const int gridTop = Scaled(kToolBarHeight);
    const int gridBottom = logTop - Scaled(kSplitterHeight);
    ::MoveWindow(GridFile, 0, gridTop, width, std::max(0, gridBottom - gridTop), TRUE);
    // The name columns share what the window gains beyond the planned widths.
    RECT gridClient{};
    ::GetClientRect(GridFile, &gridClient);
    const int nameWidth = NameColumnWidth(gridClient.right,
                                          ListView_GetColumnWidth(GridFile, 0) + ListView_GetColumnWidth(GridFile, 3),
                                          Scaled(kNameColumnWidth), ::GetSystemMetricsForDpi(SM_CXVSCROLL, FDpi));
    ListView_SetColumnWidth(GridFile, 1, nameWidth);
    ListView_SetColumnWidth(GridFile, 2, nameWidth);

    const bool barShown = ::IsWindowVisible(ProgressBar1) || FSummaryShown;
    const int stripHeight = barShown ? Scaled(kProgressHeight) : 0;
    const bool logAtEnd = LogShowsItsEnd();
    ::MoveWindow(MemoLog, 0, logTop, width, logHeight - stripHeight, TRUE);
    if (logAtEnd)
        ::SendMessageW(MemoLog, WM_VSCROLL, SB_BOTTOM, 0);
    ::MoveWindow(ProgressBar1, 0, height - Scaled(kProgressHeight), width, Scaled(kProgressHeight), TRUE);
    // The count of the log's errors at the strip's end, as wide as its text.
    const int failuresWidth = FFailuresShown ? std::min(width, TextWidth(LabelFailures, FFont) + Scaled(8)) : 0;
    ::MoveWindow(LabelSummary, 0, height - Scaled(kProgressHeight), width - failuresWidth, Scaled(kProgressHeight),
                 TRUE);
    ::MoveWindow(LabelFailures, width - failuresWidth, height - Scaled(kProgressHeight), failuresWidth,
                 Scaled(kProgressHeight), TRUE);
    ::InvalidateRect(FHandle, nullptr, TRUE);
}

// Takes y in the window's own pixels but stores the height at 96 DPI, so the panel keeps its
// proportion when the window changes monitors.
void TFormMain::MoveSplitterTo(int y)
{
    RECT client{};
    ::GetClientRect(FHandle, &client);
    // The log panel stays between its least and what leaves the grid its
    // least, at 96 DPI.
    const int height = ::MulDiv(client.bottom, 96, static_cast<int>(FDpi));
    // Half the splitter's height is taken off so that the pointer stays in its middle. With a
    // client height of 900 at 144 DPI and y at 600, the height is 600 and y is 400 at 96 DPI,
    // which leaves 200 less that half.
    const int wanted = height - ::MulDiv(y, 96, static_cast<int>(FDpi)) - kSplitterHeight / 2;
    const int highest = height - kToolBarHeight - kSplitterHeight - kMinGridHeight;
    // std::clamp requires a lower bound no greater than the upper one. In a very low window
    // highest can fall below kMinLogHeight, and the max then makes the two equal; LayoutControls
    // guards its own clamp in the same way.
    FLogHeight = std::clamp(wanted, kMinLogHeight, std::max(kMinLogHeight, highest));
    LayoutControls();
}

LRESULT CALLBACK TFormMain::WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept
{
    TFormMain *form = FormOfWindow<TFormMain>(window, message, lParam);
    if (!form)
        return ::DefWindowProcW(window, message, wParam, lParam);
    if (message == WM_NCCREATE)
        form->FHandle = window;
    return HandledAtBoundary(window, message, [&] { return form->Handle(message, wParam, lParam); });
}

LRESULT TFormMain::Handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        FDpi = ::GetDpiForWindow(FHandle);
        CreateControls();
        ApplyDpi(FDpi);
        FHandOver = std::make_unique<WindowHandOver>(FHandle);
        FormCreate();
        FShortcuts = MakeShortcuts();
        FDropTarget = new DropTarget(*this);
        ::RegisterDragDrop(FHandle, FDropTarget);
        return 0;
    case WM_SIZE:
        LayoutControls();
        return 0;
    case WM_COPYDATA:
        // A second start's paths: taken at once, so that it may end, and
        // added once this message has been answered.
        if (const auto paths = HandedOverPaths(*reinterpret_cast<const COPYDATASTRUCT *>(lParam))) {
            if (AsksForWatchedFolders(*paths)) {
                // The dialog is modal: shown once the start that asked has its answer.
                ::PostMessageW(FHandle, WM_COMMAND, MAKEWPARAM(ActionWatchedFolders, 0), 0);
                return TRUE;
            }
            OpenPaths(*paths);
            return TRUE;
        }
        return FALSE;
    case WM_DPICHANGED: {
        const RECT *suggested = reinterpret_cast<const RECT *>(lParam);
        ApplyDpi(HIWORD(wParam));
        ::SetWindowPos(FHandle, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                       suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_GETMINMAXINFO: {
        auto *limits = reinterpret_cast<MINMAXINFO *>(lParam);
        limits->ptMinTrackSize.y = Scaled(kToolBarHeight + kSplitterHeight + kMinGridHeight + kMinLogHeight) + 40;
        return 0;
    }
    case WM_COMMAND:
        // A click (BN_CLICKED is 0) or a shortcut (1); a disabled button's
        // shortcut does nothing, as the button would.
        if (HIWORD(wParam) == BN_CLICKED || HIWORD(wParam) == 1) {
            Execute(LOWORD(wParam), HIWORD(wParam) == 1);
            SettingsChanged();
        }
        return 0;
    case WM_NOTIFY: {
        auto *header = reinterpret_cast<NMHDR *>(lParam);
        if (header->hwndFrom == GridFile && header->code == LVN_GETDISPINFOW)
            GridFileGetValue(*reinterpret_cast<NMLVDISPINFOW *>(lParam));
        else if (header->hwndFrom == ToolTips && header->code == TTN_GETDISPINFOW)
            ToolTipGetText(*reinterpret_cast<NMTTDISPINFOW *>(lParam));
        else if (header->hwndFrom == GridFile && header->code == NM_CUSTOMDRAW)
            return GridFileCustomDraw(*reinterpret_cast<NMLVCUSTOMDRAW *>(lParam));
        else if (header->hwndFrom == GridFile && header->code == LVN_COLUMNCLICK)
            GridFileTitleClick(reinterpret_cast<NMLISTVIEW *>(lParam)->iSubItem);
        return 0;
    }
    case WM_SETCURSOR: {
        POINT at{};
        ::GetCursorPos(&at);
        ::ScreenToClient(FHandle, &at);
        const RECT splitter = SplitterRect();
        if (reinterpret_cast<HWND>(wParam) == FHandle && ::PtInRect(&splitter, at)) {
            ::SetCursor(::LoadCursorW(nullptr, IDC_SIZENS));
            return TRUE;
        }
        return ::DefWindowProcW(FHandle, message, wParam, lParam);
    }
    case WM_LBUTTONDOWN: {
        const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        const RECT splitter = SplitterRect();
        if (::PtInRect(&splitter, at)) {
            FSplitterDragged = true;
            ::SetCapture(FHandle);
        }
        return 0;
    }
    case WM_MOUSEMOVE:
        if (FSplitterDragged)
            MoveSplitterTo(GET_Y_LPARAM(lParam));
        return 0;
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
        if (FSplitterDragged) {
            FSplitterDragged = false;
            if (message == WM_LBUTTONUP)
                ::ReleaseCapture();
            SettingsChanged();
        }
        return 0;
    case WM_EXITSIZEMOVE:
        SettingsChanged();
        return 0;
    case WM_TIMER:
        if (wParam == kSettingsTimer) {
            ::KillTimer(FHandle, kSettingsTimer);
            KeepSettings();
        }
        return 0;
    case WindowHandOver::kMessage:
        FHandOver->Drain();
        return 0;
    case DropTarget::kDroppedMessage:
        DragDrop(DropTarget::TakeDropped(lParam));
        return 0;
    case WM_CONTEXTMENU:
        if (reinterpret_cast<HWND>(wParam) == GridFile)
            GridFileContextMenu(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        else
            return ::DefWindowProcW(FHandle, message, wParam, lParam);
        return 0;
    case WM_CLOSE:
        // A run in progress ends after the entry in hand; the window closes
        // once its completion has been shown.
        if (!FSession->RequestClose())
            return 0;
        KeepSettings();
        ::DestroyWindow(FHandle);
        return 0;
    case WM_DESTROY: {
        ::RevokeDragDrop(FHandle);
        if (FDropTarget) {
            FDropTarget->Release();
            FDropTarget = nullptr;
        }
        // A drop posted but not yet taken owns its path list: it goes with the window.
        MSG pending{};
        while (::PeekMessageW(&pending, FHandle, DropTarget::kDroppedMessage, DropTarget::kDroppedMessage, PM_REMOVE))
            DropTarget::TakeDropped(pending.lParam);
        // A worker still going is stopped and joined; it never waits for the
        // window, and what it posted goes with the hand-over. The list stays
        // until the window object goes.
        if (FSession)
            FSession->StopAndWait();
        if (FFont)
            ::DeleteObject(FFont);
        FFont = nullptr;
        if (FShortcuts)
            ::DestroyAcceleratorTable(FShortcuts);
        FShortcuts = nullptr;
        if (QuitOnDestroy)
            ::PostQuitMessage(0);
        return 0;
    }
    case WM_NCDESTROY:
        ::SetWindowLongPtrW(FHandle, GWLP_USERDATA, 0);
        FHandle = nullptr;
        return 0;
    default:
        return ::DefWindowProcW(FHandle, message, wParam, lParam);
    }
}

} // namespace velmora
