#include "UnitFormMain.h"
#include "ElidedLabel.h"
#include "ExactFolderDialog.h"
#include "app/common/ArchiveSession.h"
#include "app/common/RememberedChoices.h"
#include "app/common/EncodingChoices.h"
#include "app/common/GridCells.h"
#include "app/common/RecoveryText.h"

#include "FileGridModel.h"
#include "HandlerBoundary.h"
#include "MainThreadHandOver.h"
#include "QtSettings.h"
#include "QtText.h"
#include "TFormArchive.h"
#include "TFormHistory.h"
#include "TFormWatch.h"
#include "app/common/WatchedFolders.h"
#include "app/common/WindowMessageIds.h"
#include "model/Model.h"
#include "platform/Exceptions.h"
#include "platform/FileOperations.h"
#include "platform/FileSystemEncoding.h"
#include "platform/FileUriList.h"
#include "platform/PathRules.h"

#include <QAction>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QPushButton>
#include <QActionGroup>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QHeaderView>
#include <QTreeView>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>
#include <QTimer>
#include <QMenu>
#include <QMimeData>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QScopeGuard>
#include <QSplitter>
#include <QSysInfo>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include <algorithm>

namespace velmora {

namespace {

const QString kUriListFormat = QStringLiteral("text/uri-list");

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

std::string_view AsView(const QByteArray &bytes)
{
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

} // namespace

TFormMain::TFormMain(QWidget *parent) : QWidget(parent)
{
    FHandOver = new MainThreadHandOver(this);
    FSettingsQuiet = new QTimer(this);
    FSettingsQuiet->setObjectName(QStringLiteral("SettingsQuiet"));
    FSettingsQuiet->setSingleShot(true);
    FSettingsQuiet->setInterval(SettingsKeeper::kQuiet);
    connect(FSettingsQuiet, &QTimer::timeout, this, [this] {
        if (isVisible())
            CallHandler(this, [this] { KeepSettings(); });
    });
    BuildLayout();
    BindHandlers();
    FormCreate(this);
    GridFile->setFocus();
}

TFormMain::~TFormMain()
{
    // A run still going (the window destroyed other than by closing it) is
    // stopped and joined with the session; what it posted and the window
    // has not run goes with the hand-over.
    FormDestroy(this);
}

void TFormMain::BindHandlers()
{
    // Whatever the user does here may change what the settings hold.
    const auto bind = [this](QAction *action, void (TFormMain::*handler)(QObject *)) {
        connect(action, &QAction::triggered, this, [this, action, handler] {
            CallHandler(this, [&] {
                (this->*handler)(action);
                SettingsChanged();
            });
        });
    };
    bind(ActionRenameStart, &TFormMain::ActionRenameStartExecute);
    bind(ActionRenameClear, &TFormMain::ActionRenameClearExecute);
    bind(ActionSelectFile, &TFormMain::ActionSelectFileExecute);
    bind(ActionSelectDirectory, &TFormMain::ActionSelectDirectoryExecute);
    bind(ActionRenameStop, &TFormMain::ActionRenameStopExecute);
    bind(ActionShowPendingOnly, &TFormMain::ActionShowPendingOnlyExecute);
    bind(ActionIncludeSubfolders, &TFormMain::ActionIncludeSubfoldersExecute);
    bind(ActionShowChange, &TFormMain::ActionShowChangeExecute);
    bind(ActionKeepBoth, &TFormMain::ActionKeepBothExecute);
    bind(ActionFixMojibake, &TFormMain::ActionEncodingExecute);
    bind(ActionKeepCjkCompat, &TFormMain::ActionEncodingExecute);
    bind(ActionUndo, &TFormMain::ActionUndoExecute);
    bind(ActionOpenJournals, &TFormMain::ActionOpenJournalsExecute);
    bind(ActionHistory, &TFormMain::ActionHistoryExecute);
    bind(ActionTrashSameTwins, &TFormMain::ActionTrashSameTwinsExecute);
    bind(ActionWatchedFolders, &TFormMain::ActionWatchedFoldersExecute);
    bind(ActionArchives, &TFormMain::ActionArchivesExecute);
    bind(ActionFirstFailure, &TFormMain::ActionFirstFailureExecute);
    connect(EncodingChoices, &QActionGroup::triggered, this, [this](QAction *choice) {
        CallHandler(this, [&] {
            ActionEncodingExecute(choice);
            SettingsChanged();
        });
    });
    connect(FilterChoices, &QActionGroup::triggered, this, [this](QAction *choice) {
        CallHandler(this, [&] {
            ActionFilterExecute(choice);
            SettingsChanged();
        });
    });
    connect(Splitter1, &QSplitter::splitterMoved, this, [this] { CallHandler(this, [this] { SettingsChanged(); }); });
    connect(MenuFilter, &QMenu::aboutToShow, this, [this] { CallHandler(this, [&] { MenuFilterPopup(); }); });
    connect(GridFile->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { CallHandler(this, [&] { GridFileTitleClick(column); }); });
}

NameDecoding TFormMain::ChosenDecoding() const
{
    const QAction *checked = EncodingChoices->checkedAction();
    NameDecoding decoding =
        WithChoice(FSession->Decoding(), checked ? checked->data().toUInt() : kEncodingChoiceRefuse);
    decoding.fixMojibake = ActionFixMojibake->isChecked();
    decoding.keepCjkCompat = ActionKeepCjkCompat->isChecked();
    return decoding;
}

void TFormMain::ShowDecoding(const NameDecoding &decoding)
{
    const std::size_t wanted = ChoiceOf(decoding);
    for (QAction *choice : EncodingChoices->actions())
        choice->setChecked(choice->data().toUInt() == wanted);
    ActionFixMojibake->setChecked(decoding.fixMojibake);
    ActionKeepCjkCompat->setChecked(decoding.keepCjkCompat);
}

void TFormMain::ActionUndoExecute(QObject *)
{
    FSession->Undo();
}

void TFormMain::ActionHistoryExecute(QObject *)
{
    // Read again now: the dialog shows what is kept and fills in once read.
    FSession->ReadHistory();
    TFormHistory dialog(FTexts, this);
    dialog.ShowRuns(HistoryRows(FSession->History(), FTexts));
    FHistory = &dialog;
    const auto gone = qScopeGuard([this] { FHistory = nullptr; });
    if (dialog.exec() == QDialog::Accepted && !dialog.Chosen().empty())
        FSession->UndoRun(dialog.Chosen());
}

void TFormMain::HistoryChanged()
{
    ActionUndo->setEnabled(!FSession->Running() && FSession->CanUndo());
    if (FHistory)
        FHistory->ShowRuns(HistoryRows(FSession->History(), FTexts));
    emit HistoryRead();
}

void TFormMain::ActionTrashSameTwinsExecute(QObject *)
{
    FSession->MoveSameTwinsToTrash();
}

void TFormMain::ActionWatchedFoldersExecute(QObject *)
{
    TFormWatch::Procedures procedures;
    procedures.program = QCoreApplication::applicationFilePath();
    procedures.selectedFolders = [this] {
        std::vector<int> rows;
        for (const QModelIndex &index : GridFile->selectionModel()->selectedRows())
            rows.push_back(index.row());
        return FSession->FoldersAtRows(rows);
    };
    procedures.undo = [this](const std::u16string &journal) { FSession->UndoRun(journal); };
    TFormWatch dialog(std::move(procedures), this);
    dialog.exec();
}

void TFormMain::ActionArchivesExecute(QObject *)
{
    OpenArchives({});
}

void TFormMain::OpenArchives(std::vector<std::u16string> paths)
{
    if (!FArchives) {
        FArchives = new TFormArchive(FTexts, this);
        FArchives->setWindowFlag(Qt::Window);
        // Its repairs are runs of the journals: 元に戻す here takes them back too.
        connect(FArchives, &TFormArchive::WorkDone, this, [this] { CallHandler(this, [this] { FSession->ReadHistory(); }); });
    }
    std::erase_if(paths, [](const std::u16string &path) { return !LooksLikeZip(path); });
    FArchives->TakeChoices(FSession->Decoding(), FSession->KeepBoth());
    FArchives->OpenArchives(std::move(paths));
}

void TFormMain::TakeHandOver(const std::vector<std::u16string> &handedOver) noexcept
{
    if (!AsksForWatchedFolders(handedOver)) {
        OpenPaths(handedOver);
        return;
    }
    CallHandler(this, [this] {
        if (isMinimized())
            showNormal();
        raise();
        activateWindow();
        QTimer::singleShot(0, this, [this] { ShowWatchedFolders(); });
    });
}

void TFormMain::ShowWatchedFolders() noexcept
{
    CallHandler(this, [this] { ActionWatchedFoldersExecute(this); });
}

void TFormMain::ActionOpenJournalsExecute(QObject *)
{
    const std::u16string folder = FSession->JournalFolderPath();
    if (!folder.empty())
        QDesktopServices::openUrl(QUrl::fromLocalFile(ToQString(folder)));
}

void TFormMain::OfferRecovery() noexcept
{
    CallHandler(this, [this] {
        FSession->LookForUnfinishedRun([this](const JournalRecord &cutOff) { AskAboutRecovery(cutOff); });
    });
}

void TFormMain::AskAboutRecovery(const JournalRecord &cutOff) noexcept
{
    CallHandler(this, [this, &cutOff] {
        QMessageBox question(QMessageBox::Question, QStringLiteral("Velmora"),
                             ToQString(platform::Rendered(UnfinishedRunText(cutOff), FTexts)),
                             QMessageBox::NoButton, this);
        question.setInformativeText(ToQString(FTexts.Template(WindowMessageId::RecoveryQuestion)));
        QPushButton *finish = question.addButton(tr("終わらせる"), QMessageBox::AcceptRole);
        QPushButton *undo = question.addButton(tr("元に戻す"), QMessageBox::DestructiveRole);
        question.addButton(tr("後で"), QMessageBox::RejectRole);
        question.exec();
        if (question.clickedButton() == finish)
            FSession->Recover(cutOff, false);
        else if (question.clickedButton() == undo)
            FSession->Recover(cutOff, true);
    });
}

void TFormMain::ActionEncodingExecute(QObject *)
{
    if (FSession->Running()) {
        // Not while names are being renamed: the menu shows what holds.
        ShowDecoding(FSession->Decoding());
        return;
    }
    FSession->SetNameDecoding(ChosenDecoding());
    ShowRememberedChoices();
}

void TFormMain::ShowRememberedChoices()
{
    LabelChoices->SetWholeText(ToQString(RememberedChoicesText(FSession->KeepBoth(), FSession->Decoding(), FTexts)));
}

void TFormMain::FormCreate(QObject *)
{
    SessionView &view = *this;
    FSession = std::make_unique<RenameSession>(*FHandOver, view, FTexts);
    ApplySettings();
    // What can be undone is known once the journals have been read.
    FSession->ReadHistory();
}

void TFormMain::ApplySettings()
{
    const WindowSettings settings = FSettings.Read(QtSettingsStore());
    ActionIncludeSubfolders->setChecked(settings.includeSubfolders);
    FSession->SetFilter(settings.filter);
    ActionKeepBoth->setChecked(settings.keepBoth);
    FSession->SetKeepBoth(settings.keepBoth);
    ShowDecoding(settings.decoding);
    FSession->SetNameDecoding(settings.decoding);
    ShowRememberedChoices();
    if (!settings.geometry.empty())
        restoreGeometry(QByteArray::fromBase64(ToQString(settings.geometry).toLatin1()));
    const QList<int> sizes = Splitter1->sizes();
    if (sizes.size() == 2) {
        const int total = sizes[0] + sizes[1];
        Splitter1->setSizes({total - settings.logHeight, settings.logHeight});
    }
    if (!settings.fileDialog.empty())
        OpenDialog1->setDirectory(ToQString(settings.fileDialog));
    FFolderDialog = ToQString(settings.folderDialog);
}

void TFormMain::KeepSettings()
{
    WindowSettings settings;
    settings.includeSubfolders = ActionIncludeSubfolders->isChecked();
    settings.filter = FSession->Filter();
    settings.keepBoth = ActionKeepBoth->isChecked();
    settings.decoding = ChosenDecoding();
    const QList<int> sizes = Splitter1->sizes();
    settings.logHeight = sizes.size() == 2 ? sizes[1] : plan::kLogHeight;
    settings.fileDialog = ToU16(OpenDialog1->directory().absolutePath());
    settings.folderDialog = ToU16(FFolderDialog);
    settings.geometry = ToU16(QString::fromLatin1(saveGeometry().toBase64()));
    FSettingsQuiet->stop();
    QtSettingsStore store;
    if (FSettings.Keep(store, settings))
        emit SettingsKept();
}

void TFormMain::SettingsChanged()
{
    // Only a window the user saw has a place, a size and a log height worth keeping.
    if (!isVisible())
        return;
    FSettings.Changed();
    FSettingsQuiet->start();
}

void TFormMain::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    CallHandler(this, [this] { SettingsChanged(); });
}

void TFormMain::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    CallHandler(this, [this] { SettingsChanged(); });
}

