#pragma once

#include "model/RenameFileList.h"
#include "model/RunReport.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QWidget>

#include <memory>
#include <cstdint>
#include <string>
#include <vector>

class QAction;
class QFileDialog;
class QLabel;
class QMimeData;
class QPlainTextEdit;
class QProgressBar;
class QSplitter;
class QTableView;
class QToolButton;

namespace velmora {

class FileGridModel;
class MainThreadHandOver;
class RenameRun;
class TreeScan;
struct ScanResult;

// The main window: tool bar, the grid of entries, the log with its progress
// bar. Its handlers throw; the bindings around them report what they throw.
class TFormMain final : public QWidget {
    Q_OBJECT

public:
    explicit TFormMain(QWidget *parent = nullptr);
    ~TFormMain() override;

    // Between the start of a rename run and its completion.
    bool IsRunning() const noexcept { return FRunning; }

signals:
    // Emitted by the completion procedure of a rename run, after the refresh.
    void RenameRunCompleted();
    // Emitted when a walk of whole folders has ended and its entries are listed.
    void ScanCompleted();

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void BuildLayout();
    void BindHandlers();

    void FormCreate(QObject *Sender);
    void FormDestroy(QObject *Sender);
    void GridFileGetValue(QObject *Sender, int ACol, int ARow, QVariant &Value);
    void ActionRenameClearExecute(QObject *Sender);
    void ActionSelectFileExecute(QObject *Sender);
    void ActionSelectDirectoryExecute(QObject *Sender);
    void ActionRenameStartExecute(QObject *Sender);
    void ActionRenameStopExecute(QObject *Sender);
    void ActionShowPendingOnlyExecute(QObject *Sender);
    void DragOver(const QMimeData *Data, const QPoint &Point, Qt::DropAction &Operation);
    void DragDrop(const QMimeData *Data, const QPoint &Point);
    void RefreshGridFile();

    // The grid asks while it paints: an error is reported once painting is over.
    void GridFileValueBinding(int column, int row, QVariant &value) noexcept;
    void GridFileHintBinding(int column, int row, int role, QVariant &value) noexcept;
    int ListPosition(int row) const;
    // What changes in the entry's name, spelled out, and its full path.
    QString GridFileHint(const TRenameFile &entry) const;
    void ActionShowChangeExecute(QObject *Sender);
    void AddPath(std::u16string path);
    // With "サブフォルダー" on, the paths are walked as whole trees off the
    // main thread; otherwise each becomes one entry now.
    void AddChosenPaths(std::vector<std::u16string> paths);
    void StartScan(std::vector<std::u16string> roots);
    void ScanProgressProcedure(std::int64_t examined, std::int64_t listed);
    void ScanCompletionProcedure(ScanResult &result);
    // The one switch for "a run is going": the tool bar, the list and drops
    // all follow it.
    void SetRunning(bool running);

    // The three procedures the rename run hands to the main thread.
    void ProgressProcedure(int done);
    void ErrorProcedure(const QString &line);
    void CompletionProcedure(const RunSummary &summary);

public:
    static constexpr int ColumnDifferent = 0;
    static constexpr int ColumnSource = 1;
    static constexpr int ColumnDest = 2;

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
    QLabel *LabelSummary = nullptr;
    QAction *ActionRenameStop = nullptr;
    QAction *ActionIncludeSubfolders = nullptr;
    QAction *ActionShowPendingOnly = nullptr;
    QAction *ActionShowChange = nullptr;
    QToolButton *SpeedButton5 = nullptr;
    QToolButton *SpeedButton6 = nullptr;
    QToolButton *SpeedButton7 = nullptr;

    std::unique_ptr<TRenameFileList> FRenameFiles;

    FileGridModel *FGridModel = nullptr;
    MainThreadHandOver *FHandOver = nullptr;
    std::unique_ptr<RenameRun> FRun;
    std::unique_ptr<TreeScan> FScan;
    // The list positions the grid shows while only pending entries are shown.
    std::vector<int> FShownRows;
    // The "text/uri-list" of the drag over the window, read as it entered.
    QByteArray FDraggedUris;
    QElapsedTimer FGridRepaint;
    bool FRunning = false;
    bool FCloseRequested = false;
};

} // namespace velmora
