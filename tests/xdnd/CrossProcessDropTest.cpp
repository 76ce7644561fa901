// A real drag from another program onto the window, through the X server's
// drag-and-drop (XDND): the window takes the paths with their exact bytes,
// and the dragging program is told the files were copied, never moved.

#include "app/qt/ErrorBox.h"
#include "app/qt/FormDriver.h"
#include "support/FreshSettings.h"

#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

using namespace velmora;
using namespace velmora::test;

class CrossProcessDropTest : public QObject {
    Q_OBJECT

private slots:
    // Each test function its own journals.
    void init() { velmora::test::UseOwnStateFolder(); }

    void dropFromAnotherProgramIsTakenAsACopy();
};

void CrossProcessDropTest::dropFromAnotherProgramIsTakenAsACopy()
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        QSKIP("needs an X server (run under xvfb-run with QT_QPA_PLATFORM=xcb)");
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    if (xdotool.isEmpty())
        QSKIP("needs xdotool to move the pointer");

    QTemporaryDir dir;
    const QByteArray decomposed = QFile::encodeName(dir.filePath(QString::fromUtf16(u"\u304B\u3099.txt")));
    const QByteArray latin1 = QFile::encodeName(dir.path()) + "/caf\xE9";
    for (const QByteArray &path : {decomposed, latin1}) {
        const int fd = ::open(path.constData(), O_CREAT | O_WRONLY, 0644);
        QVERIFY(fd >= 0);
        ::close(fd);
    }

    QStringList errors;
    const ScopedErrorBoxHandler collected([&](QWidget *, const QString &m) { errors.append(m); });
    TFormMain form;
    form.setGeometry(40, 60, 648, 334);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    QProcess source;
    source.setProgram(QStringLiteral(VELMORA_DRAG_SOURCE));
    source.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    source.setArguments({QString::fromLatin1("file://" + decomposed.toPercentEncoding("/")),
                         QString::fromLatin1("file://" + latin1.toPercentEncoding("/"))});
    source.start();
    QVERIFY(source.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(source.canReadLine(), 20000);
    const QList<QByteArray> ready = source.readLine().trimmed().split(' ');
    QCOMPARE(ready.value(0), QByteArray("ready"));
    const QPoint from(ready.value(1).toInt(), ready.value(2).toInt());
    const QPoint to = form.mapToGlobal(form.rect().center());

    // The pointer as a user moves it: press on the source, leave it, cross
    // over to the window in steps, linger, release.
    QStringList steps{QStringLiteral("mousemove"), QString::number(from.x()), QString::number(from.y()),
                      QStringLiteral("sleep"), QStringLiteral("0.2"), QStringLiteral("mousedown"), QStringLiteral("1")};
    for (int i = 1; i <= 10; ++i) {
        const QPoint at = from + (to - from) * i / 10;
        steps << QStringLiteral("sleep") << QStringLiteral("0.1") << QStringLiteral("mousemove")
              << QString::number(at.x()) << QString::number(at.y());
    }
    steps << QStringLiteral("sleep") << QStringLiteral("0.3") << QStringLiteral("mousemove")
          << QString::number(to.x() + 3) << QString::number(to.y() + 3) << QStringLiteral("sleep")
          << QStringLiteral("0.3") << QStringLiteral("mouseup") << QStringLiteral("1");
    QProcess pointer;
    pointer.start(xdotool, steps);
    QVERIFY(pointer.waitForStarted());

    QTRY_VERIFY_WITH_TIMEOUT(source.state() == QProcess::NotRunning, 30000);
    const QByteArray said = source.readAllStandardOutput();
    QTRY_VERIFY(pointer.state() == QProcess::NotRunning);
    QCOMPARE(said.trimmed(), QByteArray("drop result: ") + QByteArray::number(int(Qt::CopyAction)));
    // An error handed to the window's thread would be shown by now.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QCOMPARE(errors, QStringList());
    QCOMPARE(Rows(form), 2);
    QCOMPARE(Cell(form, 0, 1), QString::fromUtf16(u"\u304B\u3099.txt"));
    QCOMPARE(Cell(form, 0, 2), QString::fromUtf16(u"\u304C.txt"));
    QCOMPARE(Cell(form, 1, 1), QStringLiteral("caf\\xE9"));
    // QTemporaryDir cannot remove a name it cannot decode.
    ::unlink(latin1.constData());
}

QTEST_MAIN(CrossProcessDropTest)
#include "CrossProcessDropTest.moc"
