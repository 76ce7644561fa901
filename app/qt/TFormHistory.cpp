/*
 * Lists past runs and lets the user pick one to undo, without undoing it itself: the button stores
 * the run's journal in chosen_ and accepts the dialog, and the caller reads it from there.
 * Position ties the two lists together, top-level item n standing for rows_[n], so ShowRuns
 * refills both. ShowChoice then sets the undo button, as it does after each change of selection.
 */
#include "TFormHistory.h"

#include "HandlerBoundary.h"
#include "QtText.h"
#include "app/common/WindowMessageIds.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace velmora {

namespace {

QString Text(platform::MessageId id, const platform::Catalogue &texts)
{
    return ToQString(texts.Template(id));
}

} // namespace

TFormHistory::TFormHistory(const platform::Catalogue &texts, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormHistory"));
    setWindowTitle(Text(WindowMessageId::HistoryTitle, texts));
    resize(760, 360);
    auto *column = new QVBoxLayout(this);
    runList_ = new QTreeWidget(this);
    runList_->setObjectName(QStringLiteral("RunList"));
    runList_->setRootIsDecorated(false);
    runList_->setUniformRowHeights(true);
    runList_->setSelectionMode(QAbstractItemView::SingleSelection);
    QStringList titles;
    for (int at = 0; at < kHistoryColumnCount; ++at)
        titles << ToQString(HistoryColumnTitle(static_cast<HistoryColumn>(at), texts));
    runList_->setHeaderLabels(titles);
    // Off, so that the roots column alone takes the spare width.
    runList_->header()->setStretchLastSection(false);
    runList_->header()->setSectionResizeMode(kHistoryRoots, QHeaderView::Stretch);
    column->addWidget(runList_);

    auto *buttons = new QDialogButtonBox(this);
    undoButton_ = buttons->addButton(Text(WindowMessageId::HistoryUndo, texts), QDialogButtonBox::AcceptRole);
    undoButton_->setObjectName(QStringLiteral("UndoRun"));
    undoButton_->setEnabled(false);
    QPushButton *close = buttons->addButton(Text(WindowMessageId::HistoryClose, texts), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("CloseHistory"));
    column->addWidget(buttons);

    connect(runList_, &QTreeWidget::itemSelectionChanged, this, [this] { CallHandler(this, [this] { ShowChoice(); }); });
    connect(undoButton_, &QPushButton::clicked, this, [this] {
        CallHandler(this, [this] {
            // With no current item the index is -1, which is refused before the cast to an
            // unsigned type.
            const int at = runList_->indexOfTopLevelItem(runList_->currentItem());
            if (at < 0 || static_cast<std::size_t>(at) >= rows_.size() || !rows_[static_cast<std::size_t>(at)].undoable)
                return;
            chosen_ = rows_[static_cast<std::size_t>(at)].journal;
            accept();
        });
    });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormHistory::ShowRuns(std::vector<HistoryRow> rows)
{
    // The run chosen stays chosen when the list is read again.
    std::u16string selected;
    // Read before rows_ is replaced, since the index belongs to the old rows. The journal
    // identifies the run because positions shift: a newer run on top moves index 0 to 1.
    const int at = runList_->indexOfTopLevelItem(runList_->currentItem());
    if (at >= 0 && static_cast<std::size_t>(at) < rows_.size())
        selected = rows_[static_cast<std::size_t>(at)].journal;
    rows_ = std::move(rows);
    // Clearing may signal a selection change while rows_ is already new; the bounds test in
    // ShowChoice covers that moment.
    runList_->clear();
    for (const HistoryRow &row : rows_) {
        QStringList cells;
        for (const std::u16string &cell : row.cells)
            cells << ToQString(cell);
        auto *item = new QTreeWidgetItem(runList_, cells);
        if (row.journal == selected)
            runList_->setCurrentItem(item);
    }
    for (int column = 0; column < kHistoryColumnCount; ++column) {
        if (column != kHistoryRoots)
            runList_->resizeColumnToContents(column);
    }
    // Called outright, as no signal comes when nothing was selected before or after.
    ShowChoice();
}

void TFormHistory::ShowChoice()
{
    const int at = runList_->indexOfTopLevelItem(runList_->currentItem());
    // Current and selected differ in Qt: Ctrl+click can deselect a row that stays current. The
    // index test comes first, so currentItem() is not null when it is dereferenced.
    undoButton_->setEnabled(at >= 0 && static_cast<std::size_t>(at) < rows_.size()
                            && rows_[static_cast<std::size_t>(at)].undoable && runList_->currentItem()->isSelected());
}

} // namespace velmora
