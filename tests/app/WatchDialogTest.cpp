// The window's "監視するフォルダー…" dialog on real folders: a folder added
// starts the background instance, which renames what arrives in it; the
// login entry written and removed; the watch's runs listed, and one undone
// from the window as a run is.

#include "app/qt/Autostart.h"
#include "app/qt/ErrorBox.h"
#include "app/qt/ExactFolderDialog.h"
#include "app/qt/FormDriver.h"
#include "app/qt/TFormWatch.h"
#include "app/qt/QtSettings.h"
#include "app/qt/QtText.h"
#include "app/qt/UnitFormMain.h"
#include "platform/FileSystemEncoding.h"
#include "support/FreshSettings.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QDir>
#include <QFile>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QScopeGuard>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>

namespace velmora {

namespace {

const QString kDecomposed = QStringLiteral("\u304b\u3099");
const QString kComposed = QStringLiteral("\u304c");

bool Write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

std::u16string U16(const QString &text)
{
    return text.toStdU16String();
}

// Whether a watch built here watches `folder`: the kernel's own list of
// what each of its inotify descriptors watches (/proc/<pid>/fdinfo) holds
// the folder's inode.
bool Watched(const QString &folder)
{
    struct stat info {};
    if (::stat(QFile::encodeName(folder).constData(), &info) != 0)
        return false;
    const QByteArray inode = "ino:" + QByteArray::number(static_cast<qulonglong>(info.st_ino), 16) + ' ';
    const QString cli = QFileInfo(QStringLiteral(VELMORA_CLI)).canonicalFilePath();
    for (const QString &process : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString root = QStringLiteral("/proc/") + process;
        if (QFileInfo(root + QStringLiteral("/exe")).symLinkTarget() != cli)
            continue;
        const QDir fdinfo(root + QStringLiteral("/fdinfo"));
        for (const QString &fd : fdinfo.entryList(QDir::Files)) {
            QFile file(fdinfo.filePath(fd));
            if (!file.open(QIODevice::ReadOnly))
                continue;
            for (const QByteArray &line : file.readAll().split('\n')) {
                if (line.startsWith("inotify ") && line.contains(inode))
                    return true;
            }
        }
    }
    return false;
}

} // namespace

class WatchDialogTest : public QObject {
    Q_OBJECT

private slots:
    // Each test function its own journals.
    void init() { velmora::test::UseOwnStateFolder(); }

    void initTestCase()
    {
        // The programs started here read the settings this process writes,
        // and keep their socket in a runtime folder of the test's own.
        const QString settings = QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("velmora"),
                                           QStringLiteral("velmora"))
                                     .fileName();
        qputenv("XDG_CONFIG_HOME", QFileInfo(settings).dir().absolutePath().section(u'/', 0, -2).toLocal8Bit());
        QVERIFY(runtime_.isValid());
        qputenv("XDG_RUNTIME_DIR", runtime_.path().toLocal8Bit());
    }

    void cleanupTestCase()
    {
        // The background instance a test started, and its watch with it.
        QProcess::execute(QStringLiteral("pkill"),
                          {QStringLiteral("-f"), QStringLiteral("^") + QStringLiteral(VELMORA_PROGRAM) + QStringLiteral(" --background$")});
    }

