// A small drag source of our own, as another program on the desktop: a
// window that, when pressed, drags the file URIs it was started with and
// prints what the drop target answered ("drop result: N", a Qt::DropAction).

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {

class Source final : public QWidget {
public:
    explicit Source(QByteArray uriList) : uriList_(std::move(uriList)) {}

protected:
    void showEvent(QShowEvent *) override
    {
        // Tell the test where to press, once the window is on the screen.
        QTimer::singleShot(100, this, [this] {
            const QPoint centre = mapToGlobal(rect().center());
            std::printf("ready %d %d\n", centre.x(), centre.y());
            std::fflush(stdout);
        });
    }

    void mousePressEvent(QMouseEvent *) override
    {
        auto *mime = new QMimeData;
        mime->setData(QStringLiteral("text/uri-list"), uriList_);
        auto *drag = new QDrag(this);
        drag->setMimeData(mime);
        // Offered as a file manager offers: move by default, copy allowed.
        const Qt::DropAction result = drag->exec(Qt::MoveAction | Qt::CopyAction | Qt::LinkAction, Qt::MoveAction);
        std::printf("drop result: %d\n", static_cast<int>(result));
        std::fflush(stdout);
        QApplication::quit();
    }

private:
    QByteArray uriList_;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QByteArray uriList;
    for (int i = 1; i < argc; ++i)
        uriList += QByteArray(argv[i]) + "\r\n";
    Source source(uriList);
    source.setWindowTitle(QStringLiteral("drag source"));
    source.setGeometry(760, 100, 200, 200);
    source.show();
    return application.exec();
}