void TFormMain::ActionKeepBothExecute(QObject *)
{
    FSession->SetKeepBoth(ActionKeepBoth->isChecked());
    ShowRememberedChoices();
}

void TFormMain::FormDestroy(QObject *)
{
    FSession.reset();
}

void TFormMain::ActionSelectFileExecute(QObject *)
{
    ShowDatesWhole(*OpenDialog1);
    if (OpenDialog1->exec() != QDialog::Accepted)
        return;
    const QStringList chosen = OpenDialog1->selectedFiles();
    if (chosen.isEmpty())
        return;
    // Offered again the next time the dialog opens.
    OpenDialog1->selectFile(chosen.first());
    std::vector<std::u16string> paths;
    for (const QString &path : chosen)
        paths.push_back(platform::ExactPathOf(ToU16(path)));
    AddChosenPaths(paths);
    if (std::any_of(paths.begin(), paths.end(), [](const std::u16string &path) { return LooksLikeZip(path); }))
        OpenArchives(std::move(paths));
}

// Qt's own dialog, in its detail view, gives the date column the width of
// an English date: a Japanese one ("2027/01/03 19:40") is cut. The column
// takes the width of what it shows. Its widgets are made as it opens (none
// where the desktop's own dialog is used): looked for once it is open.
void TFormMain::ShowDatesWhole(QFileDialog &dialog)
{
    QTimer::singleShot(0, &dialog, [&dialog] {
        if (auto *view = dialog.findChild<QTreeView *>(QStringLiteral("treeView")))
            view->header()->setSectionResizeMode(3, QHeaderView::ResizeToContents);
    });
}

