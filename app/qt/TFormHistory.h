#pragma once

#include "app/common/HistoryRows.h"

#include <QDialog>

#include <string>
#include <vector>

class QPushButton;
class QTreeWidget;

namespace velmora {

// 「実行の履歴」: the runs whose journals are kept, newest first (when, by
// whom, where, how many, how each ended), and the one chosen undone. Modal
// to the window, which gives it the rows again whenever the session has
// read the journals again; accepted with the run chosen to undo.
class TFormHistory final : public QDialog {
    Q_OBJECT

public:
    TFormHistory(const platform::Catalogue &texts, QWidget *parent = nullptr);

    void ShowRuns(std::vector<HistoryRow> rows);
    QTreeWidget *RunList() const noexcept { return runList_; }
    QPushButton *UndoButton() const noexcept { return undoButton_; }
    // The journal of the run chosen to undo, once accepted.
    const std::u16string &Chosen() const noexcept { return chosen_; }

private:
    void ShowChoice();

    QTreeWidget *runList_ = nullptr;
    QPushButton *undoButton_ = nullptr;
    std::vector<HistoryRow> rows_;
    std::u16string chosen_;
};

} // namespace velmora