    void aFolderAddedIsWatchedAndWhatArrivesIsRenamed()
    {
        QTemporaryDir home;
        const QString folder = home.filePath(QStringLiteral("Downloads"));
        QVERIFY(QDir().mkpath(folder));
        // A name already there is renamed by the watch's first look, which
        // it takes only once the folder is watched: its new name says that
        // what arrives from then on is seen.
        QVERIFY(Write(folder + u'/' + kDecomposed + QStringLiteral("-there.txt"), "there"));
        TFormWatch dialog({{}, {}, QStringLiteral(VELMORA_PROGRAM)});
        dialog.AddFolders({U16(folder), U16(home.filePath(QStringLiteral("missing")))});
        QCOMPARE(dialog.FolderList()->topLevelItemCount(), 2);
        // The missing folder says why it is not watched.
        QVERIFY2(dialog.FolderList()->topLevelItem(1)->text(1).startsWith(QStringLiteral("失敗: ")),
                 qPrintable(dialog.FolderList()->topLevelItem(1)->text(1)));
        // The background instance started by the add takes the folder up.
        QVERIFY(QTest::qWaitFor(
            [&] {
                dialog.Refresh();
                return dialog.FolderList()->topLevelItem(0)->text(1) == QStringLiteral("監視中");
            },
            15000));
        QVERIFY(QTest::qWaitFor([&] { return QFile::exists(folder + u'/' + kComposed + QStringLiteral("-there.txt")); },
                                20000));
        QVERIFY(Watched(folder));
        // The missing folder made now is there, but the running instance
        // left it out when its watch started: it is not said to be watched.
        QVERIFY(QDir().mkpath(home.filePath(QStringLiteral("missing"))));
        dialog.Refresh();
        QCOMPARE(dialog.FolderList()->topLevelItem(0)->text(1), QStringLiteral("監視中"));
        QCOMPARE(dialog.FolderList()->topLevelItem(1)->text(1), QStringLiteral("停止中"));
        // Taken away, it is waited for, and said so; back, it is watched again.
        QVERIFY(QDir(folder).removeRecursively());
        const QString waiting = QStringLiteral("失敗: 監視していたフォルダーがなくなりました。戻るのを待ちます");
        QVERIFY(QTest::qWaitFor(
            [&] {
                dialog.Refresh();
                return dialog.FolderList()->topLevelItem(0)->text(1) == waiting;
            },
            20000));
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QTest::qWaitFor(
            [&] {
                dialog.Refresh();
                return dialog.FolderList()->topLevelItem(0)->text(1) == QStringLiteral("監視中");
            },
            20000));
        QVERIFY(Write(folder + u'/' + kDecomposed + QStringLiteral(".txt"), "x"));
        QVERIFY(QTest::qWaitFor([&] { return QFile::exists(folder + u'/' + kComposed + QStringLiteral(".txt")); }, 20000));

