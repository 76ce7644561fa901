// The grid: what each cell shows, its tooltip and its marks, and which rows
// are shown.

#include "FileGridModel.h"
#include "HandlerBoundary.h"
#include "QtText.h"
#include "UnitFormMain.h"
#include "app/common/GridCells.h"
#include "app/common/GridOrder.h"
#include "app/common/ToolBarRules.h"
#include "app/common/WindowPlan.h"
#include "app/common/NameChange.h"
#include "model/Model.h"
#include "platform/FileSystemEncoding.h"
#include "platform/PathRules.h"

#include <QAction>
#include <QActionGroup>
#include <QHeaderView>
#include <QMenu>
#include <QTableView>
#include <QToolButton>
#include <QToolTip>

namespace velmora {


// Answers the grid's questions about its cells and carries the sort, filter and subfolder commands
// to the session. Cell text, hints, counts, filter and sort order are read from FSession each
// time. Cell values pass through two noexcept bindings, so no exception escapes into the code that
// asks for them. A command only hands the session a new setting, while ShowRows brings the
// buttons, the header and the row count into line with it.
void TFormMain::GridFileGetValue(QObject *, int ACol, int ARow, QVariant &Value)
{
    switch (ACol) {
    case kColumnDifferent:
    case kColumnSource:
    case kColumnDest:
    case kColumnFolder:
        Value = ToQString(FSession->Cell(ARow, static_cast<GridColumn>(ACol)));
        break;
    default:
        break;
    }
}

void TFormMain::GridFileValueBinding(int column, int row, QVariant &value) noexcept
{
    try {
        GridFileGetValue(GridFile, column, row, value);
    } catch (...) {
        ReportErrorLater(this, std::current_exception());
    }
}

void TFormMain::GridFileHintBinding(int column, int row, int role, QVariant &value) noexcept
{
    try {
        // A row without an entry leaves value as it came, so it has neither tooltip nor marks.
        const TRenameFile *shown = FSession->EntryAt(row);
        if (!shown)
            return;
        if (role == Qt::ToolTipRole) {
            value = ToQString(FSession->Hint(row));
            return;
        }
        // Every role but the tooltip is answered with the marks. Each travels as a QPoint, x for
        // the start and y for the length: a mark with start 5 and length 2 becomes QPoint(5, 2).
        QVariantList marks;
        for (const CellMark &mark : GridCellMarks(*shown, static_cast<GridColumn>(column)))
            marks.append(QPoint(static_cast<int>(mark.start), static_cast<int>(mark.length)));
        if (!marks.isEmpty())
            value = marks;
    } catch (...) {
        // A hint that cannot be had is no hint; the cell itself reports errors.
    }
}

// The tooltip of the selected row, for those who use the keyboard.
void TFormMain::ActionShowChangeExecute(QObject *)
{
    const QModelIndex current = GridFile->currentIndex();
    if (!current.isValid())
        return;
    const QString hint = current.data(Qt::ToolTipRole).toString();
    const QRect cell = GridFile->visualRect(current);
    QToolTip::showText(GridFile->viewport()->mapToGlobal(cell.bottomLeft()), hint, GridFile->viewport(), cell);
}

void TFormMain::ActionShowPendingOnlyExecute(QObject *)
{
    // Triggering has already flipped the check mark, so it holds the new wish. ShowRowChoices
    // checks the action for every filter but All, so unchecking it drops whichever filter is on.
    FSession->SetFilter(ActionShowPendingOnly->isChecked() ? RowFilter::StillToDo : RowFilter::All);
}

void TFormMain::ActionFilterExecute(QAction *Choice)
{
    // BuildLayout stored the index into kRowFilters as the choice's data.
    const uint at = Choice->data().toUInt();
    if (at < kRowFilterCount)
        FSession->SetFilter(kRowFilters[at]);
}

// Each choice says how many rows it would show, counted as the menu opens.
void TFormMain::MenuFilterPopup()
{
    const FilterCounts counts = FSession->Counts();
    for (QAction *choice : FilterChoices->actions()) {
        const uint at = choice->data().toUInt();
        if (at >= kRowFilterCount)
            continue;
        choice->setText(ToQString(FilterChoiceText(kRowFilters[at], counts[at], FTexts)));
        choice->setChecked(kRowFilters[at] == FSession->Filter());
    }
}

void TFormMain::GridFileTitleClick(int Column)
{
    if (Column < 0 || Column >= kGridColumnCount)
        return;
    FSession->SetSort(NextSort(FSession->Sort(), static_cast<GridColumn>(Column)));
}

void TFormMain::ShowRowChoices()
{
    const RowFilter filter = FSession->Filter();
    SpeedButton7->setText(filter == RowFilter::All ? ActionShowPendingOnly->text()
                                                   : ToQString(FilterLabel(filter, FTexts)));
    // Fitted after the text is set, because the size hint depends on it.
    SpeedButton7->setFixedSize(FittedButtonWidth(FPendingButtonWidth, SpeedButton7->sizeHint().width()),
                               plan::kToolBarHeight);
    // setChecked does not trigger the action, so showing the filter cannot set it again.
    ActionShowPendingOnly->setChecked(filter != RowFilter::All);
    const GridSort &sort = FSession->Sort();
    QHeaderView *titles = GridFile->horizontalHeader();
    // setSortIndicator makes the header emit a signal. Blocked, it cannot pass off the order shown
    // here as a new request.
    const QSignalBlocker quiet(titles);
    if (sort.column)
        titles->setSortIndicator(*sort.column, sort.descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    else
        titles->setSortIndicator(-1, Qt::AscendingOrder);
}

void TFormMain::ActionIncludeSubfoldersExecute(QObject *)
{
    FSession->IncludeSubfolders(ActionIncludeSubfolders->isChecked());
}

// The row count set anew makes the grid read every cell it shows again.
void TFormMain::ShowRows(int rows)
{
    ShowRowChoices();
    ActionTrashSameTwins->setEnabled(!FSession->Running() && FSession->AnyTwin());
    FGridModel->ResetRows(rows);
    GridFile->viewport()->update();
}

} // namespace velmora
