// A second start of the program hands its paths to the window already open
// and ends: the program started for real, the window in this process.

#include "app/qt/ErrorBox.h"
#include "app/qt/FormDriver.h"
#include "app/qt/SingleInstance.h"
#include "platform/FileSystemEncoding.h"
#include "support/Program.h"
#include "support/QtFiles.h"
#include "support/Utf.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

#include <atomic>
#include <thread>

namespace velmora {

using namespace test::qt;

class SecondStartTest : public QObject {
    Q_OBJECT

private:
    // The program, started as a user starts it, in the same session (the
    // environment this process has), with the paths' bytes as they are.
    static int StartAgain(const std::vector<std::u16string> &arguments)
    {
        std::atomic<bool> ended{false};
        int status = -1;
        std::thread second([&] {
            status = test::RunProgram(test::U16(VELMORA_PROGRAM), arguments).status;
            ended = true;
        });
        // The window here answers while this loop turns.
        const bool done = QTest::qWaitFor([&] { return ended.load(); }, 20000);
        second.join();
        return done ? status : -1;
    }

private slots:
    void theOpenWindowTakesThePathsAndTheSecondStartEnds()
    {
        QTemporaryDir runtime;
        QVERIFY(runtime.isValid());
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QTemporaryDir dir;
        const QString first = MakeFile(dir, kDecomposed + QStringLiteral("1"));
        // A name whose bytes are not UTF-8 arrives as those bytes.
        const QByteArray odd = MakeRawFile(dir, QByteArray("caf\xE9") + kDecomposed.toUtf8());
        QVERIFY(!odd.isEmpty());

        TFormMain form;
        QStringList errors;
        const ScopedErrorBoxHandler collected([&](QWidget *, const QString &message) { errors.append(message); });
        InstanceServer server([&](const std::vector<std::string> &paths) {
            std::vector<std::u16string> exact;
            for (const std::string &path : paths)
                exact.push_back(platform::FromFileSystemPath(path));
            form.OpenPaths(exact);
        });
        QVERIFY(server.Listen(InstanceSocketPath()));
        form.show();

        const std::u16string oddPath = platform::FromFileSystemPath(std::string(odd.constData(), static_cast<std::size_t>(odd.size())));
        QCOMPARE(StartAgain({first.toStdU16String(), oddPath}), 0);
        QCOMPARE(test::Rows(form), 2);
        QCOMPARE(test::Cell(form, 0, 1), kDecomposed + QStringLiteral("1"));
        QVERIFY2(test::Cell(form, 1, 1).startsWith(QStringLiteral("caf\\xE9")), qPrintable(test::Cell(form, 1, 1)));
        QVERIFY(errors.isEmpty());

        // Without a window that listens, a start opens its own: nothing is handed over.
        QVERIFY(!HandToOpenWindow(runtime.path() + QStringLiteral("/nobody.socket"), {"x"}, 500));
        ::unlink(odd.constData());
    }

    // --help and --version print and end before any window; a wrong option says so.
    void textOptionsOpenNoWindow()
    {
        const test::ProgramRun version = test::RunProgram(test::U16(VELMORA_PROGRAM), {u"--version"});
        QCOMPARE(version.status, 0);
        QVERIFY2(version.out.rfind("velmora ", 0) == 0, version.out.c_str());
        const test::ProgramRun help = test::RunProgram(test::U16(VELMORA_PROGRAM), {u"--help"});
        QCOMPARE(help.status, 0);
        QVERIFY2(help.out.find("--version") != std::string::npos, help.out.c_str());
        const test::ProgramRun wrong = test::RunProgram(test::U16(VELMORA_PROGRAM), {u"--bogus"});
        QCOMPARE(wrong.status, 2);
        QVERIFY2(wrong.err.find("--bogus") != std::string::npos, wrong.err.c_str());
    }

    // Another window of the session takes over a socket left by a window that went.
    void aSocketLeftBehindIsTakenOver()
    {
        QTemporaryDir runtime;
        const QString path = runtime.path() + QStringLiteral("/left.socket");
        {
            InstanceServer gone([](const std::vector<std::string> &) {});
            QVERIFY(gone.Listen(path));
        }
        QVERIFY(QFile(path).open(QIODevice::WriteOnly));  // what a crash leaves: a name, nobody listening
        InstanceServer next([](const std::vector<std::string> &) {});
        QVERIFY(next.Listen(path));
        InstanceServer third([](const std::vector<std::string> &) {});
        QVERIFY(!third.Listen(path));
    }
};

} // namespace velmora

QTEST_MAIN(velmora::SecondStartTest)
#include "SecondStartTest.moc"
