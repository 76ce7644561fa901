// The grid: what each cell shows, its tooltip and its marks, and which rows
// are shown.

#include "FileGridModel.h"
#include "HandlerBoundary.h"
#include "QtText.h"
#include "UnitFormMain.h"
#include "app/common/GridCells.h"
#include "app/common/NameChange.h"
#include "model/Model.h"
#include "platform/FileSystemEncoding.h"
#include "platform/PathRules.h"

#include <QAction>
#include <QTableView>
#include <QToolTip>

namespace velmora {

namespace {

// Where the bytes that are not UTF-8 stand in the name as shown ("\xE9").
QPoint UndecodedSpan(std::u16string_view name)
{
    std::size_t first = name.size();
    std::size_t last = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (platform::IsEscapedByte(name[i])) {
            first = std::min(first, i);
            last = i + 1;
        }
    }
    if (first >= last)
        return {};
    const auto start = platform::ForDisplay(name.substr(0, first)).size();
    const auto end = platform::ForDisplay(name.substr(0, last)).size();
    return QPoint(static_cast<int>(start), static_cast<int>(end - start));
}

} // namespace

void TFormMain::GridFileGetValue(QObject *, int ACol, int ARow, QVariant &Value)
{
    switch (ACol) {
    case kColumnDifferent:
    case kColumnSource:
    case kColumnDest:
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
        const TRenameFile *shown = FSession->EntryAt(row);
        if (!shown)
            return;
        const TRenameFile &entry = *shown;
        const platform::PathRules &paths = platform::HostPathRules();
        const std::u16string_view source = paths.NamePart(entry.SourceName());
        const std::u16string destPath = entry.DestName();
        const std::u16string_view dest = paths.NamePart(destPath);
        if (role == Qt::ToolTipRole) {
            value = ToQString(FSession->Hint(row));
            return;
        }
        if (entry.NameIsNotUtf8()) {
            if (column == kColumnSource)
                value = UndecodedSpan(source);
            return;
        }
        const NameChange change = ShownChangeBetween(source, dest);
        if (!change.Changes())
            return;
        if (column == kColumnSource)
            value = QPoint(static_cast<int>(change.sourceStart), static_cast<int>(change.sourceLength));
        else if (column == kColumnDest)
            value = QPoint(static_cast<int>(change.destStart), static_cast<int>(change.destLength));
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
    FSession->SetPendingOnly(ActionShowPendingOnly->isChecked());
}

void TFormMain::ActionIncludeSubfoldersExecute(QObject *)
{
    FSession->IncludeSubfolders(ActionIncludeSubfolders->isChecked());
}

// The row count set anew makes the grid read every cell it shows again.
void TFormMain::ShowRows(int rows)
{
    FGridModel->ResetRows(rows);
    GridFile->viewport()->update();
}

} // namespace velmora
