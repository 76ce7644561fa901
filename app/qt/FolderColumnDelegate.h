#pragma once

#include <QStyledItemDelegate>

namespace velmora {

// A folder too long for its column loses its start, not its end: the
// folders nearest the entry are the ones that tell rows apart.
class FolderColumnDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};

} // namespace velmora
