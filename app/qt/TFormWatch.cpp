#include "TFormWatch.h"

#include "Autostart.h"
#include "ExactFolderDialog.h"
#include "HandlerBoundary.h"
#include "QtSettings.h"
#include "QtText.h"
#include "SingleInstance.h"
#include "app/common/WatchFolderStates.h"
#include "platform/FileSystemEncoding.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace velmora {

namespace {

// The recent changes listed: the watch's latest runs.
constexpr std::size_t kRecentRuns = 20;
// How long a background instance just started is given to answer.
constexpr int kStartedMs = 1500;

// An empty path list makes the hand-over a ping: true means the background instance replied OK.
// The call blocks its caller, and the 500 ms bound each wait, not the whole exchange.
bool BackgroundAnswers()
{
    return HandToOpenWindow(InstanceSocketPath(QStringLiteral("velmora-background")), {}, 500);
}

} // namespace

TFormWatch::TFormWatch(Procedures procedures, QWidget *parent)
    : QDialog(parent), procedures_(std::move(procedures))
{
    setObjectName(QStringLiteral("FormWatch"));
    setWindowTitle(tr("監視するフォルダー"));
    auto *column = new QVBoxLayout(this);

    column->addWidget(new QLabel(tr("ここにあるフォルダーは、ログインしている間、新しく入ってきた名前も NFC に保たれます"), this));
    folderList_ = new QTreeWidget(this);
    folderList_->setObjectName(QStringLiteral("FolderList"));
    folderList_->setHeaderLabels({tr("フォルダー"), tr("状態")});
    folderList_->setRootIsDecorated(false);
    folderList_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    folderList_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    column->addWidget(folderList_);

    auto *folderButtons = new QHBoxLayout;
    auto *add = new QPushButton(tr("追加…"), this);
    add->setObjectName(QStringLiteral("AddFolder"));
    auto *addSelected = new QPushButton(tr("選択中のフォルダーを追加"), this);
    addSelected->setObjectName(QStringLiteral("AddSelected"));
    removeButton_ = new QPushButton(tr("削除"), this);
    removeButton_->setObjectName(QStringLiteral("RemoveFolder"));
    folderButtons->addWidget(add);
    folderButtons->addWidget(addSelected);
    folderButtons->addWidget(removeButton_);
    folderButtons->addStretch();
    column->addLayout(folderButtons);

    startAtLogin_ = new QCheckBox(tr("ログイン時に開始"), this);
    startAtLogin_->setObjectName(QStringLiteral("StartAtLogin"));
    startAtLogin_->setChecked(AutostartEntryWritten());
    column->addWidget(startAtLogin_);

    column->addWidget(new QLabel(tr("最近の変更"), this));
    recentList_ = new QTreeWidget(this);
    recentList_->setObjectName(QStringLiteral("RecentList"));
    recentList_->setHeaderLabels({tr("日時"), tr("変更")});
    recentList_->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    column->addWidget(recentList_);
    auto *recentButtons = new QHBoxLayout;
    undoButton_ = new QPushButton(tr("元に戻す"), this);
    undoButton_->setObjectName(QStringLiteral("UndoWatchRun"));
    undoButton_->setToolTip(tr("選んだ監視の実行で変えた名前を、すべて元に戻します"));
    recentButtons->addStretch();
    recentButtons->addWidget(undoButton_);
    column->addLayout(recentButtons);

    auto *close = new QDialogButtonBox(QDialogButtonBox::Close, this);
    close->button(QDialogButtonBox::Close)->setText(tr("閉じる"));
    column->addWidget(close);
    resize(640, 520);

    connect(close, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(add, &QPushButton::clicked, this, [this] { CallHandler(this, [this] { ChooseFolder(); }); });
    connect(addSelected, &QPushButton::clicked, this, [this] {
        CallHandler(this, [this] {
            if (procedures_.selectedFolders)
                AddFolders(procedures_.selectedFolders());
        });
    });
    connect(removeButton_, &QPushButton::clicked, this, [this] { CallHandler(this, [this] { RemoveSelected(); }); });
    connect(startAtLogin_, &QCheckBox::toggled, this, [this](bool on) {
        CallHandler(this, [this, on] {
            // The box shows what is on the disk, also when it could not be changed.
            on ? WriteAutostartEntry(procedures_.program) : RemoveAutostartEntry();
            const QSignalBlocker quiet(startAtLogin_);
            startAtLogin_->setChecked(AutostartEntryWritten());
        });
    });
    connect(undoButton_, &QPushButton::clicked, this, [this] { CallHandler(this, [this] { UndoSelected(); }); });
    connect(recentList_, &QTreeWidget::itemSelectionChanged, this, [this] {
        const QTreeWidgetItem *item = recentList_->currentItem();
        while (item && item->parent())
            item = item->parent();
        const int index = item ? recentList_->indexOfTopLevelItem(const_cast<QTreeWidgetItem *>(item)) : -1;
        undoButton_->setEnabled(index >= 0 && runs_.at(static_cast<std::size_t>(index)).undoable);
    });
    Refresh();
}

void TFormWatch::ChooseFolder()
{
    ExactFolderDialog dialog(this, tr("監視するフォルダーを選択"));
    dialog.setObjectName(QStringLiteral("WatchFolderDialog"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    // The dialog (Qt's own or the desktop's) hands back the path as it
    // showed it, each byte of a name that is not UTF-8 as U+FFFD: the
    // folder on the disk it stands for is found by its bytes, and where
    // names look alike none is taken (the error says so), never another
    // folder.
    AddFolders({dialog.ChosenFolder()});
}

void TFormWatch::AddFolders(const std::vector<std::u16string> &folders)
{
    // Read anew for each edit, so the folders are added to what is stored now, not to what the
    // dialog showed when it opened. If AddWatchedFolders returns false, nothing is written and the
    // background instance is not contacted.
    WatchSettings settings = ReadWatchSettings(QtSettingsStore());
    if (AddWatchedFolders(settings, folders))
        Keep(settings);
}

void TFormWatch::RemoveSelected()
{
    WatchSettings settings = ReadWatchSettings(QtSettingsStore());
    for (const QTreeWidgetItem *item : folderList_->selectedItems()) {
        const std::u16string folder = ToU16(item->data(0, Qt::UserRole).toString());
        std::erase(settings.folders, folder);
    }
    Keep(settings);
}

// The settings written, and the background instance told (or started).
void TFormWatch::Keep(const WatchSettings &settings)
{
    {
        // The inner scope destroys the store at once, because QSettings may hold writes back until
        // then. The new list has to be in the file before the background instance is contacted or
        // started.
        QtSettingsStore store;
        WriteWatchSettings(store, settings);
    }
    // The ping stands first so that a running instance is contacted after every change, even when
    // the list is now empty or watching is paused. A process is started only if nobody answered
    // and there is something to watch.
    if (!BackgroundAnswers() && !settings.folders.empty() && !settings.paused) {
        QProcess::startDetached(procedures_.program, {QStringLiteral("--background")});
        // The new process may not be listening yet when ShowFolders runs below, so the states are
        // drawn a second time later. With the dialog as context, the timer's call is dropped if
        // the dialog is destroyed first.
        QTimer::singleShot(kStartedMs, this, [this] { CallHandler(this, [this] { ShowFolders(); }); });
    }
    ShowFolders();
}

void TFormWatch::UndoSelected()
{
    const QTreeWidgetItem *item = recentList_->currentItem();
    while (item && item->parent())
        item = item->parent();
    if (!item || !procedures_.undo)
        return;
    const int index = recentList_->indexOfTopLevelItem(const_cast<QTreeWidgetItem *>(item));
    if (index < 0 || !runs_.at(static_cast<std::size_t>(index)).undoable)
        return;
    procedures_.undo(runs_.at(static_cast<std::size_t>(index)).journal);
    // What the undo did is told in the window's log.
    accept();
}

void TFormWatch::Refresh()
{
    ShowFolders();
    ShowRecentRuns();
}

void TFormWatch::ShowFolders()
{
    const WatchSettings settings = ReadWatchSettings(QtSettingsStore());
    // Each folder's state as the running instance tells it: a folder it
    // does not watch (left out, or its watch gave up) is not said to be.
    const std::optional<QByteArray> said = AskOpenWindow(InstanceSocketPath(QStringLiteral("velmora-background")), 500);
    const std::optional<FolderStates> answered = said ? ReadStatesAnswer(FromUtf16Bytes(*said)) : std::nullopt;
    folderList_->clear();
    for (const auto &[folder, state] : ShownFolderStates(settings, answered)) {
        const QString text = ToQString(WatchStateText(state, texts_));
        auto *item = new QTreeWidgetItem(folderList_, {ToQString(platform::ForDisplay(folder)), text});
        item->setData(0, Qt::UserRole, ToQString(folder));
        item->setToolTip(1, text);
    }
    removeButton_->setEnabled(!settings.folders.empty());
}

void TFormWatch::ShowRecentRuns()
{
    runs_ = RecentWatchRunRows(kRecentRuns, texts_);
    recentList_->clear();
    for (const WatchRunRow &run : runs_) {
        auto *top = new QTreeWidgetItem(recentList_, {ToQString(run.when), ToQString(run.summary)});
        for (const std::u16string &change : run.changes)
            new QTreeWidgetItem(top, {QString(), ToQString(change)});
    }
    recentList_->resizeColumnToContents(0);
    undoButton_->setEnabled(false);
    // The latest run open and chosen: what the watch did last is what the
    // user came to see, and to undo.
    if (QTreeWidgetItem *latest = recentList_->topLevelItem(0)) {
        latest->setExpanded(true);
        recentList_->setCurrentItem(latest);
    }
}

} // namespace velmora
