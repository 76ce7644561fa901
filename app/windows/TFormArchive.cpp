/*
 * Runs the archive window as a shell around an ArchiveSession. Clicks, drops and choices come in
 * through Handle and go on to the session, which answers through the ArchiveView overrides that
 * update the list, progress bar, log and status line. The list holds no text of its own and asks
 * for each cell as it needs it. Create makes the window, the hand-over, the session and then the
 * controls, in that order, since each step uses what came before. Closing hides the window instead
 * of destroying it, and waits for work in hand to end.
 */
#include "TFormArchive.h"

#include "DropTarget.h"
#include "ErrorBox.h"
#include "FileDialogs.h"
#include "WideText.h"
#include "Windowing.h"
#include "app/common/EncodingChoices.h"
#include "app/common/WindowMessageIds.h"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>

namespace velmora {

namespace {

constexpr const wchar_t *kClass = L"VelmoraArchives";

// The choices of the encoding box, top to bottom: 自動, then each encoding
// (an archive's names are never left unread).
std::size_t ChoiceAt(LRESULT index) noexcept
{
    // CB_GETCURSEL gives CB_ERR, which is -1, when no row is chosen; the max turns that into row
    // 0, the automatic choice. Row 2 becomes kEncodingChoiceAuto + 2, so Build has to add the rows
    // in choice order.
    return kEncodingChoiceAuto + static_cast<std::size_t>(std::max<LRESULT>(0, index));
}

} // namespace

// Gives null when the window cannot be made; the form is then destroyed with its handle still
// null. The caller owns the form, which keeps a reference to `texts`, so the catalogue must
// outlive it.
std::unique_ptr<TFormArchive> TFormArchive::Create(HINSTANCE instance, HWND owner, const platform::Catalogue &texts,
                                                   std::function<void()> workDone)
{
    std::unique_ptr<TFormArchive> form(new TFormArchive(instance, texts, std::move(workDone)));
    RegisterDialogClass(instance, kClass, &FormProcedure<TFormArchive>);
    const std::wstring title = Wide(texts.Template(WindowMessageId::ArchiveTitle));
    // The form's address travels as the creation parameter, which WM_NCCREATE and WM_CREATE carry
    // to the window procedure.
    form->FHandle = ::CreateWindowExW(WS_EX_CONTROLPARENT | WS_EX_ACCEPTFILES, kClass, title.c_str(),
                                      WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, 800, 520, owner, nullptr,
                                      instance, form.get());
    if (!form->FHandle)
        return nullptr;
    // Needs the handle, so it cannot exist while CreateWindowExW is still sending messages; Handle
    // tests it for null for that reason.
    form->FHandOver = std::make_unique<WindowHandOver>(form->FHandle);
    // ArchiveView is a private base, so the conversion is made here, inside a member function;
    // std::make_unique would have no access to it.
    ArchiveView &view = *form;
    form->FSession = std::make_unique<ArchiveSession>(*form->FHandOver, view, texts);
    // Comes after the session is made, because Build ends in ShowButtons, which asks the session
    // what is possible.
    form->Build();
    return form;
}

TFormArchive::TFormArchive(HINSTANCE instance, const platform::Catalogue &texts, std::function<void()> workDone)
    : FInstance(instance), FTexts(texts), FWorkDone(std::move(workDone))
{
}

TFormArchive::~TFormArchive()
{
    // Its threads joined while the window they tell is still there.
    FSession.reset();
    DestroyDialogWindow(FHandle, FFont);
}

// Creates the controls with no position or size, since Layout places them by id, here and again on
// each WM_SIZE. The order of creation is also the Tab order, so moving a line changes how the
// keyboard walks through the window.
void TFormArchive::Build()
{
    const auto make = [this](const wchar_t *kind, const std::wstring &text, DWORD style, int id, DWORD exStyle = 0) {
        return ::CreateWindowExW(exStyle, kind, text.c_str(), WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, FHandle,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), FInstance, nullptr);
    };
    const auto text = [this](platform::MessageId id) { return Wide(FTexts.Template(id)); };
    make(WC_BUTTONW, text(WindowMessageId::ArchiveOpen), WS_TABSTOP | BS_PUSHBUTTON, ButtonOpen);
    const HWND encoding = make(WC_COMBOBOXW, {}, WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, ComboEncoding);
    ::SendMessageW(encoding, CB_ADDSTRING, 0,
                   reinterpret_cast<LPARAM>(text(WindowMessageId::ChoiceEncodingAuto).c_str()));
    // Rows follow the choice numbers without a gap, which ChoiceAt and ShowChoices rely on to turn
    // a row into a choice and back. The dereference needs each choice after the automatic one to
    // have an encoding.
    for (std::size_t choice = kEncodingChoiceAuto + 1; choice < EncodingChoiceCount(); ++choice) {
        const std::wstring label = Wide(EncodingLabel(*EncodingOfChoice(choice)));
        ::SendMessageW(encoding, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(label.c_str()));
    }
    ::SendMessageW(encoding, CB_SETCURSEL, 0, 0);
    make(WC_BUTTONW, text(WindowMessageId::ChoiceKeepBoth), WS_TABSTOP | BS_AUTOCHECKBOX, CheckKeepBoth);
    make(WC_BUTTONW, text(WindowMessageId::ArchiveDropMac), WS_TABSTOP | BS_AUTOCHECKBOX, CheckDropMac);
    // LVS_OWNERDATA makes this a virtual list: it is told a row count and fetches the text through
    // LVN_GETDISPINFOW.
    const HWND grid = make(WC_LISTVIEWW, {}, WS_TABSTOP | LVS_REPORT | LVS_OWNERDATA | LVS_SHOWSELALWAYS, GridArchive,
                           WS_EX_CLIENTEDGE);
    ListView_SetExtendedListViewStyle(grid, LVS_EX_FULLROWSELECT | LVS_EX_INFOTIP);
    constexpr int kWidths[kArchiveColumnCount] = {25, 220, 220, 300};
    for (int at = 0; at < kArchiveColumnCount; ++at) {
        // Not const, as pszText takes a writable pointer. The list copies the heading on
        // insertion, so a local string is enough.
        std::wstring title = Wide(ArchiveColumnTitle(static_cast<ArchiveColumn>(at), FTexts));
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH;
        column.cx = kWidths[at];
        column.pszText = title.data();
        ListView_InsertColumn(grid, at, &column);
    }
    make(WC_STATICW, {}, SS_LEFT | SS_NOPREFIX | SS_ENDELLIPSIS, LabelStatus);
    const HWND progress = make(PROGRESS_CLASSW, {}, 0, ProgressArchive);
    ::ShowWindow(progress, SW_HIDE);
    make(WC_EDITW, {}, WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL, MemoArchiveLog,
         WS_EX_CLIENTEDGE);
    make(WC_BUTTONW, text(WindowMessageId::ArchiveRepair), WS_TABSTOP | BS_PUSHBUTTON, ButtonRepair);
    make(WC_BUTTONW, text(WindowMessageId::ArchiveExtract), WS_TABSTOP | BS_PUSHBUTTON, ButtonExtract);
    make(WC_BUTTONW, text(WindowMessageId::ArchiveStop), WS_TABSTOP | BS_PUSHBUTTON, ButtonStop);
    make(WC_BUTTONW, text(WindowMessageId::ArchiveUndo), WS_TABSTOP | BS_PUSHBUTTON, ButtonUndo);
    make(WC_BUTTONW, text(WindowMessageId::HistoryClose), WS_TABSTOP | BS_PUSHBUTTON, IDCANCEL);
    FFont = SetMessageFont(FHandle);
    Layout();
    ShowButtons();
}

