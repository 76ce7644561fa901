#pragma once

#include "app/common/RenameSession.h"
#include "app/common/SettingsKeeper.h"
#include "app/common/SessionView.h"
#include "app/common/WindowPlan.h"
#include "QtCatalogue.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <cstdint>
#include <string>
#include <vector>

class QAction;
class QActionGroup;
class QMenu;
class QFileDialog;
class QLabel;
class QMimeData;
class QPlainTextEdit;
class QProgressBar;
class QSplitter;
class QTableView;
class QToolButton;

namespace velmora {

class ElidedLabel;
class FileGridModel;
class MainThreadHandOver;

// The main window: tool bar, the grid of entries, the log with its progress
// bar. What happens to the entries is its session's; the window holds the
// widgets, hands the session what the user did and shows what it is told.
// Its handlers throw; the bindings around them report what they throw.
class TFormMain final : public QWidget, private SessionView {
    Q_OBJECT

public:
    explicit TFormMain(QWidget *parent = nullptr);
    ~TFormMain() override;

    // Between the start of a rename run and its completion.
    bool IsRunning() const noexcept { return FSession->Running(); }

    // Paths from the command line, or handed over by a second start: taken
    // as a drop is (walked with "サブフォルダー" on), the refused ones named
    // in one report, during a run all of them. The window comes to the front.
    void OpenPaths(const std::vector<std::u16string> &paths) noexcept;

    // A run of an earlier start that was cut off: the user is asked to take
    // it to its end or back, or to leave it for later. Called once the
    // window shows; the journals are read meanwhile on a thread of their
    // own, and the question comes when they have been.
    void OfferRecovery() noexcept;

    // "監視するフォルダー…": the dialog, modal to the window.
    void ShowWatchedFolders() noexcept;
    // What a second start handed over: paths to open, or the request for
    // the watched folders' dialog (shown once the hand-over has ended).
    void TakeHandOver(const std::vector<std::u16string> &handedOver) noexcept;
    bool LookingForRecovery() const noexcept { return FSession->LookingForUnfinishedRun(); }

signals:
    // Emitted by the completion procedure of a rename run, after the refresh.
    void RenameRunCompleted();
    // Emitted when a walk of whole folders has ended and its entries are listed.
    void ScanCompleted();
    // Emitted when the settings have been written to the user's file.
    void SettingsKept();
    // Emitted when the session has read the journals' runs again.
    void HistoryRead();

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void AskAboutRecovery(const JournalRecord &cutOff) noexcept;
    void BuildLayout();
    // The action of a command that has a key (plan::kShortcuts).
    QAction *ActionOf(plan::Command command) const noexcept;
    void BindHandlers();

    void FormCreate(QObject *Sender);
    void FormDestroy(QObject *Sender);
    void GridFileGetValue(QObject *Sender, int ACol, int ARow, QVariant &Value);
    void ActionRenameClearExecute(QObject *Sender);
    void ActionSelectFileExecute(QObject *Sender);
    void ActionSelectDirectoryExecute(QObject *Sender);
    static void ShowDatesWhole(QFileDialog &dialog);
    void ActionRenameStartExecute(QObject *Sender);
    void ActionRenameStopExecute(QObject *Sender);
    void ActionShowPendingOnlyExecute(QObject *Sender);
    void ActionFilterExecute(QAction *Choice);
    void MenuFilterPopup();
    void GridFileTitleClick(int Column);
    // The "未処理のみ" switch (its label the choice on) and the sorted
    // column's arrow, as the session has them.
    void ShowRowChoices();
    void ActionIncludeSubfoldersExecute(QObject *Sender);
    void ActionKeepBothExecute(QObject *Sender);
    void ActionEncodingExecute(QObject *Sender);
    void ActionUndoExecute(QObject *Sender);
    // 「実行の履歴…」: the runs of the journals, and the one chosen undone.
    void ActionHistoryExecute(QObject *Sender);
    void ActionOpenJournalsExecute(QObject *Sender);
    void ActionTrashSameTwinsExecute(QObject *Sender);
    void ActionWatchedFoldersExecute(QObject *Sender);
    // 「ZIP ファイルの中の名前…」: the archives' window, beside this one; the
    // zip files among `paths` (a drop, a choice, a hand-over) listed in it.
    void ActionArchivesExecute(QObject *Sender);
    void OpenArchives(std::vector<std::u16string> paths);
    // The strip's count of the log's errors, clicked, or its key: the log
    // shows its first ERROR line selected, the grid that entry's row.
    void ActionFirstFailureExecute(QObject *Sender);
    // The decoding the menu's choices stand for, and the choices set from one.
    NameDecoding ChosenDecoding() const;
    void ShowDecoding(const NameDecoding &decoding);
    // The remembered choices that act on a run, beside the tool bar.
    void ShowRememberedChoices();
    void DragOver(const QMimeData *Data, const QPoint &Point, Qt::DropAction &Operation);
    void DragDrop(const QMimeData *Data, const QPoint &Point);

