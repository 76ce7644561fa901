// The background instance in this process, with a stand-in for its engine:
// what its slots do when a handler throws, and its icon's menu as the
// settings change under it.

#include "app/common/WatchedFolders.h"
#include "app/qt/BackgroundCompanion.h"
#include "app/qt/ErrorBox.h"
#include "app/qt/QtSettings.h"
#include "platform/Exceptions.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <stdexcept>

namespace velmora {

class CompanionTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;

    // An engine that says one line on standard error and ends with its list.
    QString Engine()
    {
        const QString path = dir_.filePath(QStringLiteral("engine.sh"));
        QFile script(path);
        if (!script.open(QIODevice::WriteOnly)
            || script.write("#!/bin/sh\necho 'the engine speaks' >&2\nexec cat >/dev/null\n") < 0)
            return {};
        script.close();
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return path;
    }

    // An engine that takes its time to stop: once asked (SIGTERM) it says
    // so and ends only when the test lets it, by itself, leaving a mark.
    QString StubbornEngine()
    {
        const QString path = dir_.filePath(QStringLiteral("stubborn.sh"));
        QFile script(path);
        if (!script.open(QIODevice::WriteOnly)
            || script.write("#!/bin/sh\n"
                            "trap 'touch \"$0.seen\"; while [ ! -e \"$0.release\" ]; do sleep 0.05; done; "
                            "touch \"$0.ended\"; exit 0' TERM\n"
                            "cat >/dev/null\n"
                            "touch \"$0.ready\"\n"
                            "while :; do sleep 1 & wait $!; done\n")
                   < 0)
            return {};
        script.close();
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return path;
    }

    void Watch(bool paused)
    {
        QtSettingsStore store;
        WatchSettings settings;
        settings.folders = {dir_.path().toStdU16String()};
        settings.paused = paused;
        WriteWatchSettings(store, settings);
    }

private slots:
    // An error thrown in what the engine's output sets off goes to the
    // error reporter, not into Qt's event loop, and the companion goes on.
    void aThrowInASlotReachesTheErrorReporter()
    {
        QVERIFY(dir_.isValid());
        Watch(false);
        QStringList reported;
        const ScopedErrorBoxHandler reporter(
            [&](QWidget *, const QString &message) { reported << message; });
        BackgroundCompanion companion(Engine(), QString());
        QStringList logged;
        connect(&companion, &BackgroundCompanion::Logged, this, [&](const QString &line) {
            logged << line;
            if (line == QStringLiteral("the engine speaks"))
                throw std::runtime_error("thrown while the line was told");
        });
        companion.Start();
        QVERIFY2(QTest::qWaitFor([&] { return !reported.isEmpty(); }, 20000), qPrintable(logged.join(u'\n')));
        QCOMPARE(reported, QStringList{QStringLiteral("thrown while the line was told")});
        QCOMPARE(logged.count(QStringLiteral("the engine speaks")), 1);
        // The engine's end is still taken up: the companion lives on.
        QVERIFY(QTest::qWaitFor([&] { return !companion.Watching(); }, 20000));
    }

    // The settings file is UTF-8: a folder whose name is not UTF-8 (its
    // bytes carried as lone surrogates) is kept by its code units and read
    // back exactly, beside folders kept as plain text.
    void theSettingsKeepAFolderNotInUtf8Exactly()
    {
        WatchSettings settings;
        settings.folders = {u"/srv/caf\xDCE9", u"/srv/caf", u"/srv/caf\xFFFD", u"/srv/\xD800x", u"/srv/Café"};
        {
            QtSettingsStore store;
            WriteWatchSettings(store, settings);
        }
        QCOMPARE(ReadWatchSettings(QtSettingsStore()), settings);
    }

    // A pause asks the watch to stop and returns: the event loop goes on
    // while the watch finishes, and the watch, given its time, ends by
    // itself (never killed); only then is the companion not watching.
    void aPauseDoesNotWaitForTheWatchOnTheEventLoop()
    {
        QVERIFY(dir_.isValid());
        Watch(false);
        const QString engine = StubbornEngine();
        BackgroundCompanion companion(engine, QString());
        companion.Start();
        QVERIFY(companion.Watching());
        QVERIFY(QTest::qWaitFor([&] { return QFile::exists(engine + QStringLiteral(".ready")); }, 20000));
        Watch(true);
        companion.Reload();
        QVERIFY(QTest::qWaitFor([&] { return QFile::exists(engine + QStringLiteral(".seen")); }, 20000));
        QVERIFY(companion.Watching());
        // The dialog is told each folder is paused, while the watch finishes.
        const std::optional<FolderStates> said = ReadStatesAnswer(FromUtf16Bytes(companion.StateAnswer()));
        QVERIFY(said && !said->empty());
        for (const auto &[folder, state] : *said)
            QVERIFY(state.state == WatchState::Paused);
        QFile release(engine + QStringLiteral(".release"));
        QVERIFY(release.open(QIODevice::WriteOnly));
        release.close();
        QVERIFY(QTest::qWaitFor([&] { return !companion.Watching(); }, 20000));
        QVERIFY(QFile::exists(engine + QStringLiteral(".ended")));
    }

    // The menu is brought up to date in place: the pause item chosen is the
    // same item after it has paused the watch, and no submenu piles up.
    void theMenuIsUpdatedInPlace()
    {
        QVERIFY(dir_.isValid());
        Watch(false);
        BackgroundCompanion companion(Engine(), QString());
        companion.Start();
        QMenu *menu = companion.Menu();
        const QPointer<QAction> pause = menu->findChild<QAction *>(QStringLiteral("PauseWatch"));
        QVERIFY(pause);
        QCOMPARE(pause->text(), QStringLiteral("一時停止"));
        for (int i = 0; i < 4; ++i) {
            pause->trigger();
            QVERIFY(pause);
            QCOMPARE(pause->text(), i % 2 == 0 ? QStringLiteral("再開") : QStringLiteral("一時停止"));
            QCOMPARE(ReadWatchSettings(QtSettingsStore()).paused, i % 2 == 0);
        }
        QCOMPARE(menu->findChildren<QMenu *>().size(), 1);
        const QMenu *folders = menu->findChild<QMenu *>(QStringLiteral("WatchedFoldersMenu"));
        QVERIFY(folders);
        // The folder's line, the separator and the dialog's item.
        QCOMPARE(folders->actions().size(), 3);
        QVERIFY(folders->actions().front()->text().startsWith(dir_.path()));
    }
};

} // namespace velmora

QTEST_MAIN(velmora::CompanionTest)
#include "CompanionTest.moc"
