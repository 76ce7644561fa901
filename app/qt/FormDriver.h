#pragma once

#include "UnitFormMain.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSplitter>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include <functional>

namespace velmora::test {

// Finds the window's controls by name, as a user's script would.
template <typename T>
T *Child(const QWidget &form, const char *name)
{
    return form.findChild<T *>(QString::fromLatin1(name));
}

inline QString Cell(const QWidget &form, int row, int column)
{
    const QAbstractItemModel *model = Child<QTableView>(form, "GridFile")->model();
    return model->data(model->index(row, column), Qt::DisplayRole).toString();
}

inline int Rows(const QWidget &form)
{
    return Child<QTableView>(form, "GridFile")->model()->rowCount();
}

inline QStringList LogLines(const QWidget &form)
{
    const QString text = Child<QPlainTextEdit>(form, "MemoLog")->toPlainText();
    return text.isEmpty() ? QStringList() : text.split(u'\n');
}

// Sends the window a drag over it and, when the drag is accepted, the drop.
struct DropResult {
    bool dragAccepted = false;
    Qt::DropAction dragAction = Qt::IgnoreAction;
    bool dropAccepted = false;
    Qt::DropAction dropAction = Qt::IgnoreAction;
};
DropResult Drop(QWidget &form, const QMimeData &data,
                Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction);
QMimeData *FileUrls(const QStringList &paths);
// The same paths as the bytes of a "text/uri-list", as an X11 drop hands
// them over (FileUrls makes Qt encode the list at every read).
QMimeData *RawUriList(const QStringList &paths);

// Runs `answer` on the next modal dialog of type T once it is up, while the
// caller goes on into the call that opens it.
template <typename T>
void AnswerNextModal(std::function<void(T &)> answer)
{
    auto *poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, answer] {
        if (auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget())) {
            poll->stop();
            poll->deleteLater();
            answer(*dialog);
        }
    });
    poll->start(10);
}

} // namespace velmora::test