    // The grid asks while it paints: an error is reported once painting is over.
    void GridFileValueBinding(int column, int row, QVariant &value) noexcept;
    void GridFileHintBinding(int column, int row, int role, QVariant &value) noexcept;
    // What changes in the entry's name, spelled out, and its full path.
    void ActionShowChangeExecute(QObject *Sender);
    // What the window kept at its last close, and keeping it: at its close,
    // and once it has been left alone a while after a change (SettingsKeeper).
    void ApplySettings();
    void KeepSettings();
    void SettingsChanged();
    // With "サブフォルダー" on, the paths are walked as whole trees off the
    // main thread; otherwise each becomes one entry now.
    void AddChosenPaths(std::vector<std::u16string> paths);

    // What the session tells the window.
    void ShowRunning(bool running) override;
    void ShowRows(int rows) override;
    void ShowRunStarted(int total) override;
    void ShowProgress(int done) override;
    void ShowRunEnded() override;
    void AppendLogLine(const std::u16string &line) override;
    void ShowStatus(const std::u16string &text) override;
    void HideStatus() override;
    void ShowFailures(const std::u16string &text) override;
    void Completed(Work work) override;
    void HistoryChanged() override;

private:
    QWidget *ToolBar1 = nullptr;
    QObject *ActionList1 = nullptr;
    QWidget *LayoutMain = nullptr;
    QTableView *GridFile = nullptr;
    QAction *ActionRenameStart = nullptr;
    QToolButton *SpeedButton1 = nullptr;
    QWidget *LayoutLog = nullptr;
    QSplitter *Splitter1 = nullptr;
    QPlainTextEdit *MemoLog = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QAction *ActionRenameClear = nullptr;
    QToolButton *SpeedButton2 = nullptr;
    QAction *ActionSelectFile = nullptr;
    QAction *ActionSelectDirectory = nullptr;
    QToolButton *SpeedButton3 = nullptr;
    QToolButton *SpeedButton4 = nullptr;
    QFileDialog *OpenDialog1 = nullptr;
    ElidedLabel *LabelSummary = nullptr;
    ElidedLabel *LabelChoices = nullptr;
    // Beside the strip, after a run with errors: how many the log has.
    QToolButton *ButtonFailures = nullptr;
    QAction *ActionFirstFailure = nullptr;
    QAction *ActionRenameStop = nullptr;
    QAction *ActionIncludeSubfolders = nullptr;
    QAction *ActionShowPendingOnly = nullptr;
    QAction *ActionShowChange = nullptr;
    QAction *ActionKeepBoth = nullptr;
    // The grid menu's "文字コード": how names that are not UTF-8 are read
    // (not at all, detected, one encoding), each an exclusive choice; and
    // the switch that repairs mojibake names.
    QAction *ActionEncoding = nullptr;
    QActionGroup *EncodingChoices = nullptr;
    QAction *ActionFixMojibake = nullptr;
    // CJK compatibility ideographs kept as written (NFC unifies them).
    QAction *ActionKeepCjkCompat = nullptr;
    QAction *ActionUndo = nullptr;
    QAction *ActionHistory = nullptr;
    QAction *ActionOpenJournals = nullptr;
    QAction *ActionTrashSameTwins = nullptr;
    QAction *ActionWatchedFolders = nullptr;
    QAction *ActionArchives = nullptr;
    QToolButton *SpeedButton5 = nullptr;
    QToolButton *SpeedButton6 = nullptr;
    // "未処理のみ", pressed while any choice but all rows is on; its arrow's
    // menu chooses the rows shown, each choice with its count.
    QToolButton *SpeedButton7 = nullptr;
    QMenu *MenuFilter = nullptr;
    QActionGroup *FilterChoices = nullptr;
    int FPendingButtonWidth = 0;  // as planned

    FileGridModel *FGridModel = nullptr;
    MainThreadHandOver *FHandOver = nullptr;
    // The core's texts; declared before the session that reads them.
    QtCatalogue FTexts;
    std::unique_ptr<RenameSession> FSession;
    // The "text/uri-list" of the drag over the window, read as it entered.
    QByteArray FDraggedUris;
    QElapsedTimer FGridRepaint;
    // Where the folder dialog opens: the folder chosen last.
    QString FFolderDialog;
    SettingsKeeper FSettings;
    // The history dialog while it is open, given the runs as they are read.
    class TFormHistory *FHistory = nullptr;
    // The archives' window, once opened: kept, with what it listed.
    class TFormArchive *FArchives = nullptr;
    QTimer *FSettingsQuiet = nullptr;
};

} // namespace velmora