void TFormMain::ActionSelectDirectoryExecute(QObject *)
{
    ExactFolderDialog dialog(this, ActionSelectDirectory->text(), FFolderDialog);
    dialog.setObjectName(QStringLiteral("FolderDialog"));
    ShowDatesWhole(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString folder = dialog.selectedFiles().first();
    FFolderDialog = folder;
    AddChosenPaths({dialog.ChosenFolder()});
}

void TFormMain::AddChosenPaths(std::vector<std::u16string> paths)
{
    FSession->AddChosen(paths, ActionIncludeSubfolders->isChecked());
}

void TFormMain::OpenPaths(const std::vector<std::u16string> &paths) noexcept
{
    CallHandler(this, [&] {
        if (isMinimized())
            showNormal();
        raise();
        activateWindow();
        std::vector<DroppedItem> items;
        for (const std::u16string &path : paths)
            items.push_back({path});
        std::u16string refused = FSession->AddDropped(items, ActionIncludeSubfolders->isChecked());
        if (std::any_of(paths.begin(), paths.end(), [](const std::u16string &path) { return LooksLikeZip(path); }))
            OpenArchives(paths);
        if (!refused.empty())
            throw platform::Exception(platform::Verbatim(std::move(refused)));
    });
}

void TFormMain::ActionRenameClearExecute(QObject *)
{
    FSession->Clear();
}

void TFormMain::DragOver(const QMimeData *Data, const QPoint &, Qt::DropAction &Operation)
{
    // No control of the window takes a drag of its own.
    Operation = Qt::IgnoreAction;
    if (!FSession->Running() && Data && platform::CarriesFileUri(AsView(FDraggedUris)))
        Operation = Qt::CopyAction;
}

// Every path of the drop that can be an entry is added, in order; the
// refused ones are reported together afterwards, each named.
void TFormMain::DragDrop(const QMimeData *Data, const QPoint &)
{
    std::u16string refused;
    // The list read as the drag entered is this drop's own. It is taken
    // first: an X11 drop may no longer hand out what the same drag offered
    // while it moved (seen with Qt 6.4's xcb target), and a list of many
    // paths is then read once.
    // Shared, not copied: the walk's thread reads the list where it is.
    const auto list = std::make_shared<const QByteArray>(FDraggedUris.isEmpty() ? Data->data(kUriListFormat)
                                                                               : FDraggedUris);
    const QByteArray host = QSysInfo::machineHostName().toUtf8();
    refused = FSession->AddDroppedUris(AsView(*list), list, host.toStdString(), ActionIncludeSubfolders->isChecked());
    if (std::vector<std::u16string> archives = ArchivesDropped(AsView(*list), AsView(host)); !archives.empty())
        OpenArchives(std::move(archives));
    if (!refused.empty())
        throw platform::Exception(platform::Verbatim(std::move(refused)));
}

void TFormMain::ShowRunning(bool running)
{
    for (QAction *action : {ActionRenameStart, ActionSelectFile, ActionSelectDirectory, ActionRenameClear})
        action->setEnabled(!running);
    ActionRenameStop->setEnabled(running);
    ActionUndo->setEnabled(!running && FSession && FSession->CanUndo());
    ActionTrashSameTwins->setEnabled(!running && FSession && FSession->AnyTwin());
    // One of the two is hidden before the other shows, so that the tool bar
    // never asks for the width of both (a window widened once stays wide).
    QToolButton *leaving = running ? SpeedButton1 : SpeedButton6;
    QToolButton *coming = running ? SpeedButton6 : SpeedButton1;
    leaving->hide();
    coming->show();
}

void TFormMain::ActionRenameStopExecute(QObject *)
{
    FSession->Stop();
}

void TFormMain::dragEnterEvent(QDragEnterEvent *event)
{
    // Read once per drag: a drag of many paths is not parsed at every move.
    const QMimeData *offered = event->mimeData();
    FDraggedUris = offered && offered->hasFormat(kUriListFormat) ? offered->data(kUriListFormat) : QByteArray();
    dragMoveEvent(event);
}

void TFormMain::dragLeaveEvent(QDragLeaveEvent *event)
{
    FDraggedUris.clear();
    event->accept();
}

void TFormMain::dragMoveEvent(QDragMoveEvent *event)
{
    Qt::DropAction operation = Qt::IgnoreAction;
    CallHandler(this, [&] { DragOver(event->mimeData(), event->position().toPoint(), operation); });
    if (operation == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    // The action accepted while dragging is the one an X11 source is told
    // at the drop, so it is a copy from the start.
    event->setDropAction(CompletedDropAction(event->possibleActions()));
    event->accept();
}

void TFormMain::dropEvent(QDropEvent *event)
{
    if (FSession->Running() || !event->mimeData() || !event->mimeData()->hasUrls()) {
        event->ignore();
        return;
    }
    try {
        DragDrop(event->mimeData(), event->position().toPoint());
    } catch (...) {
        // The dragging program is not kept waiting on a modal box.
        ReportErrorLater(this, std::current_exception());
    }
    FDraggedUris.clear();
    event->setDropAction(CompletedDropAction(event->possibleActions()));
    event->accept();
}

void TFormMain::closeEvent(QCloseEvent *event)
{
    // A run or a walk is stopped after the name in hand; its completion
    // closes the window then.
    if (!FSession->RequestClose()) {
        event->ignore();
        return;
    }
    // Only a window the user saw has a place, a size and a log height worth keeping.
    if (isVisible())
        CallHandler(this, [this] { KeepSettings(); });
    event->accept();
}

} // namespace velmora
