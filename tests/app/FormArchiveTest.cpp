// Zip archives dropped on the real window: listed in the archives' window
// beside their right names, repaired in place, and taken back, on real
// files in a temp folder, waited for by what the windows signal.

#include "app/qt/FormDriver.h"
#include "app/qt/TFormArchive.h"
#include "archive/ZipArchive.h"
#include "support/FreshSettings.h"
#include "support/Program.h"
#include "support/QtFiles.h"
#include "support/ZipBuilder.h"
#include "support/ZipSamples.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace velmora;
using namespace velmora::test;
using namespace velmora::test::qt;

namespace {


// The archive has four entries, and the tests count on their order: row 0 is the folder, row 1 the
// file with the decomposed name, rows 2 and 3 the __MACOSX folder and the fork inside it. Changing
// this list changes the row numbers, the count of 3 names to put right and the 12 rows of three
// archives.
QByteArray FinderZip()
{
    // A Unix mode sits in the upper 16 bits of a zip entry's external attributes, hence the shift:
    // 040755 is a directory with rwxr-xr-x.
    const std::string bytes = BuildZip({
                                           {.name = kShiryo + "/", .data = {}, .externalAttributes = 040755U << 16},
                                           {.name = kShiryo + "/" + kDecomposedGa + ".txt", .data = "contents"},
                                           {.name = "__MACOSX/", .data = {}},
                                           {.name = "__MACOSX/._" + kDecomposedGa + ".txt", .data = "fork"},
                                       })
                                  .bytes;
    // The size is passed because a zip holds zero bytes, at which a plain C string would end.
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// What the user sees in one cell: the display text, not the data behind it. The value of
// ArchiveColumn is used directly as the model's column number, so the enum must keep the order of
// the grid.
QString ArchiveCell(const QWidget &form, int row, ArchiveColumn column)
{
    const QAbstractItemModel *model = Child<QTableView>(form, "GridArchive")->model();
    return model->data(model->index(row, static_cast<int>(column)), Qt::DisplayRole).toString();
}

// The archives' window the main window opened, once its work is done.
TFormArchive *ArchivesListed(TFormMain &form)
{
    // Found by its object name among the main window's children; null when the main window has not
    // opened it.
    auto *archives = form.findChild<TFormArchive *>(QStringLiteral("FormArchive"));
    if (!archives)
        return nullptr;
    // The spy is connected before Working() is asked, so that an end of the work after the
    // question is not missed. When nothing is running there is no signal to wait for, and the
    // window is returned at once.
    QSignalSpy done(archives, &TFormArchive::WorkDone);
    if (archives->Session().Working() && !done.wait(30000))
        return nullptr;
    return archives;
}

// Presses a button that starts work and waits for that work to end. False when the button is
// missing or disabled, or when no WorkDone comes within 30 seconds. The spy exists before the
// click because work may end inside click(); wait() alone would then look for a second signal.
bool Click(TFormArchive &archives, const char *button)
{
    QSignalSpy done(&archives, &TFormArchive::WorkDone);
    auto *pushed = Child<QPushButton>(archives, button);
    if (!pushed || !pushed->isEnabled())
        return false;
    pushed->click();
    return done.count() == 1 || done.wait(30000);
}

// The names of the archive on the disk, read by another program.
QStringList FlaggedNames(const QString &path)
{
    // testzip() reads every entry and gives None when all checksums hold, so a damaged archive
    // ends the script with an error. Each name is then printed after "F " when bit 0x800, the zip
    // format's mark for a UTF-8 name, is set, and after "- " when it is not.
    const ProgramRun check = RunProgram(
        u"/usr/bin/python3",
        {u"-c", u"import sys, zipfile\nz = zipfile.ZipFile(sys.argv[1])\nassert z.testzip() is None\n"
                u"print('\\n'.join(('F ' if i.flag_bits & 0x800 else '- ') + i.filename for i in z.infolist()))",
         path.toStdU16String()});
    // The error text is returned as the only "name", so the failing check shows what Python said.
    if (check.status != 0)
        return {QString::fromStdString(check.err)};
    // The empty part after print's last newline is dropped; otherwise exact comparisons of the
    // list would see one name too many.
    return QString::fromStdString(check.out).split(u'\n', Qt::SkipEmptyParts);
}

} // namespace

// Each test builds a real zip in its own folder, hands it to the windows as a drop, and checks
// both what the windows show and what is on the disk. The work goes on after the drop or click
// returns, so a test must wait for WorkDone, HistoryRead or RenameRunCompleted before it looks at
// the result.
class FormArchiveTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function. The main window's undo takes back the newest
    // run in the journals, so a run left by an earlier test could otherwise be the one undone.
    void init() { velmora::test::UseOwnStateFolder(); }

