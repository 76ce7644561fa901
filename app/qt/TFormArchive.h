#pragma once

#include "app/common/ArchiveSession.h"

#include <QDialog>

#include <memory>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTableView;

namespace velmora {

class FileGridModel;
class MainThreadHandOver;

// 「ZIP ファイルの中の名前」: the archives dropped on the window, handed over
// or opened here, each entry beside its right name; 実行 repairs them in
// place (journaled, verified), 元に戻す takes the last repair back,
// 「名前を直して展開」 extracts them with their right names. Beside
// the main window, not modal: the window's own list goes on meanwhile.
// What is not a widget is the ArchiveSession's, shared with the Windows
// window.
class TFormArchive final : public QDialog, private ArchiveView {
    Q_OBJECT

public:
    TFormArchive(const platform::Catalogue &texts, QWidget *parent = nullptr);
    ~TFormArchive() override;

    // Lists the archives (those listed already stay as they are).
    void OpenArchives(std::vector<std::u16string> paths);
    // As the main window reads names: its 文字コード and 両方残す.
    void TakeChoices(const NameDecoding &decoding, bool keepBoth);
    const ArchiveSession &Session() const noexcept { return *FSession; }

signals:
    // A listing, a repair or an undo has ended, and all it told is shown.
    void WorkDone();

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void BuildLayout(const platform::Catalogue &texts);
    void ShowButtons();
    void ActionOpenExecute();
    void ActionEncodingExecute(int index);

    void ShowArchiveRows(int rows) override;
    void ShowArchiveWorking(bool working) override;
    void ShowArchiveProgress(int done, int total) override;
    void AppendArchiveLog(const std::u16string &line) override;
    void ShowArchiveStatus(const std::u16string &text) override;
    void ArchiveWorkDone() override;

    const platform::Catalogue &FTexts;
    MainThreadHandOver *FHandOver = nullptr;
    FileGridModel *FModel = nullptr;
    QTableView *GridArchive = nullptr;
    QPushButton *ButtonOpen = nullptr;
    QComboBox *ComboEncoding = nullptr;
    QCheckBox *CheckKeepBoth = nullptr;
    QCheckBox *CheckDropMac = nullptr;
    QLabel *LabelStatus = nullptr;
    QProgressBar *ProgressArchive = nullptr;
    QPlainTextEdit *MemoArchiveLog = nullptr;
    QPushButton *ButtonRepair = nullptr;
    QPushButton *ButtonExtract = nullptr;
    QPushButton *ButtonStop = nullptr;
    QPushButton *ButtonUndo = nullptr;
    QPushButton *ButtonClose = nullptr;
    QString FFolderDialog;
    bool FCloseWanted = false;
    // Declared last: it goes, and joins its threads, first.
    std::unique_ptr<ArchiveSession> FSession;
};

} // namespace velmora
