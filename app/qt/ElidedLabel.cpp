/*
 * Draws a label's text shortened to its width while QLabel keeps the whole of it. ShownText works
 * out the shortened form at each call, for both the painting and the tooltip.
 */
#include "ElidedLabel.h"

#include <QPainter>
#include <QStyle>

namespace velmora {

ElidedLabel::ElidedLabel(QWidget *parent) : QLabel(parent) {}

void ElidedLabel::SetWholeText(const QString &text)
{
    // A call to setText alone would leave the old tooltip until the next resize.
    setText(text);
    UpdateToolTip();
}

QString ElidedLabel::ShownText() const
{
    return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
}

void ElidedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    style()->drawItemText(&painter, contentsRect(), static_cast<int>(alignment()), palette(), isEnabled(),
                          ShownText(), foregroundRole());
}

void ElidedLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    // The width decides whether the text is cut, so the tooltip can change with it.
    UpdateToolTip();
}

// The tooltip holds the whole text only when some of it is hidden.
void ElidedLabel::UpdateToolTip()
{
    setToolTip(ShownText() == text() ? QString() : text());
}

} // namespace velmora