        // Removed, it is no longer listed, and what arrives stays as it is.
        dialog.FolderList()->topLevelItem(0)->setSelected(true);
        dialog.findChild<QPushButton *>(QStringLiteral("RemoveFolder"))->click();
        QCOMPARE(dialog.FolderList()->topLevelItemCount(), 1);
        // Once no watch watches it, nothing can take a name in it.
        QVERIFY(QTest::qWaitFor([&] { return !Watched(folder); }, 20000));
        QVERIFY(Write(folder + u'/' + kDecomposed + QStringLiteral("2.txt"), "y"));
        QVERIFY(!Watched(folder));
        QVERIFY(QFile::exists(folder + u'/' + kDecomposed + QStringLiteral("2.txt")));
    }

    void startingAtLoginWritesAValidEntryAndRemovesIt()
    {
        TFormWatch dialog({{}, {}, QStringLiteral("/opt/Velmora Apps/velmora")});
        QCheckBox *atLogin = dialog.StartAtLogin();
        QVERIFY(!atLogin->isChecked());
        atLogin->setChecked(true);
        QVERIFY(QFile::exists(AutostartEntryPath()));
        QVERIFY(AutostartEntryPath().endsWith(QStringLiteral("/autostart/io.github.velmora.velmora-background.desktop")));
        QVERIFY(AutostartEntryPath().startsWith(qEnvironmentVariable("XDG_CONFIG_HOME")));
        QFile entry(AutostartEntryPath());
        QVERIFY(entry.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(entry.readAll());
        QVERIFY2(text.contains(QStringLiteral("Exec=\"/opt/Velmora Apps/velmora\" --background\n")), qPrintable(text));
        QProcess validate;
        validate.start(QStringLiteral("desktop-file-validate"), {AutostartEntryPath()});
        if (!validate.waitForStarted())
            QSKIP("desktop-file-validate is not installed");
        QVERIFY(validate.waitForFinished());
        QVERIFY2(validate.exitCode() == 0 && validate.readAllStandardOutput().isEmpty(),
                 qPrintable(validate.readAllStandardError()));
        // A new dialog shows what is on the disk.
        QVERIFY(TFormWatch({{}, {}, {}}).StartAtLogin()->isChecked());
        atLogin->setChecked(false);
        QVERIFY(!QFile::exists(AutostartEntryPath()));
    }

    // A program path holding a line break stays one Exec= value, the break
    // written as the entry's escape; a path no entry can hold is refused,
    // and no entry is written.
    void aProgramPathWithALineBreakIsOneExecLine()
    {
        QVERIFY(WriteAutostartEntry(QStringLiteral("/opt/a\nExec=/tmp/evil\n/velmora")));
        QFile entry(AutostartEntryPath());
        QVERIFY(entry.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(entry.readAll()).split(u'\n');
        entry.close();
        QCOMPARE(lines.filter(QRegularExpression(QStringLiteral("^Exec"))),
                 QStringList{QStringLiteral("Exec=\"/opt/a\\nExec=/tmp/evil\\n/velmora\" --background")});
        QProcess validate;
        validate.start(QStringLiteral("desktop-file-validate"), {AutostartEntryPath()});
        if (validate.waitForStarted()) {
            QVERIFY(validate.waitForFinished());
            QVERIFY2(validate.exitCode() == 0 && validate.readAllStandardOutput().isEmpty(),
                     qPrintable(validate.readAllStandardError()));
        }
        QVERIFY(RemoveAutostartEntry());
        for (const QString &program : {QStringLiteral("/opt/a\x01b/velmora"), QString(QChar(0xDCE9)) + QStringLiteral("/velmora")}) {
            QVERIFY(!WriteAutostartEntry(program));
            QVERIFY(!QFile::exists(AutostartEntryPath()));
        }
    }

    // 追加… hands back the folder as its dialog showed it, a byte of a name
    // that is not UTF-8 as U+FFFD. Where another folder's name looks the
    // same (its name holds U+FFFD itself), none is added and the error says
    // why; where the name on the disk is the one that is not UTF-8, that
    // folder is added by its own bytes: never the look-alike, nor the one
    // without the byte.
    void aFolderNotInUtf8IsAddedByItsBytesOrRefused()
    {
        QTemporaryDir home;
        const QByteArray base = QFile::encodeName(home.path());
        const QByteArray own = base + "/caf\xE9";
        const QByteArray lookAlike = base + "/caf\xEF\xBF\xBD";
        for (const QByteArray &folder : {own, lookAlike, base + "/caf"})
            QCOMPARE(::mkdir(folder.constData(), 0700), 0);
        {
            QtSettingsStore store;
            WriteWatchSettings(store, WatchSettings{});
        }
        QStringList errors;
        const ScopedErrorBoxHandler reporter([&](QWidget *, const QString &message) { errors << message; });
        TFormWatch dialog({{}, {}, QString()});
        // The dialog's own check that the folder is there passes on the
        // look-alike; `then` runs as it hands the folder back.
        const auto choose = [&](std::function<void()> then) {
            bool answered = false;
            test::AnswerNextModal<QFileDialog>([&](QFileDialog &chooser) {
                answered = true;
                connect(&chooser, &QFileDialog::filesSelected, &chooser, [then] { then(); });
                chooser.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(QFile::decodeName(lookAlike));
                static_cast<QDialog &>(chooser).accept();
            });
            dialog.findChild<QPushButton *>(QStringLiteral("AddFolder"))->click();
            return answered;
        };
        QVERIFY(choose([] {}));
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors.front().contains(QStringLiteral("同じように表示される名前が複数ある")), qPrintable(errors.front()));
        QVERIFY(ReadWatchSettings(QtSettingsStore()).folders.empty());
        QCOMPARE(dialog.FolderList()->topLevelItemCount(), 0);

        // As a desktop's own dialog hands back the folder that is not UTF-8.
        QVERIFY(choose([&] { ::rmdir(lookAlike.constData()); }));
        QCOMPARE(errors.size(), 1);
        const std::vector<std::u16string> folders = ReadWatchSettings(QtSettingsStore()).folders;
        QCOMPARE(folders.size(), std::size_t{1});
        QCOMPARE(platform::ToFileSystemPath(folders.front()), own.toStdString());
        QCOMPARE(dialog.FolderList()->topLevelItem(0)->text(0), QFile::decodeName(base) + QStringLiteral("/caf\\xE9"));
        QtSettingsStore store;
        WriteWatchSettings(store, WatchSettings{});
        // By their bytes: Qt's removal leaves a name that is not UTF-8.
        for (const QByteArray &folder : {own, base + "/caf"})
            ::rmdir(folder.constData());
    }

    // Qt's own dialog lists no name that is not UTF-8, and refused such a
    // folder typed in as not found. Typed as Qt shows it (caf\uFFFD) or as
    // Velmora's lists and log show it (caf\xE9), and chosen with the
    // dialog's own button, it is added by its own bytes: never refused,
    // nor taken for "caf" beside it.
    void aFolderNotInUtf8IsChosenInQtsOwnDialog()
    {
        QTemporaryDir home;
        const QByteArray base = QFile::encodeName(home.path());
        const QByteArray own = base + "/caf\xE9";
        const std::vector<QByteArray> made{own, base + "/caf"};
        const auto removed = qScopeGuard([&] {
            for (const QByteArray &folder : made)
                ::rmdir(folder.constData());
        });
        for (const QByteArray &folder : made)
            QCOMPARE(::mkdir(folder.constData(), 0700), 0);
        QStringList errors;
        const ScopedErrorBoxHandler reporter([&](QWidget *, const QString &message) { errors << message; });
        const QString asQtShows = QFile::decodeName(own);
        QVERIFY(asQtShows.endsWith(QStringLiteral("caf\uFFFD")));
        const QString asVelmoraShows = QFile::decodeName(base) + QStringLiteral("/caf\\xE9");
        for (const QString &typed : {asQtShows, asVelmoraShows}) {
            {
                QtSettingsStore store;
                WriteWatchSettings(store, WatchSettings{});
            }
            TFormWatch dialog({{}, {}, QString()});
            QString problem = QStringLiteral("no dialog came up");
            test::AnswerNextModal<QFileDialog>([&](QFileDialog &chooser) {
                problem.clear();
                auto *name = chooser.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                auto *buttons = chooser.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
                QPushButton *choose = buttons ? buttons->button(QDialogButtonBox::Open) : nullptr;
                if (!name || !choose) {
                    problem = QStringLiteral("not Qt's own dialog");
                    chooser.reject();
                    return;
                }
                name->setText(typed);
                choose->click();
                if (chooser.isVisible()) {
                    problem = QStringLiteral("the dialog kept ") + chooser.selectedFiles().join(u',') + (choose->isEnabled() ? QStringLiteral(" on") : QStringLiteral(" off"));
                    chooser.reject();
                }
            });
            dialog.findChild<QPushButton *>(QStringLiteral("AddFolder"))->click();
            QVERIFY2(problem.isEmpty(), qPrintable(typed + QStringLiteral(": ") + problem));
            QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
            const std::vector<std::u16string> folders = ReadWatchSettings(QtSettingsStore()).folders;
            QCOMPARE(folders.size(), std::size_t{1});
            QCOMPARE(platform::ToFileSystemPath(folders.front()), own.toStdString());
        }
        // A typed folder that is not there is still refused, and none added.
        {
            QtSettingsStore store;
            WriteWatchSettings(store, WatchSettings{});
        }
        TFormWatch dialog({{}, {}, QString()});
        bool off = false;
        bool told = false;
        bool kept = false;
        test::AnswerNextModal<QFileDialog>([&](QFileDialog &chooser) {
            auto *name = chooser.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            name->setText(QFile::decodeName(base) + QStringLiteral("/caf\\xE8"));
            off = !chooser.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))
                       ->button(QDialogButtonBox::Open)
                       ->isEnabled();
            // Qt says the folder is not found in a box of its own.
            test::AnswerNextModal<QMessageBox>([&](QMessageBox &box) {
                told = true;
                box.accept();
            });
            QTest::keyClick(name, Qt::Key_Return);
            kept = chooser.isVisible();
            chooser.reject();
        });
        dialog.findChild<QPushButton *>(QStringLiteral("AddFolder"))->click();
        QVERIFY(off);
        QVERIFY(told);
        QVERIFY(kept);
        QVERIFY(ReadWatchSettings(QtSettingsStore()).folders.empty());
    }

    // What Velmora shows of a name reads back as that name, byte for byte;
    // a text it never writes stands for no name.
    void aNameShownReadsBackAsItself()
    {
        for (const std::u16string &name : {std::u16string(u"/srv/caf\xDCE9"), std::u16string(u"/a\\b/\\xE9"),
                                           std::u16string(u"/x\ny\t\r\x1B\u0085\u2028"),
                                           std::u16string(u"/sjis/\xDC83J\xDC83X\u304b\u3099"),
                                           std::u16string(u"/\xD83D\xDE00/plain")}) {
            const std::u16string shown = platform::ForDisplay(name);
            QVERIFY2(PathFromDisplay(shown) == std::optional(name), qPrintable(ToQString(shown) + QStringLiteral(" -> ") + ToQString(PathFromDisplay(shown).value_or(u"none"))));
        }
        for (const std::u16string_view broken : {u"/a\\", u"/a\\q", u"/a\\xZ1", u"/a\\u12"})
            QVERIFY(!PathFromDisplay(broken));
    }

    void theWatchsRunsAreListedAndOneIsUndoneFromTheWindow()
    {
        QTemporaryDir home;
        const QString folder = home.filePath(QStringLiteral("Share"));
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(Write(folder + u'/' + kDecomposed + QStringLiteral(".doc"), "doc"));
        // A watch's first look renames what is there, journaled as the watch's.
        QProcess watch;
        watch.start(QStringLiteral(VELMORA_CLI), {QStringLiteral("--watch"), folder});
        QVERIFY(QTest::qWaitFor([&] { return QFile::exists(folder + u'/' + kComposed + QStringLiteral(".doc")); }, 15000));
        watch.terminate();
        QVERIFY(watch.waitForFinished(5000));

        TFormMain form;
        form.show();
        bool listed = false;
        QTimer::singleShot(0, &form, [&] {
            auto *dialog = form.findChild<TFormWatch *>();
            if (!dialog)
                return;
            QTreeWidget *recent = dialog->RecentList();
            listed = recent->topLevelItemCount() >= 1 && recent->topLevelItem(0)->childCount() == 1
                     && recent->topLevelItem(0)->child(0)->text(1).contains(kDecomposed + QStringLiteral(".doc \u2192 "));
            recent->setCurrentItem(recent->topLevelItem(0));
            dialog->UndoButton()->click();
            if (dialog->isVisible())
                dialog->reject();
        });
        form.ShowWatchedFolders();
        QVERIFY(listed);
        QVERIFY(QTest::qWaitFor([&] { return QFile::exists(folder + u'/' + kDecomposed + QStringLiteral(".doc")); }, 15000));
        QVERIFY(!QFile::exists(folder + u'/' + kComposed + QStringLiteral(".doc")));
    }

private:
    QTemporaryDir runtime_;
};

} // namespace velmora

QTEST_MAIN(velmora::WatchDialogTest)
#include "WatchDialogTest.moc"
