#pragma once

#include <QAbstractTableModel>

#include <functional>

namespace velmora {

// The grid's model keeps no text: every cell is asked of the window's value
// routine when the view shows it. Its row count changes only when told.
class FileGridModel final : public QAbstractTableModel {
    Q_OBJECT

public:
    using ValueSource = std::function<void(int column, int row, QVariant &value)>;
    // Everything but the text: the tooltip, and where the text changes.
    using HintSource = std::function<void(int column, int row, int role, QVariant &value)>;
    // The spans of the shown text that are marked (each change, or each
    // run of bytes that are not UTF-8), a QVariantList of QPoint(start,
    // length), first to last; nothing when nothing is marked.
    static constexpr int ChangeSpanRole = Qt::UserRole + 1;

    FileGridModel(QStringList headers, ValueSource values, HintSource hints, QObject *parent = nullptr);

    // Drops everything the view has been told and starts again with `rows` rows.
    void ResetRows(int rows);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

private:
    QStringList headers_;
    ValueSource values_;
    HintSource hints_;
    int rows_ = 0;
};

} // namespace velmora
