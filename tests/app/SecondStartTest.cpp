// A second start of the program hands its paths to the window already open
// and ends: the program started for real, the window in this process.

#include "app/qt/ErrorBox.h"
#include "app/qt/FormDriver.h"
#include "app/qt/SingleInstance.h"
#include "platform/FileSystemEncoding.h"
#include "support/Program.h"
#include "support/QtFiles.h"
#include "support/Utf.h"
#include "support/FreshSettings.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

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
        return WhileAnswering([&] { return test::RunProgram(test::U16(VELMORA_PROGRAM), arguments).status; });
    }

    // Runs `start` (a second start, a hand-over) on a thread of its own
    // while the window here answers, for up to `waitMs`; what it returned,
    // or -1 when it did not end in time.
    template <typename Start>
    static int WhileAnswering(const Start &start, int waitMs = 20000)
    {
        std::atomic<bool> ended{false};
        int result = -1;
        std::thread second([&] {
            result = start();
            ended = true;
        });
        const bool done = QTest::qWaitFor([&] { return ended.load(); }, waitMs);
        second.join();
        return done ? result : -1;
    }

private slots:
    // Each test function its own journals.
    void init() { velmora::test::UseOwnStateFolder(); }

    void theOpenWindowTakesThePathsAndTheSecondStartEnds()
    {
        QTemporaryDir runtime;
        QVERIFY(runtime.isValid());
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
        qputenv("QT_QPA_PLATFORM", "offscreen");
        RawTemporaryDir dir;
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

    // A start with --watched-folders (a click on the background instance's
    // notification) opens the dialog in the window already open, and ends.
    void watchedFoldersOpenInTheOpenWindow()
    {
        QTemporaryDir runtime;
        QVERIFY(runtime.isValid());
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
        qputenv("QT_QPA_PLATFORM", "offscreen");
        TFormMain form;
        InstanceServer server([&](const std::vector<std::string> &paths) {
            std::vector<std::u16string> exact;
            for (const std::string &path : paths)
                exact.push_back(platform::FromFileSystemPath(path));
            form.TakeHandOver(exact);
        });
        QVERIFY(server.Listen(InstanceSocketPath()));
        form.show();
        // The dialog is modal: it is looked for, and closed, from within it.
        bool shown = false;
        QTimer look;
        look.setInterval(50);
        connect(&look, &QTimer::timeout, &form, [&] {
            if (auto *dialog = form.findChild<QDialog *>(QStringLiteral("FormWatch")); dialog && dialog->isVisible()) {
                shown = true;
                dialog->reject();
            }
        });
        look.start();
        QCOMPARE(StartAgain({u"--watched-folders"}), 0);
        QVERIFY(QTest::qWaitFor([&] { return shown; }, 10000));
        // Nothing was listed: the request is no path.
        QCOMPARE(test::Rows(form), 0);
    }

    // A second start in another folder hands over the file it was given
    // there, not the file of that name in the window's folder.
    void aRelativePathNamesTheFileWhereTheStartWasMade()
    {
        QTemporaryDir runtime;
        QVERIFY(runtime.isValid());
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("first")));
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("second")));
        const QString name = QStringLiteral("r") + kDecomposed + QStringLiteral(".txt");
        QVERIFY(QFile(dir.path() + QStringLiteral("/first/") + name).open(QIODevice::WriteOnly));
        QVERIFY(QFile(dir.path() + QStringLiteral("/second/") + name).open(QIODevice::WriteOnly));
        const QString here = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir.path() + QStringLiteral("/first")));
        std::vector<std::string> received;
        InstanceServer server([&](const std::vector<std::string> &paths) { received = paths; });
        QVERIFY(server.Listen(InstanceSocketPath()));

        const std::string command = "cd '" + dir.path().toStdString() + "/second' && exec '" VELMORA_PROGRAM "' '"
                                    + name.toStdString() + "'";
        const int status =
            WhileAnswering([&] { return test::RunProgram(u"/bin/sh", {u"-c", test::U16(command)}).status; });
        QDir::setCurrent(here);
        QCOMPARE(status, 0);
        QCOMPARE(received.size(), std::size_t{1});
        QCOMPARE(QString::fromStdString(received.front()), dir.path() + QStringLiteral("/second/") + name);
    }

    // Without a runtime folder of the user's alone, the socket is in a
    // folder of the user's own in the temporary folder; where another user
    // made that folder first (open to all, as a squatter makes it), it is
    // never used: the start says so, and the one instance is found in the
    // kernel's abstract namespace instead, by this user only.
    void theSocketIsNeverInAFolderOfAnotherUser()
    {
        QTemporaryDir shared;
        QTemporaryDir temp;
        QVERIFY(QFile::setPermissions(shared.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                         | QFileDevice::ExeOwner | QFileDevice::ReadOther
                                                         | QFileDevice::WriteOther | QFileDevice::ExeOther));
        qputenv("XDG_RUNTIME_DIR", shared.path().toLocal8Bit());
        qputenv("TMPDIR", temp.path().toLocal8Bit());
        const QString own = temp.path() + QStringLiteral("/velmora-") + QString::number(::geteuid());
        QString refused;
        const QString socket = InstanceSocketPath(QStringLiteral("velmora"), &refused);
        QVERIFY2(socket.startsWith(own + QStringLiteral("/")), qPrintable(socket));
        QVERIFY(refused.isEmpty());
        QCOMPARE(QFileInfo(own).permissions() & (QFileDevice::ReadOther | QFileDevice::WriteOther),
                 QFileDevice::Permissions());
        QVERIFY(QDir(own).removeRecursively());
        if (::geteuid() != 0)
            QSKIP("needs root to make the folder as another user (setpriv)");
        // Another user made the folder first, open to everyone.
        QVERIFY(QFile::setPermissions(temp.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                       | QFileDevice::ExeOwner | QFileDevice::ReadOther
                                                       | QFileDevice::WriteOther | QFileDevice::ExeOther));
        QCOMPARE(test::RunProgram(u"/usr/bin/setpriv", {u"--reuid=65534", u"--regid=65534", u"--clear-groups",
                                                         u"/bin/mkdir", u"-m", u"0777", own.toStdU16String()})
                     .status,
                 0);
        QFileInfo squatted(own);
        QVERIFY(squatted.isDir());
        QCOMPARE(squatted.ownerId(), 65534U);
        const QString abstract = InstanceSocketPath(QStringLiteral("velmora"), &refused);
        QCOMPARE(refused, own);
        QVERIFY2(abstract.startsWith(u'@'), qPrintable(abstract));
        QVERIFY(QDir(own).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).isEmpty());
        // The one instance is still one: the second start reaches the first.
        std::vector<std::string> received;
        InstanceServer server([&](const std::vector<std::string> &paths) { received = paths; });
        QVERIFY(server.Listen(abstract));
        QVERIFY(!InstanceServer([](const std::vector<std::string> &) {}).Listen(abstract));
        QCOMPARE(WhileAnswering([&] { return HandToOpenWindow(abstract, {"/a/b"}, 3000) ? 1 : 0; }), 1);
        QVERIFY(received == std::vector<std::string>{"/a/b"});
        // Nothing was put in the squatted folder.
        QVERIFY(QDir(own).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).isEmpty());
        qunsetenv("TMPDIR");
    }

    // The dialog asks the running instance how it is: the answer comes back
    // whole, nothing is handed over (the instance takes up nothing), and
    // where no instance listens there is no answer.
    void anInstanceIsAskedHowItIsWithoutAHandOver()
    {
        QTemporaryDir runtime;
        const QString path = runtime.path() + QStringLiteral("/asked.socket");
        int handedOver = 0;
        InstanceServer server([&](const std::vector<std::string> &) { ++handedOver; });
        QByteArray state = "watching";
        server.SetAnswer([&] { return state; });
        QVERIFY(server.Listen(path));
        std::optional<QByteArray> answer;
        QCOMPARE(WhileAnswering([&] {
            answer = AskOpenWindow(path, 3000);
            return answer ? 1 : 0;
        }), 1);
        QCOMPARE(*answer, QByteArray("watching"));
        state = "stopped";
        QCOMPARE(WhileAnswering([&] {
            answer = AskOpenWindow(path, 3000);
            return answer ? 1 : 0;
        }), 1);
        QCOMPARE(*answer, QByteArray("stopped"));
        QCOMPARE(handedOver, 0);
        QVERIFY(!AskOpenWindow(runtime.path() + QStringLiteral("/nobody.socket"), 500));
    }

    // A hand-over of 50,000 long paths (50 MB) ends in the one window, in
    // one piece, however long the window takes to read it.
    void aLongListIsHandedOverWhole()
    {
        QTemporaryDir runtime;
        const QString path = runtime.path() + QStringLiteral("/long.socket");
        std::vector<std::string> received;
        InstanceServer server([&](const std::vector<std::string> &paths) { received = paths; });
        QVERIFY(server.Listen(path));
        std::vector<std::string> paths;
        for (int i = 0; i < 50000; ++i)
            paths.push_back("/" + std::string(1000, 'p') + "/" + std::to_string(i));
        QCOMPARE(WhileAnswering([&] { return HandToOpenWindow(path, paths, 3000) ? 1 : 0; }, 60000), 1);
        QVERIFY(received == paths);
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

    // The command line is read once, by the program's own rules: after "--"
    // every argument is a path (Qt never reads one as its option), and an
    // option neither the program nor Qt has is an error, not an empty window.
    void theCommandLineIsReadOnceByOurRules()
    {
        const test::ProgramRun unknown = test::RunProgram(test::U16(VELMORA_PROGRAM), {u"-a\u00E9"});
        QCOMPARE(unknown.status, 2);
        QVERIFY2(unknown.err.find("-a") != std::string::npos, unknown.err.c_str());

        QTemporaryDir runtime;
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
        qputenv("QT_QPA_PLATFORM", "offscreen");
        std::vector<std::string> received;
        InstanceServer server([&](const std::vector<std::string> &paths) { received = paths; });
        QVERIFY(server.Listen(InstanceSocketPath()));
        QCOMPARE(StartAgain({u"--", u"-platform", u"foo"}), 0);
        const std::string here = QDir::currentPath().toStdString();
        QVERIFY(received == (std::vector<std::string>{here + "/-platform", here + "/foo"}));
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
