#pragma once

#include "app/common/WatchRunRows.h"
#include "app/common/WatchedFolders.h"
#include "QtCatalogue.h"

#include <QDialog>

#include <functional>
#include <string>
#include <vector>

class QCheckBox;
class QPushButton;
class QTimer;
class QTreeWidget;

namespace velmora {

// "監視するフォルダー…": the folders the background instance keeps right,
// each with its state, added and removed here; starting it at login; and
// the watch's latest renames, each of its runs undone as a run is. What is
// chosen is kept in the settings the background instance reads, and that
// instance is told at once (started when it is not running).
class TFormWatch final : public QDialog {
    Q_OBJECT

public:
    struct Procedures {
        // The folders selected in the grid, for "選択中のフォルダーを追加".
        std::function<std::vector<std::u16string>()> selectedFolders;
        // Undoes one of the watch's runs (its journal), as the window
        // undoes a run of its history.
        std::function<void(const std::u16string &journal)> undo;
        // The window's program, started with --background when none runs.
        QString program;
    };

    TFormWatch(Procedures procedures, QWidget *parent = nullptr);

    QTreeWidget *FolderList() const noexcept { return folderList_; }
    QTreeWidget *RecentList() const noexcept { return recentList_; }
    QCheckBox *StartAtLogin() const noexcept { return startAtLogin_; }
    QPushButton *UndoButton() const noexcept { return undoButton_; }
    // Adds folders as the add buttons do.
    void AddFolders(const std::vector<std::u16string> &folders);
    // Reads the states and the recent changes again.
    void Refresh();

private:
    void ChooseFolder();
    void RemoveSelected();
    void Keep(const WatchSettings &settings);
    void UndoSelected();
    void ShowFolders();
    void ShowRecentRuns();

    Procedures procedures_;
    const QtCatalogue texts_;
    std::vector<WatchRunRow> runs_;
    QTreeWidget *folderList_;
    QTreeWidget *recentList_;
    QCheckBox *startAtLogin_;
    QPushButton *undoButton_;
    QPushButton *removeButton_;
};

} // namespace velmora
