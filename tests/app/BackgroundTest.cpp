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

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kDecomposed = QStringLiteral("\u304b\u3099");  // か + combining dakuten
const QString kComposed = QStringLiteral("\u304c");          // が

bool Write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Files by their bytes: a name that is not UTF-8 has no QString.
bool MakeFile(const QByteArray &path, const QByteArray &bytes)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, bytes.constData(), static_cast<std::size_t>(bytes.size())) == bytes.size();
    return ::close(fd) == 0 && written;
}

bool Exists(const QByteArray &path)
{
    struct stat info {};
    return ::lstat(path.constData(), &info) == 0;
}

QString ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

// The watch's word that it watches, which the instance passes on to its log.
const QString kWatching = QStringLiteral("監視を始めました");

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
        return Start(program, arguments, Environment());
    }

    QProcess *Start(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment)
    {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(environment);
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
        // By its bytes: Qt's removal leaves the names that are not UTF-8.
        QProcess::execute(QStringLiteral("rm"), {QStringLiteral("-rf"), QStringLiteral("--"), home_->path()});
        home_.reset();
    }

    void renamesWhatArrivesWithAnIconAndOneNotificationABatch()
    {
        const QString log = home_->filePath(QStringLiteral("services.log"));
        QVERIFY(StartServices(log, {QStringLiteral("--tray"), QStringLiteral("--notifications")}));
        const QString watched = Folder(QStringLiteral("Sync"));
        QProcess *background = Start(QStringLiteral(VELMORA_PROGRAM), {QStringLiteral("--background"), watched});
        QString said;
        const auto saidSoFar = [&] {
            said += QString::fromUtf8(background->readAllStandardError());
            return said;
        };
        // The icon is put in the tray.
        QVERIFY2(QTest::qWaitFor([&] { return ReadAll(log).contains(QStringLiteral("item ")); }, 15000),
                 qPrintable(ReadAll(log) + saidSoFar()));

        // A decomposed name written into the folder, once the watch says it
        // watches (its line is in the instance's log), is renamed, and one
        // notification tells the batch.
        QVERIFY2(QTest::qWaitFor([&] { return saidSoFar().contains(kWatching); }, 20000), qPrintable(said));
        QVERIFY(Write(watched + u'/' + kDecomposed + QStringLiteral("1.txt"), "one"));
        QVERIFY(Write(watched + u'/' + kDecomposed + QStringLiteral("2.txt"), "two"));
        QVERIFY2(QTest::qWaitFor([&] { return QFile::exists(watched + u'/' + kComposed + QStringLiteral("2.txt")); }, 20000),
                 qPrintable(saidSoFar()));
        QVERIFY(QFile::exists(watched + u'/' + kComposed + QStringLiteral("1.txt")));
        QCOMPARE(ReadAll(watched + u'/' + kComposed + QStringLiteral("1.txt")), QStringLiteral("one"));
        QVERIFY2(QTest::qWaitFor([&] { return ReadAll(log).contains(QStringLiteral("notify ")); }, 10000),
                 qPrintable(ReadAll(log)));
        QVERIFY2(ReadAll(log).contains(QStringLiteral("notify Velmora|2 件の名前を NFC にしました")), qPrintable(ReadAll(log)));

        // A second start makes no second instance: it hands its folder to
        // the first and ends, and the first watches that folder too: its
        // watch, started again, says it watches once more.
        const QString more = Folder(QStringLiteral("Downloads"));
        QProcess *second = Start(QStringLiteral(VELMORA_PROGRAM), {QStringLiteral("--background"), more});
        QVERIFY(second->waitForFinished(15000));
        QCOMPARE(second->exitCode(), 0);
        QCOMPARE(background->state(), QProcess::Running);
        QVERIFY2(QTest::qWaitFor([&] { return saidSoFar().count(kWatching) >= 2; }, 20000), qPrintable(said));
        QVERIFY(Write(more + u'/' + kDecomposed + QStringLiteral(".pdf"), "pdf"));
        QVERIFY2(QTest::qWaitFor([&] { return QFile::exists(more + u'/' + kComposed + QStringLiteral(".pdf")); }, 20000),
                 qPrintable(saidSoFar()));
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
        QVERIFY2(QTest::qWaitFor([&] { return saidSoFar().contains(kWatching); }, 20000), qPrintable(said));
        // The first batch ends with the word that no notification can be
        // shown; the second, once its second of quiet has passed (the rule
        // under test), is not told of again.
        const QString noNotifications = QStringLiteral("通知を出せないため");
        QVERIFY(Write(watched + u'/' + QStringLiteral("a") + kDecomposed, "a"));
        QVERIFY2(QTest::qWaitFor([&] { return QFile::exists(watched + u'/' + QStringLiteral("a") + kComposed); }, 20000),
                 qPrintable(saidSoFar()));
        QVERIFY2(QTest::qWaitFor([&] { return saidSoFar().contains(noNotifications); }, 20000), qPrintable(said));
        QVERIFY(Write(watched + u'/' + QStringLiteral("b") + kDecomposed, "b"));
        QVERIFY2(QTest::qWaitFor([&] { return QFile::exists(watched + u'/' + QStringLiteral("b") + kComposed); }, 20000),
                 qPrintable(saidSoFar()));
        QTest::qWait(2500);
        saidSoFar();
        QCOMPARE(said.count(QStringLiteral("通知を出せないため")), 1);
        QCOMPARE(said.count(QStringLiteral("通知領域がないため")), 1);
        // Each rename is in the log.
        QVERIFY2(said.contains(QStringLiteral("a") + kDecomposed + QStringLiteral(" \u2192 ")), qPrintable(said));
        QCOMPARE(background->state(), QProcess::Running);
    }

    // A folder whose name is not UTF-8 is watched as itself: not the folder
    // whose name has U+FFFD in its place, nor the one without the byte.
    // The settings keep it exactly: a start with no folder watches it again.
    void aFolderNotInUtf8IsWatchedAsItselfAndKeptSo()
    {
        const QByteArray base = QFile::encodeName(home_->path());
        const QByteArray own = base + "/caf\xE9";
        const QByteArray replaced = base + "/caf\xEF\xBF\xBD";
        const QByteArray cut = base + "/caf";
        for (const QByteArray &folder : {own, replaced, cut}) {
            QCOMPARE(::mkdir(folder.constData(), 0700), 0);
            QVERIFY(MakeFile(folder + "/" + kDecomposed.toUtf8() + "1", "1"));
        }
        const auto renamed = [&](const QByteArray &folder, const char *number) {
            return Exists(folder + "/" + kComposed.toUtf8() + number);
        };
        const auto untouched = [&](const QByteArray &folder, const char *number) {
            return Exists(folder + "/" + kDecomposed.toUtf8() + number) && !renamed(folder, number);
        };
        // The folder's bytes on the command line, as a shell gives them.
        QProcess *background = Start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"),
                                                                 QStringLiteral("exec \"$0\" --background \"$1/caf$(printf '\\351')\""),
                                                                 QStringLiteral(VELMORA_PROGRAM), home_->path()});
        QVERIFY2(QTest::qWaitFor([&] { return renamed(own, "1"); }, 20000), qPrintable(background->readAllStandardError()));
        QVERIFY(untouched(replaced, "1"));
        QVERIFY(untouched(cut, "1"));
        background->terminate();
        QVERIFY(background->waitForFinished(10000));

        // Started again with no folder: the settings name the same folder.
        for (const QByteArray &folder : {own, replaced, cut})
            QVERIFY(MakeFile(folder + "/" + kDecomposed.toUtf8() + "2", "2"));
        background = Start(QStringLiteral(VELMORA_PROGRAM), {QStringLiteral("--background")});
        QVERIFY2(QTest::qWaitFor([&] { return renamed(own, "2"); }, 20000), qPrintable(background->readAllStandardError()));
        QVERIFY(untouched(replaced, "2"));
        QVERIFY(untouched(cut, "2"));
        QVERIFY(untouched(replaced, "1"));
        QVERIFY(untouched(cut, "1"));
    }

    // With no runtime folder, and the user's folder in the temporary
    // folder made first by another user (open to all), a second start still
    // finds the one instance and ends; the squatted folder is named once.
    void anotherUsersFolderInTheTemporaryFolderBreaksNoSingleInstance()
    {
        if (::geteuid() != 0)
            QSKIP("needs root to make the folder as another user (setpriv)");
        // The other user reaches the temporary folder, as in /tmp.
        QVERIFY(QFile::setPermissions(home_->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                         | QFileDevice::ExeOwner | QFileDevice::ExeOther));
        const QString temp = Folder(QStringLiteral("tmp"));
        QVERIFY(QFile::setPermissions(temp, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                | QFileDevice::ReadOther | QFileDevice::WriteOther
                                                | QFileDevice::ExeOther));
        const QString squatted = temp + QStringLiteral("/velmora-") + QString::number(::geteuid());
        QCOMPARE(QProcess::execute(QStringLiteral("setpriv"),
                                   {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                    QStringLiteral("--clear-groups"), QStringLiteral("mkdir"), QStringLiteral("-m"),
                                    QStringLiteral("0777"), squatted}),
                 0);
        QProcessEnvironment environment = Environment();
        environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        environment.insert(QStringLiteral("TMPDIR"), temp);
        const auto startWith = [&](const QStringList &arguments) {
            return Start(QStringLiteral(VELMORA_PROGRAM), arguments, environment);
        };
        const QString watched = Folder(QStringLiteral("Sync"));
        QVERIFY(Write(watched + u'/' + kDecomposed + QStringLiteral("1.txt"), "one"));
        QProcess *first = startWith({QStringLiteral("--background"), watched});
        QString said;
        const auto saidSoFar = [&] {
            said += QString::fromUtf8(first->readAllStandardError());
            return said;
        };
        // The first has begun watching once it renamed what was there.
        QVERIFY2(QTest::qWaitFor([&] { return QFile::exists(watched + u'/' + kComposed + QStringLiteral("1.txt")); }, 20000),
                 qPrintable(saidSoFar()));
        QVERIFY2(saidSoFar().contains(squatted + QStringLiteral(" はこのユーザーだけのフォルダーではないため使いません")),
                 qPrintable(said));
        const QString more = Folder(QStringLiteral("More"));
        QVERIFY(Write(more + u'/' + kDecomposed + QStringLiteral("2.txt"), "two"));
        QProcess *second = startWith({QStringLiteral("--background"), more});
        QVERIFY(second->waitForFinished(15000));
        QCOMPARE(second->exitCode(), 0);
        QCOMPARE(first->state(), QProcess::Running);
        // The first took the folder the second was given.
        QVERIFY2(QTest::qWaitFor([&] { return QFile::exists(more + u'/' + kComposed + QStringLiteral("2.txt")); }, 20000),
                 qPrintable(saidSoFar()));
        QVERIFY(QDir(squatted).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).isEmpty());
    }
};

QTEST_GUILESS_MAIN(BackgroundTest)
#include "BackgroundTest.moc"