    void aDroppedZipIsListedRepairedAndTakenBackByTheWindowsUndo();
    void theArchivesOwnUndoAndTheFinderExtrasLeftOut();
    void theEncodingChosenReadsTheNamesAgain();
    void extractedWithTheRightNamesAndTakenBackByTheWindowsUndo();
    void aStopNamesEachArchiveNotReachedAndLeavesItUntouched();
};

// The whole way through the main window: drop, listing, repair, and the main window's own undo.
// The repair is checked through Python, so that a mistake shared by Velmora's reader and writer
// would not hide itself.
void FormArchiveTest::aDroppedZipIsListedRepairedAndTakenBackByTheWindowsUndo()
{
    if (!std::filesystem::exists("/usr/bin/python3"))
        QSKIP("python3 is not installed: the archive cannot be checked by another program");
    // Declared before the windows and so destroyed after them: the folder is still there while
    // they close.
    RawTemporaryDir dir;
    const QByteArray original = FinderZip();
    const QString path = MakeFile(dir, QStringLiteral("見積.zip"), original);
    TFormMain form;
    form.show();
    std::unique_ptr<QMimeData> data(FileUrls({path}));
    // An accepted drop only means that the files were taken; ArchivesListed below waits for the
    // entries.
    QVERIFY(Drop(form, *data).dropAccepted);
    // The archive's own name on the window's list, its entries in the archives' window.
    QCOMPARE(Rows(form), 1);
    TFormArchive *archives = ArchivesListed(form);
    QVERIFY(archives);
    QVERIFY(archives->isVisible());
    QCOMPARE(Child<QTableView>(*archives, "GridArchive")->model()->rowCount(), 4);
    // The name as stored, still decomposed; the next cell shows it composed into one character.
    // The folder part of the path has its own column, after the archive's name.
    QCOMPARE(ArchiveCell(*archives, 1, ArchiveColumn::Name), QString::fromUtf8(kDecomposedGa + ".txt"));
    QCOMPARE(ArchiveCell(*archives, 1, ArchiveColumn::NewName), QStringLiteral("が.txt"));
    QCOMPARE(ArchiveCell(*archives, 1, ArchiveColumn::Folder), QStringLiteral("見積.zip › 資料/"));
    QCOMPARE(ArchiveCell(*archives, 1, ArchiveColumn::Mark), QStringLiteral("✔"));
    // Three of the four: __MACOSX/ is plain ASCII and reads the same either way, and it is still
    // unflagged after the repair below. The fork's name counts, since the Finder extras are not
    // left out here.
    QVERIFY2(Child<QLabel>(*archives, "LabelArchiveStatus")->text().startsWith(QStringLiteral("ZIP ファイル 1 個: 直す名前 3 件")),
             qPrintable(Child<QLabel>(*archives, "LabelArchiveStatus")->text()));
    QCOMPARE(Child<QPushButton>(*archives, "ButtonRepairArchive")->text(), QStringLiteral("実行"));

    // Made before the repair, because the journals may be read again while Click is still waiting.
    QSignalSpy historyRead(&form, &TFormMain::HistoryRead);
    QVERIFY(Click(*archives, "ButtonRepairArchive"));
    QVERIFY2(Child<QPlainTextEdit>(*archives, "MemoArchiveLog")->toPlainText().contains(QStringLiteral("3 件の名前を直しました")),
             qPrintable(Child<QPlainTextEdit>(*archives, "MemoArchiveLog")->toPlainText()));
    const QStringList names = FlaggedNames(path);
    QVERIFY2(names.contains(QStringLiteral("F 資料/が.txt")), qPrintable(names.join(u'|')));
    QVERIFY2(names.contains(QStringLiteral("F 資料/")), qPrintable(names.join(u'|')));
    QVERIFY2(names.contains(QStringLiteral("- __MACOSX/")), qPrintable(names.join(u'|')));
    // With every name now right there is nothing left to repair, so the button is off.
    QVERIFY(!Child<QPushButton>(*archives, "ButtonRepairArchive")->isEnabled());

    // The window's 元に戻す takes back the newest run: this repair.
    // Once the journals are read after it (a read begun before may end first).
    QAction *undo = Child<QAction>(form, "ActionUndo");
    for (int reads = 0; !undo->isEnabled() && reads < 5; ++reads)
        QVERIFY(historyRead.wait(30000));
    QVERIFY(undo->isEnabled());
    // Connected before the trigger, for the same reason as in Click: the run may end inside it.
    QSignalSpy undone(&form, &TFormMain::RenameRunCompleted);
    undo->trigger();
    QVERIFY(undone.count() == 1 || undone.wait(30000));
    // The undo must give back the archive byte for byte, not merely one with the old names.
    QCOMPARE(Content(dir, QStringLiteral("見積.zip")), original);
    QCOMPARE(Names(dir), QStringList{QStringLiteral("見積.zip")});
}