// The controls placed in the window as it is now: the choices on top, the
// list taking what is left, the strip, the log and the buttons below.
void TFormArchive::Layout()
{
    // Works upwards from the bottom edge, so the list takes up any change in height. With a client
    // height of 480, the buttons start at 446, the log at 348, the status line at 300 and the
    // progress bar at 324; the list runs from 42 for 254 pixels. In a very small window the sizes
    // fall below zero, and `place` cuts them to 0.
    RECT client{};
    ::GetClientRect(FHandle, &client);
    const int width = client.right;
    const int height = client.bottom;
    constexpr int kMargin = 8;
    constexpr int kRow = 26;
    const auto place = [this](Control control, int x, int y, int w, int h) {
        ::MoveWindow(Item(control), x, y, std::max(0, w), std::max(0, h), TRUE);
    };
    place(ButtonOpen, kMargin, kMargin, 150, kRow);
    // For a drop-down list the height counts the opened list too, hence 300 rather than kRow.
    place(ComboEncoding, kMargin + 158, kMargin, 200, 300);
    place(CheckKeepBoth, kMargin + 366, kMargin, 100, kRow);
    place(CheckDropMac, kMargin + 474, kMargin, width - kMargin * 2 - 474, kRow);
    const int bottom = height - kMargin - kRow;
    const int logTop = bottom - kMargin - 90;
    const int statusTop = logTop - 4 - 20 - 4 - 20;
    const int gridTop = kMargin * 2 + kRow;
    place(GridArchive, kMargin, gridTop, width - kMargin * 2, statusTop - 4 - gridTop);
    place(LabelStatus, kMargin, statusTop, width - kMargin * 2, 20);
    place(ProgressArchive, kMargin, statusTop + 24, width - kMargin * 2, 18);
    place(MemoArchiveLog, kMargin, logTop, width - kMargin * 2, 90);
    // The buttons are set from right to left, each taking its width and a gap of 6. With a client
    // width of 784, Close starts at 666, Undo at 556, Stop at 446, Extract, the wider one, at 270,
    // and Repair at 160.
    int x = width - kMargin;
    for (const int id : {static_cast<int>(IDCANCEL), static_cast<int>(ButtonUndo), static_cast<int>(ButtonStop),
                         static_cast<int>(ButtonExtract), static_cast<int>(ButtonRepair)}) {
        const int wide = id == ButtonExtract ? 170 : 104;
        x -= wide + 6;
        ::MoveWindow(::GetDlgItem(FHandle, id), x, bottom, wide, kRow, TRUE);
    }
}

