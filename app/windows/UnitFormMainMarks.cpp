// The change marks: in both name columns, the characters that normalization
// changes are drawn on a highlighter's colour, as the Linux window marks them.
// The folder column, too long for its width, loses its start and not its end.

#include "UnitFormMain.h"
#include "app/common/GridCells.h"
#include "app/common/NameChange.h"
#include "platform/PathRules.h"

#include <commctrl.h>

#include <algorithm>

namespace velmora {

namespace {

// The Linux window's mark colour (255, 170, 0 at 43 %) over a white cell.
constexpr COLORREF kMarkColor = RGB(255, 222, 159);
// Where the list view starts a cell's text, at 96 DPI.
constexpr int kTextIndent = 6;

// The width in pixels of the first `length` units of the text, in the font selected into `dc`.
// `size` starts at zero, so a failed measurement gives 0.
int WidthOf(HDC dc, const std::wstring &text, std::size_t length)
{
    SIZE size{};
    ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(length), &size);
    return size.cx;
}

// The shortest end of `text` that, after an ellipsis, fits in `width`.
std::wstring WithoutItsStart(HDC dc, const std::wstring &text, int width)
{
    const std::wstring ellipsis = L"\u2026";
    std::size_t low = 0;
    std::size_t high = text.size();
    // A binary search over the first unit kept, as a later start gives a narrower text. With 8
    // units of which those from 5 on fit, it tries 4 (too wide), 6 (fits) and 5 (fits), and ends
    // at 5. When nothing fits, `low` reaches the size and the ellipsis stands alone.
    while (low < high) {
        const std::size_t start = (low + high) / 2;
        const std::wstring tried = ellipsis + text.substr(start);
        if (WidthOf(dc, tried, tried.size()) <= width)
            high = start;
        else
            low = start + 1;
    }
    // Never between the two halves of a surrogate pair.
    if (low < text.size() && low > 0 && IS_LOW_SURROGATE(text[low]))
        ++low;
    return ellipsis + text.substr(low);
}

} // namespace

LRESULT TFormMain::GridFileCustomDraw(NMLVCUSTOMDRAW &draw)
{
    // The list view goes down to single cells only when asked: the reply to each stage requests
    // the next finer one. Without the first two replies the sub-item stage, where the drawing
    // happens, would not arrive.
    switch (draw.nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
        return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT:
        return CDRF_NOTIFYSUBITEMDRAW;
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM:
        break;
    default:
        return CDRF_DODEFAULT;
    }
    const int column = draw.iSubItem;
    const int row = static_cast<int>(draw.nmcd.dwItemSpec);
    if (column == kColumnFolder)
        return GridFileFolderDraw(draw, row);
    const TRenameFile *shown = FSession->EntryAt(row);
    if ((column != kColumnSource && column != kColumnDest) || !shown)
        return CDRF_DODEFAULT;
    // The marks count in units of the cell's text. The copy to a wide string below keeps one unit
    // for one unit, so their positions hold there too.
    const std::vector<CellMark> marks = GridCellMarks(*shown, static_cast<GridColumn>(column));
    if (marks.empty())
        return CDRF_DODEFAULT;

    const std::u16string cell = FSession->Cell(row, static_cast<GridColumn>(column));
    const std::wstring text(cell.begin(), cell.end());
    RECT area{};
    ListView_GetSubItemRect(GridFile, row, column, LVIR_LABEL, &area);
    const HDC dc = draw.nmcd.hdc;
    // The cell is painted in layers: background, marks, then the text with a transparent
    // background. Another order would hide the marks or the text.
    const bool selected = (ListView_GetItemState(GridFile, row, LVIS_SELECTED) & LVIS_SELECTED) != 0;
    ::FillRect(dc, &area, ::GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));

    const int left = area.left + Scaled(kTextIndent);
    const HBRUSH brush = ::CreateSolidBrush(kMarkColor);
    for (const CellMark &each : marks) {
        // Both ends are held within the text: in a cell of 5 units, a mark at 4 with length 3
        // covers 4 to 5.
        const std::size_t start = std::min(each.start, text.size());
        const std::size_t end = std::min(each.start + each.length, text.size());
        RECT mark{left + WidthOf(dc, text, start), area.top + 1, 0, area.bottom - 1};
        // At least two pixels wide, so that a character without a width of its own, such as a
        // combining accent, still shows a mark.
        mark.right = std::max<LONG>(mark.left + 2, left + WidthOf(dc, text, end));
        mark.right = std::min<LONG>(mark.right, area.right);
        ::FillRect(dc, &mark, brush);
    }
    ::DeleteObject(brush);

    RECT textArea{left, area.top, area.right, area.bottom};
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, ::GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &textArea,
                DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    // The cell is complete; the default drawing would paint over the marks.
    return CDRF_SKIPDEFAULT;
}

LRESULT TFormMain::GridFileFolderDraw(NMLVCUSTOMDRAW &draw, int row)
{
    const std::u16string cell = FSession->Cell(row, kColumnFolder);
    const std::wstring text(cell.begin(), cell.end());
    RECT area{};
    ListView_GetSubItemRect(GridFile, row, kColumnFolder, LVIR_LABEL, &area);
    const HDC dc = draw.nmcd.hdc;
    const int left = area.left + Scaled(kTextIndent);
    // The indent is taken off on both sides: a cell 100 pixels wide with an indent of 6 leaves 88.
    // A text that fits is left to the list view.
    const int room = area.right - left - Scaled(kTextIndent);
    if (room <= 0 || WidthOf(dc, text, text.size()) <= room)
        return CDRF_DODEFAULT;
    const bool selected = (ListView_GetItemState(GridFile, row, LVIS_SELECTED) & LVIS_SELECTED) != 0;
    ::FillRect(dc, &area, ::GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    // Already cut to the room there is, so the drawing below asks for no ellipsis at the end.
    const std::wstring fitted = WithoutItsStart(dc, text, room);
    RECT textArea{left, area.top, area.right, area.bottom};
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, ::GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    ::DrawTextW(dc, fitted.c_str(), static_cast<int>(fitted.size()), &textArea,
                DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    return CDRF_SKIPDEFAULT;
}

} // namespace velmora
