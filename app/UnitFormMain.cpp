#include "UnitFormMain.h"

#include "FileGridModel.h"
#include "HandlerBoundary.h"
#include "MainThreadHandOver.h"
#include "QtText.h"
#include "model/Model.h"
#include "model/RenameRun.h"
#include "platform/PathRules.h"

#include <QAction>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QMimeData>
#include <QTableView>
#include <QUrl>

#include <algorithm>

namespace velmora {

namespace {

// The paths a drag carries are its local file URLs, in the order given.
bool CarriesFiles(const QMimeData *data)
{
    if (!data || !data->hasUrls())
        return false;
    const QList<QUrl> urls = data->urls();
    return std::any_of(urls.begin(), urls.end(), [](const QUrl &url) { return url.isLocalFile(); });
}

// One path at a time, so that a drop of many paths never holds them all twice.
template <typename Visit>
void ForEachDraggedFile(const QMimeData *data, Visit &&visit)
{
    if (!data || !data->hasUrls())
        return;
    for (const QUrl &url : data->urls()) {
        if (url.isLocalFile())
            visit(url.toLocalFile());
    }
}

// Velmora only reads the dropped paths; the items stay where they are. So a
// drop is reported to the source as a copy (or a link) whenever it allows
// one, lest a source that was told "moved" remove what it thinks was moved.
Qt::DropAction CompletedDropAction(Qt::DropActions possible)
{
    if (possible & Qt::CopyAction)
        return Qt::CopyAction;
    if (possible & Qt::LinkAction)
        return Qt::LinkAction;
    return Qt::MoveAction;
}

} // namespace

TFormMain::TFormMain(QWidget *parent) : QWidget(parent)
{
    FHandOver = new MainThreadHandOver(this);
    BuildLayout();
    BindHandlers();
    FormCreate(this);
    GridFile->setFocus();
}

TFormMain::~TFormMain()
{
    // A run still going (the window destroyed other than by closing it)
    // meets a closed hand-over and ends; its thread is joined before the
    // list it reads goes.
    FHandOver->Close();
    FRun.reset();
    FormDestroy(this);
}

void TFormMain::BindHandlers()
{
    const auto bind = [this](QAction *action, void (TFormMain::*handler)(QObject *)) {
        connect(action, &QAction::triggered, this,
                [this, action, handler] { CallHandler(this, [&] { (this->*handler)(action); }); });
    };
    bind(ActionRenameStart, &TFormMain::ActionRenameStartExecute);
    bind(ActionRenameClear, &TFormMain::ActionRenameClearExecute);
    bind(ActionSelectFile, &TFormMain::ActionSelectFileExecute);
    bind(ActionSelectDirectory, &TFormMain::ActionSelectDirectoryExecute);
}

void TFormMain::FormCreate(QObject *)
{
    FRenameFiles = std::make_unique<TRenameFileList>();
}

void TFormMain::FormDestroy(QObject *)
{
    FRenameFiles.reset();
}

void TFormMain::GridFileGetValue(QObject *, int ACol, int ARow, QVariant &Value)
{
    const TRenameFile &entry = FRenameFiles->Items(ARow);
    const platform::PathRules &paths = platform::HostPathRules();
    switch (ACol) {
    case ColumnDifferent:
        Value = entry.IsDifferent() ? QStringLiteral("\u2714") : QString();
        break;
    case ColumnSource:
        Value = ToQString(paths.NamePart(entry.SourceName()));
        break;
    case ColumnDest:
        Value = ToQString(paths.NamePart(entry.DestName()));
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

void TFormMain::AddPath(const QString &path)
{
    FRenameFiles->Add(TRenameFile::Create(ToU16(path)));
}

void TFormMain::ActionSelectFileExecute(QObject *)
{
    if (OpenDialog1->exec() != QDialog::Accepted)
        return;
    const QStringList chosen = OpenDialog1->selectedFiles();
    if (chosen.isEmpty())
        return;
    // Offered again the next time the dialog opens.
    OpenDialog1->selectFile(chosen.first());
    AddPath(chosen.first());
    RefreshGridFile();
}

void TFormMain::ActionSelectDirectoryExecute(QObject *)
{
    const QString folder = QFileDialog::getExistingDirectory(this, QStringLiteral("フォルダー選択"), QString());
    if (folder.isEmpty())
        return;
    AddPath(folder);
    RefreshGridFile();
}

void TFormMain::ActionRenameClearExecute(QObject *)
{
    FRenameFiles->Clear();
    RefreshGridFile();
}

void TFormMain::DragOver(const QMimeData *Data, const QPoint &, Qt::DropAction &Operation)
{
    // No control of the window takes a drag of its own.
    Operation = Qt::IgnoreAction;
    if (!FRunning && CarriesFiles(Data))
        Operation = Qt::MoveAction;
}

void TFormMain::DragDrop(const QMimeData *Data, const QPoint &)
{
    ForEachDraggedFile(Data, [this](const QString &path) { AddPath(path); });
    RefreshGridFile();
}

void TFormMain::RefreshGridFile()
{
    FGridModel->ResetRows(FRenameFiles->Count());
    GridFile->viewport()->update();
}

void TFormMain::SetRunning(bool running)
{
    FRunning = running;
    for (QAction *action : {ActionRenameStart, ActionSelectFile, ActionSelectDirectory, ActionRenameClear})
        action->setEnabled(!running);
}

void TFormMain::dragEnterEvent(QDragEnterEvent *event)
{
    dragMoveEvent(event);
}

void TFormMain::dragMoveEvent(QDragMoveEvent *event)
{
    Qt::DropAction operation = Qt::IgnoreAction;
    CallHandler(this, [&] { DragOver(event->mimeData(), event->position().toPoint(), operation); });
    if (operation == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    event->setDropAction(operation);
    event->accept();
}

void TFormMain::dropEvent(QDropEvent *event)
{
    if (FRunning || !event->mimeData() || !event->mimeData()->hasUrls()) {
        event->ignore();
        return;
    }
    try {
        DragDrop(event->mimeData(), event->position().toPoint());
    } catch (...) {
        // The dragging program is not kept waiting on a modal box; the
        // entries the drop added before the error are shown at once.
        ReportErrorLater(this, std::current_exception());
        RefreshGridFile();
    }
    event->setDropAction(CompletedDropAction(event->possibleActions()));
    event->accept();
}

void TFormMain::closeEvent(QCloseEvent *event)
{
    // The rename run uses the list until its completion, which closes the
    // window then.
    if (FRunning) {
        FCloseRequested = true;
        event->ignore();
        return;
    }
    event->accept();
}

} // namespace velmora
