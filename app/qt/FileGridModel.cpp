/*
 * Serves a table whose cells are computed on demand by two callbacks, one for text and one for the
 * other supported roles. Only the headers and a row count are stored. ResetRows has to follow a
 * change in the number of rows, since views ask no further than the count they were last told.
 */
#include "FileGridModel.h"

namespace velmora {

FileGridModel::FileGridModel(QStringList headers, ValueSource values, HintSource hints, QObject *parent)
    : QAbstractTableModel(parent), headers_(std::move(headers)), values_(std::move(values)), hints_(std::move(hints))
{
}

void FileGridModel::ResetRows(int rows)
{
    // The count changes between the two calls, so that attached views drop their old indexes
    // before asking for the new size.
    beginResetModel();
    rows_ = rows;
    endResetModel();
}

int FileGridModel::rowCount(const QModelIndex &parent) const
{
    // The table is flat: a valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : rows_;
}

int FileGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(headers_.size());
}

QVariant FileGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    // For a role neither callback serves this stays invalid, which Qt reads as no data.
    QVariant value;
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        values_(index.column(), index.row(), value);
    else if (role == Qt::ToolTipRole || role == ChangeSpanRole)
        hints_(index.column(), index.row(), role, value);
    return value;
}

QVariant FileGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < headers_.size())
        return headers_.at(section);
    return {};
}

Qt::ItemFlags FileGridModel::flags(const QModelIndex &index) const
{
    // Cells open an editor, as a grid's cells do, but no edit is kept.
    if (!index.isValid())
        return QAbstractTableModel::flags(index);
    return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
}

bool FileGridModel::setData(const QModelIndex &, const QVariant &, int)
{
    return false;
}

} // namespace velmora
