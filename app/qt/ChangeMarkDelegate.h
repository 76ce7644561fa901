#pragma once

#include <QStyledItemDelegate>

namespace velmora {

// Draws a name with the part that normalization changes marked, and
// shortens a name too long for its column so that the marked part stays in
// sight: the ellipsis goes where nothing changes.
class ChangeMarkDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The text as shown in `width` pixels, and where the mark falls in it.
    struct Fitted {
        QString text;
        int markStart = 0;
        int markLength = 0;
    };
    static Fitted Fit(const QString &text, int markStart, int markLength, const QFontMetrics &metrics, int width);

    // Readable on light and dark backgrounds alike: a translucent amber.
    static QColor MarkColor();
};

} // namespace velmora