void TFormArchive::OpenArchives(std::vector<std::u16string> paths)
{
    // SW_SHOW would leave a minimised window minimised, so it is restored first.
    if (::IsIconic(FHandle))
        ::ShowWindow(FHandle, SW_RESTORE);
    ::ShowWindow(FHandle, SW_SHOW);
    ::SetForegroundWindow(FHandle);
    FSession->Open(std::move(paths));
}

void TFormArchive::TakeChoices(const NameDecoding &decoding, bool keepBoth)
{
    FSession->SetNameDecoding(decoding);
    FSession->SetKeepBoth(keepBoth);
    // The controls are set from what the session now holds, not from the arguments. CB_SETCURSEL
    // and BM_SETCHECK send no CBN_SELCHANGE or BN_CLICKED, so this does not come back through
    // Handle as a user's choice.
    ShowChoices();
}

void TFormArchive::ShowChoices()
{
    const std::size_t chosen = ChoiceOf(FSession->Decoding());
    ::SendMessageW(Item(ComboEncoding), CB_SETCURSEL, chosen > kEncodingChoiceAuto ? chosen - kEncodingChoiceAuto : 0,
                   0);
    ::SendMessageW(Item(CheckKeepBoth), BM_SETCHECK, FSession->KeepBoth() ? BST_CHECKED : BST_UNCHECKED, 0);
    ::SendMessageW(Item(CheckDropMac), BM_SETCHECK, FSession->DropMacMetadata() ? BST_CHECKED : BST_UNCHECKED, 0);
}