// The archives' window used by itself: opened empty from the menu, given the archive by a drop,
// and undone with its own button instead of the main window's.
void FormArchiveTest::theArchivesOwnUndoAndTheFinderExtrasLeftOut()
{
    if (!std::filesystem::exists("/usr/bin/python3"))
        QSKIP("python3 is not installed: the archive cannot be checked by another program");
    RawTemporaryDir dir;
    const QByteArray original = FinderZip();
    const QString path = MakeFile(dir, QStringLiteral("finder.zip"), original);
    TFormMain form;
    form.show();
    Child<QAction>(form, "ActionArchives")->trigger();
    TFormArchive *archives = ArchivesListed(form);
    QVERIFY(archives);
    QVERIFY(archives->isVisible());
    // Opened there (what its 開く… hands over), as a drop on it would.
    std::unique_ptr<QMimeData> data(FileUrls({path}));
    // The window is already open and idle, so this spy, made before the drop, is what tells that
    // the listing has ended.
    QSignalSpy listed(archives, &TFormArchive::WorkDone);
    QVERIFY(Drop(*archives, *data).dropAccepted);
    QVERIFY(listed.count() == 1 || listed.wait(30000));
    QCOMPARE(Child<QTableView>(*archives, "GridArchive")->model()->rowCount(), 4);

    // Ticking the box marks the rows at once, with no work to wait for; the file changes only with
    // the repair.
    Child<QCheckBox>(*archives, "CheckDropMacMetadata")->setChecked(true);
    QCOMPARE(ArchiveCell(*archives, 3, ArchiveColumn::Mark), QStringLiteral("除"));
    QVERIFY(Click(*archives, "ButtonRepairArchive"));
    // The whole list is compared, so this also proves that both __MACOSX entries are gone and the
    // order is kept: four entries become two, in the file and in the grid.
    QCOMPARE(FlaggedNames(path), (QStringList{QStringLiteral("F 資料/"), QStringLiteral("F 資料/が.txt")}));
    QCOMPARE(Child<QTableView>(*archives, "GridArchive")->model()->rowCount(), 2);

    QVERIFY(Click(*archives, "ButtonUndoArchive"));
    QCOMPARE(Content(dir, QStringLiteral("finder.zip")), original);
    QCOMPARE(Child<QTableView>(*archives, "GridArchive")->model()->rowCount(), 4);
    // One repair was made and one taken back, so nothing remains to undo.
    QVERIFY(!Child<QPushButton>(*archives, "ButtonUndoArchive")->isEnabled());
}

