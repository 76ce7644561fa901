/*
 * Replaces the elide mode the view put in the option, cutting long text at its left.
 */
#include "FolderColumnDelegate.h"

namespace velmora {

void FolderColumnDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    option->textElideMode = Qt::ElideLeft;
}

} // namespace velmora