// Brings the controls into line with the session. The methods that change choices, rows or working
// state call it afterwards, so no enabled state is remembered here. While work runs, the open
// button and the choices are locked and Stop is the one that opens up.
void TFormArchive::ShowButtons()
{
    const bool working = FSession->Working();
    ::EnableWindow(Item(ButtonRepair), FSession->CanRepair());
    ::EnableWindow(Item(ButtonUndo), FSession->CanUndo());
    ::EnableWindow(Item(ButtonExtract), FSession->CanExtract());
    ::EnableWindow(Item(ButtonStop), working);
    for (const Control control : {ButtonOpen, ComboEncoding, CheckKeepBoth, CheckDropMac})
        ::EnableWindow(Item(control), !working);
}

void TFormArchive::ActionOpenExecute()
{
    const std::optional<std::vector<std::u16string>> chosen =
        ChooseArchives(FHandle, FTexts.Template(WindowMessageId::ArchiveFilter), FLastChosen);
    // A cancelled dialog and an empty choice both leave the listing and FLastChosen as they were.
    if (!chosen || chosen->empty())
        return;
    // The first path chosen is handed to the next dialog as its starting point.
    FLastChosen = chosen->front();
    FSession->Open(*chosen);
}

void TFormArchive::Dropped(HDROP drop)
{
    // The paths are read before DragFinish, which frees the memory behind the drop handle.
    std::vector<std::u16string> paths = DroppedPaths(drop);
    // Paths that do not look like a ZIP are dropped without a message. If none is left, Open still
    // gets the empty list.
    std::erase_if(paths, [](const std::u16string &path) { return !LooksLikeZip(path); });
    ::DragFinish(drop);
    FSession->Open(std::move(paths));
}

void TFormArchive::ShowArchiveRows(int rows)
{
    // Gives the list its row count; the repaint that follows makes it ask again for the cells in
    // view, so changed text appears even when the count stays the same.
    ListView_SetItemCountEx(Item(GridArchive), rows, 0);
    ::InvalidateRect(Item(GridArchive), nullptr, TRUE);
    ShowButtons();
}

void TFormArchive::ShowArchiveWorking(bool)
{
    // The flag passed in is not needed, as ShowButtons asks the session itself.
    ShowButtons();
}

void TFormArchive::ShowArchiveProgress(int done, int total)
{
    const HWND progress = Item(ProgressArchive);
    // A negative total leaves the range and visibility alone and just moves the bar, so a total
    // must have been given once before such steps mean anything.
    if (total >= 0) {
        ::SendMessageW(progress, PBM_SETRANGE32, 0, total);
        ::ShowWindow(progress, SW_SHOW);
    }
    ::SendMessageW(progress, PBM_SETPOS, static_cast<WPARAM>(done), 0);
}

