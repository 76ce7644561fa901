/*
 * Plays a drag and drop on a widget with events sent directly, with no mouse or drag loop, and
 * builds the file lists to drop; each list has no parent and belongs to the caller.
 */
#include "FormDriver.h"

#include <QDragEnterEvent>
#include <QDropEvent>

namespace velmora::test {

DropResult Drop(QWidget &form, const QMimeData &data, Qt::DropActions offered)
{
    DropResult result;
    const QPoint centre = form.rect().center();
    QDragEnterEvent enter(centre, offered, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&form, &enter);
    result.dragAccepted = enter.isAccepted();
    result.dragAction = enter.dropAction();
    // A refused drag gets no drop, so dropAccepted stays false and dropAction stays IgnoreAction.
    if (!result.dragAccepted)
        return result;
    QDropEvent drop(QPointF(centre), offered, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&form, &drop);
    result.dropAccepted = drop.isAccepted();
    result.dropAction = drop.dropAction();
    return result;
}

QMimeData *FileUrls(const QStringList &paths)
{
    auto *data = new QMimeData;
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls.append(QUrl::fromLocalFile(path));
    data->setUrls(urls);
    return data;
}

QMimeData *RawUriList(const QStringList &paths)
{
    QByteArray list;
    // One percent-encoded line per path, the last also ended by CRLF: the space in "/a b" becomes
    // %20.
    for (const QString &path : paths)
        list += QUrl::fromLocalFile(path).toEncoded() + "\r\n";
    auto *data = new QMimeData;
    data->setData(QStringLiteral("text/uri-list"), list);
    return data;
}

} // namespace velmora::test
