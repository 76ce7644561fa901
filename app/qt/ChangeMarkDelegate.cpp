/*
 * Paints a grid cell whose text has highlighted spans, shortening a text that is too wide so that
 * the spans stay in sight. paint takes the spans from the model, has the style draw the cell
 * without text, and lets Fit choose what part of the text to show. Fit returns where the first
 * span landed; the distance it moved shifts every span before the highlights and then the text are
 * drawn.
 */
#include "ChangeMarkDelegate.h"

#include "FileGridModel.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace velmora {

namespace {

const QString kEllipsis = QStringLiteral("\u2026");

// A cut falls between whole characters: never inside a surrogate pair or
// before a mark that belongs to the character in front of it.
int Length(const QString &text)
{
    return static_cast<int>(text.size());
}

// `at` is the gap before the character at that index; both ends of the text pass, which also keeps
// text.at in range. In か followed by U+3099, a cut at 1 is refused: CutBackward gives 0,
// CutForward 2.
bool IsCutAllowed(const QString &text, int at)
{
    if (at <= 0 || at >= Length(text))
        return true;
    const QChar c = text.at(at);
    return !c.isLowSurrogate() && !c.isMark();
}

int CutBackward(const QString &text, int at)
{
    while (at > 0 && !IsCutAllowed(text, at))
        --at;
    return at;
}

int CutForward(const QString &text, int at)
{
    while (at < Length(text) && !IsCutAllowed(text, at))
        ++at;
    return at;
}

} // namespace

QColor ChangeMarkDelegate::MarkColor()
{
    return QColor(255, 170, 0, 110);
}

// The result can still be wider than `width` when the mark alone does not fit, as the mark itself
// is never shortened.
ChangeMarkDelegate::Fitted ChangeMarkDelegate::Fit(const QString &text, int markStart, int markLength,
                                                   const QFontMetrics &metrics, int width)
{
    if (metrics.horizontalAdvance(text) <= width)
        return {text, markStart, markLength};
    const int ellipsis = metrics.horizontalAdvance(kEllipsis);
    const int markEnd = markStart + markLength;

    // Keep the beginning when the mark fits in it: shorten at the end.
    if (markLength == 0 || metrics.horizontalAdvance(text.left(markEnd)) + ellipsis <= width) {
        int end = Length(text);
        while (end > 0 && metrics.horizontalAdvance(text.left(end)) + ellipsis > width)
            end = CutBackward(text, end - 1);
        // CutBackward may step over markEnd when a combining mark follows it, so the marked part
        // is put back.
        end = std::max(end, markLength == 0 ? 0 : markEnd);
        return {text.left(end) + kEllipsis, markStart, markLength};
    }
    // Otherwise shorten at the beginning, and at the end too if need be.
    int start = markStart;
    // With 10 pixels a character, width 60 and ten characters marked at 7 for 1, start goes back
    // to 5 (10 + 50 fits, 10 + 60 does not), and the mark is then shown at 7 - 5 + 1 = 3.
    while (start > 0) {
        const int earlier = CutBackward(text, start - 1);
        if (ellipsis + metrics.horizontalAdvance(text.mid(earlier)) > width)
            break;
        start = earlier;
    }
    QString shown = kEllipsis + text.mid(start);
    const int shownMarkStart = markStart - start + Length(kEllipsis);
    if (metrics.horizontalAdvance(shown) > width) {
        int end = Length(text);
        while (end > markEnd && ellipsis * 2 + metrics.horizontalAdvance(text.mid(start, end - start)) > width)
            end = CutBackward(text, end - 1);
        end = CutForward(text, std::max(end, markEnd));
        shown = kEllipsis + text.mid(start, end - start) + kEllipsis;
    }
    return {shown, shownMarkStart, markLength};
}

void ChangeMarkDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // Each span is a point: x its start, y its length. They must come in ascending order, since
    // first and last are read from the list's two ends.
    const QVariantList marks = index.data(FileGridModel::ChangeSpanRole).toList();
    if (marks.isEmpty())
        return QStyledItemDelegate::paint(painter, option, index);

    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    const QString text = item.text;
    item.text.clear();
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    // The cell's background, selection and focus, without its text.
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);

    const QRect area = style->subElementRect(QStyle::SE_ItemViewItemText, &item, widget).adjusted(2, 0, -2, 0);
    // What is kept in sight when the name is shortened: from the first mark
    // to the last; every mark moves with the text.
    const int first = marks.front().toPoint().x();
    const int last = marks.back().toPoint().x() + marks.back().toPoint().y();
    const Fitted fitted = Fit(text, first, last - first, item.fontMetrics, area.width());
    const int shift = fitted.markStart - first;

    painter->save();
    painter->setFont(item.font);
    const QFontMetrics &metrics = item.fontMetrics;
    for (const QVariant &each : marks) {
        const QPoint mark = each.toPoint();
        // The clamps keep a span inside the shortened text, whose end may have been cut away
        // before it.
        const int start = std::clamp(mark.x() + shift, 0, static_cast<int>(fitted.text.size()));
        const int length = std::clamp(mark.y(), 0, static_cast<int>(fitted.text.size()) - start);
        const int before = metrics.horizontalAdvance(fitted.text.left(start));
        const int marked = metrics.horizontalAdvance(fitted.text.mid(start, length));
        // A span of no length still gets a stripe two pixels wide.
        painter->fillRect(QRect(area.left() + before, area.top() + 1, std::max(marked, 2), area.height() - 2),
                          MarkColor());
    }
    const QPalette::ColorRole role =
        (item.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text;
    painter->setPen(item.palette.color(QPalette::Active, role));
    painter->drawText(area, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, fitted.text);
    painter->restore();
}

} // namespace velmora