void TFormArchive::AppendArchiveLog(const std::u16string &line)
{
    const HWND log = Item(MemoArchiveLog);
    const std::wstring text = Wide(line) + L"\r\n";
    // Setting both ends of the selection to the text length puts the insertion point at the end,
    // so EM_REPLACESEL appends instead of overwriting. It works although the box is read-only,
    // which blocks typing but not messages; FALSE keeps the line out of the undo buffer.
    const int end = ::GetWindowTextLengthW(log);
    ::SendMessageW(log, EM_SETSEL, static_cast<WPARAM>(end), end);
    ::SendMessageW(log, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
}

void TFormArchive::ShowArchiveStatus(const std::u16string &text)
{
    ::SetWindowTextW(Item(LabelStatus), Wide(text).c_str());
}

void TFormArchive::ArchiveWorkDone()
{
    ::ShowWindow(Item(ProgressArchive), SW_HIDE);
    ShowButtons();
    // Told before a pending close hides the window, and after the buttons show the finished state.
    if (FWorkDone)
        FWorkDone();
    // The exchange clears the wish as it reads it, so one close during work hides the window once
    // and not after the next job as well.
    if (std::exchange(FCloseWanted, false))
        ::ShowWindow(FHandle, SW_HIDE);
}

LRESULT TFormArchive::Handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WindowHandOver::kMessage:
        if (FHandOver)
            FHandOver->Drain();
        return 0;
    case WM_SIZE: Layout(); return 0;
    case WM_DROPFILES:
        Dropped(reinterpret_cast<HDROP>(wParam));
        return 0;
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        const int code = HIWORD(wParam);
        if (id == ComboEncoding && code == CBN_SELCHANGE) {
            // Read from the box, because CBN_SELCHANGE does not carry the new row.
            const LRESULT index = ::SendMessageW(Item(ComboEncoding), CB_GETCURSEL, 0, 0);
            FSession->SetNameDecoding(WithChoice(FSession->Decoding(), ChoiceAt(index)));
            ShowButtons();
            return 0;
        }
        // Lets through button clicks and drops the other notifications, such as those of the log's
        // edit box, which arrive as WM_COMMAND too.
        if (code != BN_CLICKED)
            return 0;
        switch (id) {
        case ButtonOpen: ActionOpenExecute(); break;
        case CheckKeepBoth:
            // An automatic check box has already switched itself when the click is reported, so
            // this reads the new state.
            FSession->SetKeepBoth(::SendMessageW(Item(CheckKeepBoth), BM_GETCHECK, 0, 0) == BST_CHECKED);
            ShowButtons();
            break;
        case CheckDropMac:
            FSession->SetDropMacMetadata(::SendMessageW(Item(CheckDropMac), BM_GETCHECK, 0, 0) == BST_CHECKED);
            ShowButtons();
            break;
        case ButtonRepair: FSession->Repair(); break;
        case ButtonExtract: FSession->Extract(); break;
        case ButtonStop: FSession->Stop(); break;
        case ButtonUndo: FSession->Undo(); break;
        // Sent as WM_CLOSE so that the button and the title bar share one path, including the wait
        // for running work.
        case IDCANCEL: ::SendMessageW(FHandle, WM_CLOSE, 0, 0); break;
        default: break;
        }
        return 0;
    }
    case WM_NOTIFY: {
        auto *notice = reinterpret_cast<NMHDR *>(lParam);
        if (notice->idFrom == GridArchive && notice->code == LVN_GETDISPINFOW) {
            auto &info = *reinterpret_cast<NMLVDISPINFOW *>(lParam);
            if (info.item.mask & LVIF_TEXT) {
                // The list reads pszText after this handler has returned, so the text lives in a
                // member; a local string would be gone by then.
                FCellText = Wide(FSession->Cell(info.item.iItem, static_cast<ArchiveColumn>(info.item.iSubItem)));
                info.item.pszText = FCellText.data();
            }
        } else if (notice->idFrom == GridArchive && notice->code == LVN_GETINFOTIPW) {
            auto &tip = *reinterpret_cast<NMLVGETINFOTIPW *>(lParam);
            const std::wstring hint = Wide(FSession->Hint(tip.iItem));
            if (tip.pszText && tip.cchTextMax > 0) {
                // One place is kept for the terminator. With cchTextMax 5 and a hint of 10
                // characters, 4 are copied and the null goes to index 4.
                const std::size_t room = static_cast<std::size_t>(tip.cchTextMax) - 1;
                const std::size_t length = std::min(room, hint.size());
                hint.copy(tip.pszText, length);
                tip.pszText[length] = L'\0';
            }
        }
        return 0;
    }
    case WM_CLOSE:
        // A repair in hand is ended after the archive it is writing, never
        // cut: the window goes once it has. It is kept, hidden, with what
        // it listed, for the next time it is opened.
        if (FSession->Working()) {
            FCloseWanted = true;
            FSession->Stop();
            return 0;
        }
        ::ShowWindow(FHandle, SW_HIDE);
        // Returning without DefWindowProcW is what keeps the window, which would otherwise be
        // destroyed.
        return 0;
    case WM_NCDESTROY:
        // The owner went first: nothing is shown any more.
        ::SetWindowLongPtrW(FHandle, GWLP_USERDATA, 0);
        // The form object itself lives on until its owner lets it go, so it must not keep the
        // handle of a window that no longer exists.
        FHandle = nullptr;
        return 0;
    default: return ::DefWindowProcW(FHandle, message, wParam, lParam);
    }
}

} // namespace velmora
