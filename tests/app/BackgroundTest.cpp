// velmora --background as a desktop session runs it: a real X server, a
// session bus, the real program and its watch, on real folders. With a
// tray host and a notification service (played by desktop_services) and
// without them.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

const QString kDecomposed = QStringLiteral("\u304b\u3099");  // か + combining dakuten
const QString kComposed = QStringLiteral("\u304c");          // が

bool Write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QString ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

class BackgroundTest : public QObject {
    Q_OBJECT

private:
    // Each test's own settings, journals and runtime folder (where the one
    // instance's socket is), so that it meets no other instance.
    std::unique_ptr<QTemporaryDir> home_;
    std::vector<std::unique_ptr<QProcess>> started_;

    QProcessEnvironment Environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home_->filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_STATE_HOME"), home_->filePath(QStringLiteral("state")));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home_->filePath(QStringLiteral("runtime")));
        environment.insert(QStringLiteral("LANGUAGE"), QStringLiteral("ja"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        return environment;
    }

    QProcess *Start(const QString &program, const QStringList &arguments)
    {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(Environment());
        process->start(program, arguments);
        QProcess *started = process.get();
        started_.push_back(std::move(process));
        return started;
    }

    // The desktop's services, ready once they say so.
    bool StartServices(const QString &log, const QStringList &which)
    {
        Start(QStringLiteral(VELMORA_DESKTOP_SERVICES), QStringList{log} + which);
        return QTest::qWaitFor([&] { return ReadAll(log).contains(QStringLiteral("ready")); }, 10000);
    }

    QString Folder(const QString &name) const
    {
        const QString path = home_->filePath(name);
        QDir().mkpath(path);
        return path;
    }

private slots:
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY") || qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
            QSKIP("needs an X server and a session bus (run under xvfb-run and dbus-run-session)");
    }

    void init()
    {
        home_ = std::make_unique<QTemporaryDir>();
        QVERIFY(home_->isValid());
        QVERIFY(QDir().mkpath(home_->filePath(QStringLiteral("runtime"))));
        QFile::setPermissions(home_->filePath(QStringLiteral("runtime")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    void cleanup()
    {
        for (auto it = started_.rbegin(); it != started_.rend(); ++it) {
            QProcess &process = **it;
            if (process.state() != QProcess::NotRunning) {
                process.terminate();
                if (!process.waitForFinished(5000))
                    process.kill();
                process.waitForFinished(2000);
            }
        }
        started_.clear();
        home_.reset();
    }

    void renamesWhatArrivesWithAnIconAndOneNotificationABatch()
    {
        const QString log = home_->filePath(QStringLiteral("services.log"));
        QVERIFY(StartServices(log, {QStringLiteral("--tray"), QStringLiteral("--notifications")}));
        const QString watched = Folder(QStringLiteral("Sync"));
        QProcess *background = Start(QStringLiteral(VELMORA_PROGRAM), {QStringLiteral("--background"), watched});
        // The icon is put in the tray.
        QVERIFY2(QTest::qWaitFor([&] { return ReadAll(log).contains(QStringLiteral("item ")); }, 15000),
                 qPrintable(ReadAll(log) + background->readAllStandardError()));

        // A decomposed name written into the folder is renamed, and one
        // notification tells the batch.
        QTest::qWait(1500);  // the watch has begun
        QVERIFY(Write(watched + u'/' + kDecomposed + QStringLiteral("1.txt"), "one"));
        QVERIFY(Write(watched + u'/' + kDecomposed + QStringLiteral("2.txt"), "two"));
        QVERIFY2(QTest::qWaitFor([&] { return QFile::exists(watched + u'/' + kComposed + QStringLiteral("2.txt")); }, 20000),
                 qPrintable(background->readAllStandardError()));
        QVERIFY(QFile::exists(watched + u'/' + kComposed + QStringLiteral("1.txt")));
        QCOMPARE(ReadAll(watched + u'/' + kComposed + QStringLiteral("1.txt")), QStringLiteral("one"));
        QVERIFY2(QTest::qWaitFor([&] { return ReadAll(log).contains(QStringLiteral("notify ")); }, 10000),
                 qPrintable(ReadAll(log)));
        QVERIFY2(ReadAll(log).contains(QStringLiteral("notify Velmora|2 件の名前を NFC にしました")), qPrintable(ReadAll(log)));

        // A second start makes no second instance: it hands its folder to
        // the first and ends, and the first watches that folder too.
        const QString more = Folder(QStringLiteral("Downloads"));
        QProcess *second = Start(QStringLiteral(VELMORA_PROGRAM), {QStringLiteral("--background"), more});
        QVERIFY(second->waitForFinished(15000));
        QCOMPARE(second->exitCode(), 0);
        QCOMPARE(background->state(), QProcess::Running);
        QTest::qWait(1500);
        QVERIFY(Write(more + u'/' + kDecomposed + QStringLiteral(".pdf"), "pdf"));
        QVERIFY2(QTest::qWaitFor([&] { return QFile::exists(more + u'/' + kComposed + QStringLiteral(".pdf")); }, 20000),
                 qPrintable(background->readAllStandardError()));
        QCOMPARE(ReadAll(log).count(QStringLiteral("item ")), 1);
    }

    void watchesWithoutATrayOrNotificationsAndSaysSoOnce()
    {
        const QString watched = Folder(QStringLiteral("Share"));
        QProcess *background = Start(QStringLiteral(VELMORA_PROGRAM), {QStringLiteral("--background"), watched});
        QString said;
        const auto saidSoFar = [&] {
            said += QString::fromUtf8(background->readAllStandardError());
            return said;
        };
        QVERIFY2(QTest::qWaitFor([&] { return saidSoFar().contains(QStringLiteral("通知領域がないため")); }, 15000),
                 qPrintable(said));
        QTest::qWait(1500);
        for (const QString &name : {QStringLiteral("a"), QStringLiteral("b")}) {
            QVERIFY(Write(watched + u'/' + name + kDecomposed, name.toUtf8()));
            QVERIFY2(QTest::qWaitFor([&] { return QFile::exists(watched + u'/' + name + kComposed); }, 20000),
                     qPrintable(saidSoFar()));
            // Each batch ends before the next name comes.
            QTest::qWait(2500);
        }
        saidSoFar();
        QCOMPARE(said.count(QStringLiteral("通知を出せないため")), 1);
        QCOMPARE(said.count(QStringLiteral("通知領域がないため")), 1);
        // Each rename is in the log.
        QVERIFY2(said.contains(QStringLiteral("a") + kDecomposed + QStringLiteral(" \u2192 ")), qPrintable(said));
        QCOMPARE(background->state(), QProcess::Running);
    }
};

QTEST_GUILESS_MAIN(BackgroundTest)
#include "BackgroundTest.moc"