// Choosing an encoding decodes the names already listed again, without a new drop. Nothing is
// written here, so Python is not needed.
void FormArchiveTest::theEncodingChosenReadsTheNamesAgain()
{
    RawTemporaryDir dir;
    const std::string bytes = BuildZip({
                                           {.name = kMitsumoriCp932 + "/" + kShiryoCp932 + ".txt", .data = "estimate",
                                            .madeBy = 0x0014, .externalAttributes = 0x20},
                                       })
                                  .bytes;
    const QString path = MakeFile(dir, QStringLiteral("windows.zip"), QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    TFormMain form;
    form.show();
    std::unique_ptr<QMimeData> data(FileUrls({path}));
    QVERIFY(Drop(form, *data).dropAccepted);
    TFormArchive *archives = ArchivesListed(form);
    QVERIFY(archives);
    // The stored name is shown as its bytes, since they are not UTF-8: in Shift_JIS 8E 91 is 資 and
    // 97 BF is 料, which gives the new name in the next column.
    QCOMPARE(ArchiveCell(*archives, 0, ArchiveColumn::Name), QStringLiteral("\\x8E\\x91\\x97\\xBF.txt"));
    QCOMPARE(ArchiveCell(*archives, 0, ArchiveColumn::NewName), QStringLiteral("資料.txt"));
    QCOMPARE(ArchiveCell(*archives, 0, ArchiveColumn::Folder), QStringLiteral("windows.zip › 見積/"));
    QVERIFY2(Child<QLabel>(*archives, "LabelArchiveStatus")->text().contains(QStringLiteral("windows.zip の名前は Shift_JIS")),
             qPrintable(Child<QLabel>(*archives, "LabelArchiveStatus")->text()));

    auto *encoding = Child<QComboBox>(*archives, "ComboArchiveEncoding");
    QCOMPARE(encoding->currentIndex(), 0);
    const int eucJp = encoding->findText(QStringLiteral("EUC-JP"), Qt::MatchStartsWith);
    // findText gives -1 when nothing matches, and index 0 is the choice already in force; either
    // would make the change below prove nothing.
    QVERIFY(eucJp > 0);
    encoding->setCurrentIndex(eucJp);
    // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so
    // the test emits it itself.
    emit encoding->activated(eucJp);
    QVERIFY(ArchiveCell(*archives, 0, ArchiveColumn::NewName) != QStringLiteral("資料.txt"));
    // Back at the first choice the name is as before: the stored bytes are read afresh, not the
    // text the last encoding made of them.
    encoding->setCurrentIndex(0);
    emit encoding->activated(0);
    QCOMPARE(ArchiveCell(*archives, 0, ArchiveColumn::NewName), QStringLiteral("資料.txt"));
}

// Extraction writes a new folder and leaves the archive alone, yet it is a run that the main
// window's undo can take back like a repair.
void FormArchiveTest::extractedWithTheRightNamesAndTakenBackByTheWindowsUndo()
{
    RawTemporaryDir dir;
    const QByteArray original = FinderZip();
    const QString path = MakeFile(dir, QStringLiteral("見積.zip"), original);
    TFormMain form;
    form.show();
    std::unique_ptr<QMimeData> data(FileUrls({path}));
    QVERIFY(Drop(form, *data).dropAccepted);
    TFormArchive *archives = ArchivesListed(form);
    QVERIFY(archives);
    QCOMPARE(Child<QPushButton>(*archives, "ButtonExtractArchive")->text(), QStringLiteral("名前を直して展開"));
    // With the extras left out only one file remains to be written, が.txt; the log's count of 1
    // below does not include the folder 資料/.
    Child<QCheckBox>(*archives, "CheckDropMacMetadata")->setChecked(true);
    QSignalSpy historyRead(&form, &TFormMain::HistoryRead);
    QVERIFY(Click(*archives, "ButtonExtractArchive"));
    // Beside the archive, named after it, every name NFC; the archive as it was.
    QCOMPARE(Names(dir), (QStringList{QStringLiteral("見積"), QStringLiteral("見積.zip")}));
    QCOMPARE(Content(dir, QStringLiteral("見積/資料/が.txt")), QByteArray("contents"));
    QCOMPARE(Content(dir, QStringLiteral("見積.zip")), original);
    QVERIFY2(Child<QPlainTextEdit>(*archives, "MemoArchiveLog")->toPlainText().contains(QStringLiteral("に展開しました (1 件)")),
             qPrintable(Child<QPlainTextEdit>(*archives, "MemoArchiveLog")->toPlainText()));

    // The window's 元に戻す removes what the extraction made, and only that.
    QAction *undo = Child<QAction>(form, "ActionUndo");
    for (int reads = 0; !undo->isEnabled() && reads < 5; ++reads)
        QVERIFY(historyRead.wait(30000));
    QVERIFY(undo->isEnabled());
    QSignalSpy undone(&form, &TFormMain::RenameRunCompleted);
    undo->trigger();
    QVERIFY(undone.count() == 1 || undone.wait(30000));
    // The new folder must go together with the folder and file inside it.
    QCOMPARE(Names(dir), QStringList{QStringLiteral("見積.zip")});
    QCOMPARE(Content(dir, QStringLiteral("見積.zip")), original);
}

// 停止 while three archives are repaired, or extracted: the first is done
// and told; the second, swapped for a pipe after it was listed, holds the
// work at its opening until 停止 has been pressed; the third, not reached,
// is named in the log as stopped and left as it was.
void FormArchiveTest::aStopNamesEachArchiveNotReachedAndLeavesItUntouched()
{
    if (!std::filesystem::exists("/usr/bin/python3"))
        QSKIP("python3 is not installed: the archive cannot be checked by another program");
    // Repair and extraction are each run from the start, with a new folder and new windows, since
    // the first pass leaves a pipe and a changed archive behind.
    for (const char *button : {"ButtonRepairArchive", "ButtonExtractArchive"}) {
        // A string_view compares the characters; == on the two char pointers would compare
        // addresses.
        const bool repair = std::string_view(button) == "ButtonRepairArchive";
        RawTemporaryDir dir;
        const QByteArray original = FinderZip();
        QStringList paths;
        for (const QString &name : {QStringLiteral("a.zip"), QStringLiteral("b.zip"), QStringLiteral("c.zip")})
            paths.push_back(MakeFile(dir, name, original));
        TFormMain form;
        form.show();
        std::unique_ptr<QMimeData> data(FileUrls(paths));
        QVERIFY(Drop(form, *data).dropAccepted);
        TFormArchive *archives = ArchivesListed(form);
        QVERIFY(archives);
        // Three archives of four entries each. This also shows that all are listed before the
        // second is swapped; a pipe put there earlier would hold up the listing instead.
        QCOMPARE(Child<QTableView>(*archives, "GridArchive")->model()->rowCount(), 12);
        const QByteArray pipe = paths[1].toUtf8();
        QVERIFY(::unlink(pipe.constData()) == 0 && ::mkfifo(pipe.constData(), 0600) == 0);

        // Click() cannot be used here: it waits for the end of the work, and this work cannot end
        // until the test opens the pipe.
        QSignalSpy done(archives, &TFormArchive::WorkDone);
        auto *log = Child<QPlainTextEdit>(*archives, "MemoArchiveLog");
        Child<QPushButton>(*archives, button)->click();
        const QString firstDone = repair ? QStringLiteral("3 件の名前を直しました") : QStringLiteral("に展開しました");
        // Only when the log tells of the first archive is the stop pressed; pressed earlier, it
        // could keep a.zip from being done too.
        QTRY_VERIFY_WITH_TIMEOUT(log->toPlainText().contains(firstDone), 30000);
        Child<QPushButton>(*archives, "ButtonStopArchive")->click();
        // The work waits at the pipe's opening; once it has a writer it goes
        // on, finds no archive there, and reaches the third after the stop.
        // The writer stays open so that the listing after it is not held.
        const int writer = ::open(pipe.constData(), O_WRONLY | O_CLOEXEC);
        // Without O_NONBLOCK this open returns only once the work has the pipe open for reading.
        // The stop was pressed before it, so the work cannot pass the second archive without the
        // stop already being set.
        QVERIFY(writer >= 0);
        // The result is kept and checked after the close, because a failing QVERIFY returns from
        // the function and would leave the writer open.
        const bool ended = done.count() == 1 || done.wait(30000);
        ::close(writer);
        QVERIFY(ended);

        const QStringList lines = log->toPlainText().split(u'\n');
        // The first log line that names the archive, or an empty string, which fails the checks
        // below.
        const auto lineOf = [&lines](const QString &archive) {
            for (const QString &line : lines) {
                if (line.contains(archive))
                    return line;
            }
            return QString();
        };
        const QString third = lineOf(QStringLiteral("c.zip"));
        QVERIFY2(third.contains(QStringLiteral("中止したため、何も変えていません")), qPrintable(log->toPlainText()));
        QVERIFY2(lineOf(QStringLiteral("a.zip")).contains(firstDone), qPrintable(log->toPlainText()));
        // The log's word is not enough: the bytes on the disk must be unchanged as well.
        QCOMPARE(Content(dir, QStringLiteral("c.zip")), original);
        if (repair) {
            QVERIFY2(FlaggedNames(paths[0]).contains(QStringLiteral("F 資料/が.txt")), qPrintable(FlaggedNames(paths[0]).join(u'|')));
            // Every name, hidden ones too: the first one's kept original, nothing else of ours.
            QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden, QDir::Name),
                     (QStringList{QStringLiteral(".a.zip.velmora-original-1"), QStringLiteral("a.zip"),
                                  QStringLiteral("b.zip"), QStringLiteral("c.zip")}));
        } else {
            // Only a.zip has a folder beside it: the listing below would show one made for b.zip
            // or c.zip, or any hidden leftover.
            QCOMPARE(Content(dir, QStringLiteral("a/資料/が.txt")), QByteArray("contents"));
            QCOMPARE(Content(dir, QStringLiteral("a.zip")), original);
            QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden, QDir::Name),
                     (QStringList{QStringLiteral("a"), QStringLiteral("a.zip"), QStringLiteral("b.zip"), QStringLiteral("c.zip")}));
        }
    }
}

// The tests show real widgets, so this main makes a QApplication, not the bare core application of
// a test without windows.
QTEST_MAIN(FormArchiveTest)
#include "FormArchiveTest.moc"
