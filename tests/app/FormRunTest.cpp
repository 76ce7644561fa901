// Rename runs of the real window over real files, waited for by their completion.

#include "app/qt/ElidedLabel.h"
#include "app/qt/ErrorBox.h"
#include "app/qt/FormDriver.h"
#include "app/qt/TFormHistory.h"
#include "support/HeldRename.h"
#include "support/QtFiles.h"
#include "model/OwnedThread.h"
#include "model/ThreadStart.h"
#include "platform/posix/SystemCalls.h"
#include "support/FreshSettings.h"

#include <QDir>
#include <QDateTime>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTableView>
#include <QTextBlock>
#include <QToolButton>
#include <QTreeWidget>

#include <QLabel>
#include <QPointer>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <atomic>
#include <semaphore>
#include <system_error>
#include <thread>

using namespace velmora;
using namespace velmora::test;
using namespace velmora::test::qt;

namespace {

// The log line for an entry whose new name is taken by another file: the
// message naming that twin, then the path.
QString Taken(const QString &path)
{
    const QFileInfo info(path);
    const QString twin = info.path() + u'/' + info.fileName().normalized(QString::NormalizationForm_C);
    // Left as it is, not failed: twins are to be left alone unless "keep
    // both" is on. Named in the log all the same.
    // With what each of the two is: the NFC name's file, the decomposed
    // one's, and, when their sizes differ, that their bytes do.
    const auto facts = [](const QFileInfo &file) {
        return QStringLiteral("ファイル、%1 バイト、更新 %2")
            .arg(file.size())
            .arg(file.lastModified().toString(QStringLiteral("yyyy-MM-dd HH:mm")));
    };
    const QFileInfo standing(twin);
    QString said = QStringLiteral("既にある名前 (NFC): ") + facts(standing) + QStringLiteral("、この名前 (NFD、分解された形): ")
                   + facts(info);
    if (standing.size() != info.size())
        said += QStringLiteral("、内容は異なります");
    return QStringLiteral("WARNING:同じ名前 (NFC) の別のファイルが既にあります: ") + twin + QStringLiteral(" (") + said
           + QStringLiteral("): ") + path;
}

QString Summary(const TFormMain &form)
{
    return Child<QLabel>(form, "LabelSummary")->text();
}

void Add(TFormMain &form, const QStringList &paths)
{
    std::unique_ptr<QMimeData> data(FileUrls(paths));
    QVERIFY(Drop(form, *data).dropAccepted);
}

// Starts a run and waits for its completion procedure.
bool Run(TFormMain &form)
{
    QSignalSpy completed(&form, &TFormMain::RenameRunCompleted);
    Child<QAction>(form, "ActionRenameStart")->trigger();
    return completed.count() == 1 || completed.wait(30000);
}

} // namespace

class FormRunTest : public QObject {
    Q_OBJECT

private slots:
    // Each test function its own journals.
    void init() { velmora::test::UseOwnStateFolder(); }

    void ctrlZTakesTheLastRunBack();
    void ctrlZAgainTakesTheRunsBackNewestFirst();
    void theHistoryListsTheRunsAndUndoesTheOneChosen();
    void emptyListShowsAndHidesTheBar();
    void nfcNamesRunUpAndLogNothing();
    void failingEntryAmongOthersLogsOneLineAndTheBarCatchesUp();
    void lastEntryFailingStopsTheBarOneShort();
    void keepBothTellsEachNumberedNameInTheLog();
    void aStatusTooLongForTheWindowIsNeverCutUnsaid();
    void windowIsFrozenDuringARunAndThawsAfter();
    void secondRunRetriesOnlyWhatFailedAndTheLogGrows();
    void theLogFollowsUnlessScrolledUpAndTheStripGoesToTheFirstError();
    void closeDuringARunStopsItThenCloses();
    void threadThatCannotStartLeavesTheWindowAsBefore();
    void destroyingTheWindowDuringARunNeitherHangsNorReadsFreedMemory();
    void nameThatIsNotUtf8IsNeverGuessedAt();
    void folderContentsAndADeletedFileInAnyOrderEndNfcOrLogged();
};

// However the window goes during a run (destroyed, or the application
// quits), the run ends without waiting for hand-overs nobody serves, and its
// thread is joined before the list goes. ASan watches the sanitizer build.
void FormRunTest::destroyingTheWindowDuringARunNeitherHangsNorReadsFreedMemory()
{
    QTemporaryDir dir;
    auto form = std::make_unique<TFormMain>();
    Add(*form, {MakeFile(dir, kDecomposed + QStringLiteral("1")), MakeFile(dir, kDecomposed + QStringLiteral("2"))});
    HeldRename held(*form);
    Child<QAction>(*form, "ActionRenameStart")->trigger();
    QTRY_VERIFY(held.Entered());

    // The rename is let go once the window's destruction has asked the run
    // to stop, and not before.
    const ScopedStopListener letGo([&held] { held.Release(); });
    form.reset();
    // The rename in hand was finished; the next one was never begun.
    QCOMPARE(Names(dir), (QStringList{kDecomposed + QStringLiteral("2"), kComposed + QStringLiteral("1")}));
}

// "e\u0301-\xE9" dropped: the drop's bytes name that file and no other, it is
// shown for what it is, and the run names it in the log without touching it
// or the file whose name merely looks the same.
void FormRunTest::nameThatIsNotUtf8IsNeverGuessedAt()
{
    RawTemporaryDir dir;
    const QByteArray latin1 = MakeRawFile(dir, "e\xCC\x81-\xE9", "latin-1");
    const QByteArray lookAlike = MakeRawFile(dir, "e\xCC\x81-\xEF\xBF\xBD", "look-alike");
    QVERIFY(!latin1.isEmpty() && !lookAlike.isEmpty());
    TFormMain form;
    QMimeData data;
    data.setData(QStringLiteral("text/uri-list"), "file://" + latin1.toPercentEncoding("/") + "\r\n");
    QVERIFY(Drop(form, data).dropAccepted);
    QCOMPARE(Rows(form), 1);
    const QString shown = QString::fromUtf16(u"e\u0301-\\xE9");
    QCOMPARE(Cell(form, 0, 1), shown);
    QVERIFY(Run(form));
    QCOMPARE(LogLines(form),
             QStringList{QStringLiteral("WARNING:名前が UTF-8 ではないため変換できません: ") + dir.path() + u'/' + shown});
    // Left as it is while no encoding is chosen: not a failure, and the
    // summary says where the choice that would read it is.
    QCOMPARE(Cell(form, 0, 0), QStringLiteral("?"));
    QCOMPARE(RawContent(latin1), QByteArray("latin-1"));
    QCOMPARE(RawContent(lookAlike), QByteArray("look-alike"));
    QCOMPARE(Summary(form), QStringLiteral("完了: 0 件リネーム、0 件失敗、0 件は変更不要 | "
                                           "1 件はそのままにしました: 同じ名前 (NFC) のものがある 0 件、UTF-8 ではない名前 1 件 | "
                                           "（右クリックの「文字コード」で、UTF-8 ではない名前を変換できます）"));
}

// A user drops a folder, its contents and a file deleted since, in the
// worst order: afterwards every name is NFC or named in the log, and the
// counts shown match the disk.
void FormRunTest::folderContentsAndADeletedFileInAnyOrderEndNfcOrLogged()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(kDecomposed + QStringLiteral("/sub") + kDecomposed));
    const QString folder = dir.filePath(kDecomposed);
    const QString sub = dir.filePath(kDecomposed + QStringLiteral("/sub") + kDecomposed);
    const QString inner = MakeFile(dir, kDecomposed + QStringLiteral("/sub") + kDecomposed + u'/' + kDecomposed, "in");
    const QString deleted = MakeFile(dir, QStringLiteral("gone") + kDecomposed);
    const QString nfc = MakeFile(dir, QStringLiteral("nfc"));
    TFormMain form;
    Add(form, {folder, deleted, sub, nfc, inner});
    QVERIFY(QFile::remove(deleted));
    QVERIFY(Run(form));

    QCOMPARE(LogLines(form), QStringList{QStringLiteral("ERROR:指定されたファイルが見つかりません: ") + deleted});
    QCOMPARE(Content(dir, kComposed + QStringLiteral("/sub") + kComposed + u'/' + kComposed), QByteArray("in"));
    QCOMPARE(Names(dir), (QStringList{QStringLiteral("nfc"), kComposed}));
    QCOMPARE(Summary(form), QStringLiteral("完了: 3 件リネーム、1 件失敗、1 件は変更不要"));
    // Renamed, failed, renamed, nothing to do, renamed.
    const QStringList marks{QStringLiteral("\u6E08"), QStringLiteral("\u00D7"), QStringLiteral("\u6E08"), QString(), QStringLiteral("\u6E08")};
    for (int row = 0; row < 5; ++row)
        QCOMPARE(Cell(form, row, 0), marks[row]);
}

void FormRunTest::emptyListShowsAndHidesTheBar()
{
    TFormMain form;
    QVERIFY(Run(form));
    auto *bar = Child<QProgressBar>(form, "ProgressBar1");
    QVERIFY(bar->isHidden());
    QCOMPARE(bar->maximum(), 0);
    QVERIFY(Child<QAction>(form, "ActionRenameStart")->isEnabled());
    QVERIFY(LogLines(form).isEmpty());
}

void FormRunTest::nfcNamesRunUpAndLogNothing()
{
    QTemporaryDir dir;
    TFormMain form;
    Add(form, {MakeFile(dir, QStringLiteral("a")), MakeFile(dir, kComposed)});
    QVERIFY(Run(form));
    auto *bar = Child<QProgressBar>(form, "ProgressBar1");
    QCOMPARE(bar->maximum(), 2);
    QCOMPARE(bar->value(), 2);
    QVERIFY(LogLines(form).isEmpty());
    QCOMPARE(Names(dir), (QStringList{QStringLiteral("a"), kComposed}));
    QCOMPARE(Cell(form, 1, 0), QString());
}

void FormRunTest::failingEntryAmongOthersLogsOneLineAndTheBarCatchesUp()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("a")) && QDir(dir.path()).mkdir(QStringLiteral("b")));
    const QString blockedName = QStringLiteral("b/") + kDecomposed;
    MakeFile(dir, QStringLiteral("b/") + kComposed, "occupant");
    TFormMain form;
    const QString blocked = MakeFile(dir, blockedName, "blocked");
    Add(form, {MakeFile(dir, QStringLiteral("a/") + kDecomposed, "first"), blocked, MakeFile(dir, kDecomposed, "third")});
    QVERIFY(Run(form));

    QCOMPARE(LogLines(form), QStringList{Taken(blocked)});
    QCOMPARE(Child<QProgressBar>(form, "ProgressBar1")->value(), 3);
    QCOMPARE(Cell(form, 0, 0), QStringLiteral("\u6E08"));
    QCOMPARE(Cell(form, 1, 0), QStringLiteral("!"));  // left beside its twin, not failed
    QCOMPARE(Cell(form, 2, 0), QStringLiteral("\u6E08"));
    // The source column still shows the old name after the rename.
    QCOMPARE(Cell(form, 0, 1), kDecomposed);
    QCOMPARE(Content(dir, QStringLiteral("a/") + kComposed), QByteArray("first"));
    QCOMPARE(Content(dir, blockedName), QByteArray("blocked"));
    QCOMPARE(Content(dir, QStringLiteral("b/") + kComposed), QByteArray("occupant"));
    QCOMPARE(Content(dir, kComposed), QByteArray("third"));
}

void FormRunTest::lastEntryFailingStopsTheBarOneShort()
{
    QTemporaryDir dir;
    MakeFile(dir, kComposed, "occupant");
    TFormMain form;
    const QString blocked = MakeFile(dir, kDecomposed, "blocked");
    Add(form, {MakeFile(dir, QStringLiteral("nfc")), blocked});
    QVERIFY(Run(form));
    auto *bar = Child<QProgressBar>(form, "ProgressBar1");
    QVERIFY(bar->isHidden());
    QCOMPARE(bar->value(), 1);
    QCOMPARE(bar->maximum(), 2);
    QCOMPARE(LogLines(form), QStringList{Taken(blocked)});
}

// Keep both: each entry that takes a numbered name beside its twin has a
// line of the log naming that name, and the twin keeps its own.
void FormRunTest::keepBothTellsEachNumberedNameInTheLog()
{
    QTemporaryDir dir;
    MakeFile(dir, kComposed + QStringLiteral(".txt"), "twin");
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    MakeFile(dir, QStringLiteral("sub/") + kComposed, "twin in sub");
    TFormMain form;
    const QString mine = MakeFile(dir, kDecomposed + QStringLiteral(".txt"), "mine");
    const QString inSub = MakeFile(dir, QStringLiteral("sub/") + kDecomposed, "mine in sub");
    Add(form, {mine, inSub});
    Child<QAction>(form, "ActionKeepBoth")->trigger();
    QVERIFY(Child<QAction>(form, "ActionKeepBoth")->isChecked());
    QVERIFY(Run(form));

    QCOMPARE(Content(dir, kComposed + QStringLiteral(" (2).txt")), QByteArray("mine"));
    QCOMPARE(Content(dir, QStringLiteral("sub/") + kComposed + QStringLiteral(" (2)")), QByteArray("mine in sub"));
    QCOMPARE(Content(dir, kComposed + QStringLiteral(".txt")), QByteArray("twin"));
    const QStringList lines = LogLines(form);
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines.filter(kComposed + QStringLiteral(" (2).txt")).size() == 1, qPrintable(lines.join(u'\n')));
    QVERIFY2(lines.filter(QStringLiteral("\u756A\u53F7\u3092\u4ED8\u3051\u305F ") + kComposed + QStringLiteral(" (2)")).size() == 2,
             qPrintable(lines.join(u'\n')));
}

// The status strip never cuts its text unsaid: too long for the window, it
// ends in "…" and the whole text is its tooltip; wide enough, it is whole
// and needs no tooltip. Its parts are set apart.
void FormRunTest::aStatusTooLongForTheWindowIsNeverCutUnsaid()
{
    QTemporaryDir dir;
    MakeFile(dir, kComposed, "twin");
    TFormMain form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    Add(form, {MakeFile(dir, kDecomposed, "mine")});
    QVERIFY(Run(form));
    auto *strip = Child<ElidedLabel>(form, "LabelSummary");
    const QString whole = strip->text();
    QCOMPARE(whole.count(QStringLiteral(" | ")), 2);
    QVERIFY2(strip->ShownText().endsWith(QChar(0x2026)), qPrintable(strip->ShownText()));
    QVERIFY(whole.startsWith(strip->ShownText().chopped(1)));
    QCOMPARE(strip->toolTip(), whole);

    form.resize(2400, form.height());
    QTRY_COMPARE(strip->ShownText(), whole);
    QCOMPARE(strip->toolTip(), QString());
}

void FormRunTest::windowIsFrozenDuringARunAndThawsAfter()
{
    QTemporaryDir dir;
    TFormMain form;
    Add(form, {MakeFile(dir, kDecomposed)});
    HeldRename held(form);
    Child<QAction>(form, "ActionRenameStart")->trigger();
    QTRY_VERIFY(held.Entered());

    QVERIFY(form.IsRunning());
    QVERIFY(!Child<QProgressBar>(form, "ProgressBar1")->isHidden());
    for (const char *name : {"ActionRenameStart", "ActionSelectFile", "ActionSelectDirectory", "ActionRenameClear"})
        QVERIFY2(!Child<QAction>(form, name)->isEnabled(), name);
    QVERIFY(!Child<QToolButton>(form, "SpeedButton1")->isEnabled());
    QCOMPARE(Child<QToolButton>(form, "SpeedButton2")->text(), QStringLiteral("ファイル一覧クリア"));
    std::unique_ptr<QMimeData> data(FileUrls({MakeFile(dir, QStringLiteral("late"))}));
    QVERIFY(!Drop(form, *data).dragAccepted);
    QCOMPARE(Rows(form), 1);

    held.Release();
    QVERIFY(held.WaitForCompletion());
    QVERIFY(!form.IsRunning());
    QVERIFY(Child<QProgressBar>(form, "ProgressBar1")->isHidden());
    for (const char *name : {"ActionRenameStart", "ActionSelectFile", "ActionSelectDirectory", "ActionRenameClear"})
        QVERIFY2(Child<QAction>(form, name)->isEnabled(), name);
    QVERIFY(Child<QToolButton>(form, "SpeedButton1")->isEnabled());
    QCOMPARE(Child<QToolButton>(form, "SpeedButton2")->text(), QStringLiteral("ファイル一覧クリア"));
    QVERIFY(Drop(form, *data).dropAccepted);
    QCOMPARE(Rows(form), 2);
}

void FormRunTest::secondRunRetriesOnlyWhatFailedAndTheLogGrows()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    const QString occupant = MakeFile(dir, kComposed, "occupant");
    MakeFile(dir, QStringLiteral("sub/") + kComposed, "stays");
    TFormMain form;
    const QString retried = MakeFile(dir, kDecomposed, "retried");
    const QString fails = MakeFile(dir, QStringLiteral("sub/") + kDecomposed, "fails");
    Add(form, {retried, fails});
    QVERIFY(Run(form));
    // Each line says what the two files were when it was written.
    const QStringList first{Taken(retried), Taken(fails)};
    QCOMPARE(LogLines(form), first);

    QVERIFY(QFile::remove(occupant));
    QVERIFY(Run(form));
    QCOMPARE(LogLines(form), first + QStringList{Taken(fails)});
    QCOMPARE(Content(dir, kComposed), QByteArray("retried"));
    QCOMPARE(Cell(form, 0, 0), QStringLiteral("\u6E08"));
    QCOMPARE(Cell(form, 1, 0), QStringLiteral("!"));  // still beside its twin
    QCOMPARE(Content(dir, QStringLiteral("sub/") + kComposed), QByteArray("stays"));
}

// The log follows each new line while it shows its end; scrolled up, it
// stays there. After a run with errors the strip says how many, and a click
// on that part of it, or F8, shows the first of this run's ERROR lines
// selected and its entry's row; a twin left alone is not counted.
void FormRunTest::theLogFollowsUnlessScrolledUpAndTheStripGoesToTheFirstError()
{
    QTemporaryDir dir;
    MakeFile(dir, kComposed, "twin");
    TFormMain form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QStringList paths{MakeFile(dir, kDecomposed, "mine")};
    for (int i = 0; i < 30; ++i)
        paths.append(MakeFile(dir, kDecomposed + QString::number(100 + i)));
    Add(form, paths);
    // Gone since they were listed: each an ERROR line of every run.
    for (int i = 1; i < paths.size(); ++i)
        QVERIFY(QFile::remove(paths[i]));
    auto *log = Child<QPlainTextEdit>(form, "MemoLog");
    QScrollBar *scroll = log->verticalScrollBar();
    auto *failures = Child<QToolButton>(form, "ButtonFailures");
    QVERIFY(failures->isHidden());

    QVERIFY(Run(form));
    QCOMPARE(LogLines(form).size(), 31);
    // Once the strip has taken its place below the log, the last line is
    // still in sight.
    QApplication::processEvents();
    QVERIFY(scroll->maximum() > 0);
    QCOMPARE(scroll->value(), scroll->maximum());
    const QTextBlock last = log->document()->lastBlock();
    QVERIFY(log->viewport()->rect().contains(
        log->cursorRect(QTextCursor(last)).bottomLeft()));
    QVERIFY(failures->isVisible());
    QCOMPARE(failures->text(), QStringLiteral("ログのエラー 30 件: クリックか F8 で最初のエラーへ"));

    // Scrolled up: the next run's lines come without moving the log.
    scroll->setValue(0);
    QVERIFY(Run(form));
    const QStringList lines = LogLines(form);
    QCOMPARE(lines.size(), 62);
    QCOMPARE(scroll->value(), 0);
    QCOMPARE(failures->text(), QStringLiteral("ログのエラー 30 件: クリックか F8 で最初のエラーへ"));

    // The first ERROR line of the second run: shown, selected, its row too.
    int firstOfSecondRun = 31;
    while (firstOfSecondRun < lines.size() && !lines[firstOfSecondRun].startsWith(QStringLiteral("ERROR:")))
        ++firstOfSecondRun;
    QVERIFY(firstOfSecondRun < lines.size());
    const QString expected = lines[firstOfSecondRun];
    const auto expectShown = [&] {
        QCOMPARE(log->textCursor().selectedText(), expected);
        QCOMPARE(log->textCursor().block().blockNumber(), firstOfSecondRun);
        QVERIFY(log->viewport()->rect().intersects(log->cursorRect()));
        const QModelIndex current = Child<QTableView>(form, "GridFile")->currentIndex();
        QVERIFY(current.isValid());
        QVERIFY(Child<QTableView>(form, "GridFile")->selectionModel()->isSelected(current));
        const QString row = Cell(form, current.row(), 1);
        QVERIFY2(expected.endsWith(u'/' + row), qPrintable(expected + QStringLiteral(" / ") + row));
    };
    QTest::mouseClick(failures, Qt::LeftButton);
    expectShown();

    // The key does the same from anywhere in the window.
    log->moveCursor(QTextCursor::End);
    scroll->setValue(scroll->maximum());
    Child<QTableView>(form, "GridFile")->setCurrentIndex({});
    Child<QTableView>(form, "GridFile")->setFocus();
    QTest::keyClick(&form, Qt::Key_F8);
    expectShown();

    // The next run that fails nothing hides the count.
    Child<QAction>(form, "ActionRenameClear")->trigger();
    Add(form, {MakeFile(dir, kDecomposed + QStringLiteral("ok"))});
    QVERIFY(Run(form));
    QVERIFY(failures->isHidden());
}

void FormRunTest::closeDuringARunStopsItThenCloses()
{
    QTemporaryDir dir;
    TFormMain form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    Add(form, {MakeFile(dir, kDecomposed + QStringLiteral("1")), MakeFile(dir, kDecomposed + QStringLiteral("2"))});
    HeldRename held(form);
    Child<QAction>(form, "ActionRenameStart")->trigger();
    QTRY_VERIFY(held.Entered());

    // The bar takes the bottom 20 pixels of the log panel, the memo the rest.
    QTRY_COMPARE(Child<QProgressBar>(form, "ProgressBar1")->geometry(), QRect(0, 90, 648, 20));
    QCOMPARE(Child<QPlainTextEdit>(form, "MemoLog")->height(), 90);

    QVERIFY(!form.close());
    QVERIFY(form.isVisible());
    held.Release();
    QVERIFY(held.WaitForCompletion());
    QTRY_VERIFY(!form.isVisible());
    // The rename in hand was finished; the run stopped before the next.
    QCOMPARE(Names(dir), (QStringList{kDecomposed + QStringLiteral("2"), kComposed + QStringLiteral("1")}));
}

void FormRunTest::threadThatCannotStartLeavesTheWindowAsBefore()
{
    QTemporaryDir dir;
    TFormMain form;
    Add(form, {MakeFile(dir, kDecomposed)});
    QStringList errors;
    const ScopedErrorBoxHandler collected([&](QWidget *, const QString &message) { errors.append(message); });
    {
        const ScopedThreadStarter failing([](std::function<void()>) -> std::thread {
            throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
        });
        Child<QAction>(form, "ActionRenameStart")->trigger();
    }

    QCOMPARE(errors.size(), 1);
    QCOMPARE(errors.first(), QString::fromUtf8(
                                 std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again)).what()));
    QVERIFY(!form.IsRunning());
    QVERIFY(Child<QProgressBar>(form, "ProgressBar1")->isHidden());
    for (const char *name : {"ActionRenameStart", "ActionSelectFile", "ActionSelectDirectory", "ActionRenameClear"})
        QVERIFY2(Child<QAction>(form, name)->isEnabled(), name);
    QCOMPARE(Names(dir), QStringList{kDecomposed});
    // The next click starts the run as usual.
    QVERIFY(Run(form));
    QCOMPARE(Names(dir), QStringList{kComposed});
}

QTEST_MAIN(FormRunTest)
// Ctrl+Z after a run: every name it changed goes back, the rows are read
// again from the disk, and there is nothing more to undo.
void FormRunTest::ctrlZTakesTheLastRunBack()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(kDecomposed));
    TFormMain form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    Add(form, {MakeFile(dir, kDecomposed + QStringLiteral("/") + kDecomposed, "inner"), dir.filePath(kDecomposed),
               MakeFile(dir, QStringLiteral("nfc"), "nfc")});
    auto *undo = Child<QAction>(form, "ActionUndo");
    QVERIFY(!undo->isEnabled());
    QVERIFY(Run(form));
    QCOMPARE(Content(dir, kComposed + QStringLiteral("/") + kComposed), QByteArray("inner"));
    QVERIFY(undo->isEnabled());

    QSignalSpy completed(&form, &TFormMain::RenameRunCompleted);
    QTest::keyClick(&form, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(completed.count() == 1 || completed.wait(30000));
    QCOMPARE(Content(dir, kDecomposed + QStringLiteral("/") + kDecomposed), QByteArray("inner"));
    QCOMPARE(Names(dir), (QStringList{QStringLiteral("nfc"), kDecomposed}));
    QCOMPARE(Summary(form), QStringLiteral("元に戻しました: 2 件、0 件は戻せませんでした"));
    QCOMPARE(Rows(form), 3);
    QCOMPARE(Cell(form, 0, 0), QStringLiteral("\u2714"));
    QCOMPARE(Cell(form, 1, 0), QStringLiteral("\u2714"));
    QVERIFY(!undo->isEnabled());
}

namespace {

// The journals of one test alone, in a folder of its own, for as long as
// the object lives: the runs an undo goes back through are the test's.
class OwnJournals {
public:
    OwnJournals() : before_(qgetenv("XDG_STATE_HOME")) { qputenv("XDG_STATE_HOME", folder_.path().toLocal8Bit()); }
    ~OwnJournals() { qputenv("XDG_STATE_HOME", before_); }
    OwnJournals(const OwnJournals &) = delete;
    OwnJournals &operator=(const OwnJournals &) = delete;

private:
    QTemporaryDir folder_;
    QByteArray before_;
};

// Two runs of the window, each over one decomposed file of its own.
void TwoRuns(TFormMain &form, const QString &first, const QString &second)
{
    Add(form, {first});
    QVERIFY(Run(form));
    Child<QAction>(form, "ActionRenameClear")->trigger();
    Add(form, {second});
    QVERIFY(Run(form));
}

} // namespace

// Ctrl+Z again after an undo: the run before goes back too, newest first,
// until no run is left to undo.
void FormRunTest::ctrlZAgainTakesTheRunsBackNewestFirst()
{
    const OwnJournals journals;
    QTemporaryDir dir;
    const QString first = MakeFile(dir, kDecomposed + QStringLiteral("1"), "one");
    const QString second = MakeFile(dir, kDecomposed + QStringLiteral("2"), "two");
    TFormMain form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    TwoRuns(form, first, second);
    auto *undo = Child<QAction>(form, "ActionUndo");
    QVERIFY(undo->isEnabled());

    for (const QString &back : {second, first}) {
        QSignalSpy completed(&form, &TFormMain::RenameRunCompleted);
        QSignalSpy read(&form, &TFormMain::HistoryRead);
        QTest::keyClick(&form, Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(completed.count() == 1 || completed.wait(30000));
        QVERIFY(QFileInfo::exists(back));
        QCOMPARE(Summary(form), QStringLiteral("元に戻しました: 1 件、0 件は戻せませんでした"));
        // Offered again, or not, once the journals have been read since.
        QVERIFY(read.count() > 0 || read.wait(30000));
        QCOMPARE(undo->isEnabled(), back == second);
    }
    QCOMPARE(Names(dir), (QStringList{kDecomposed + QStringLiteral("1"), kDecomposed + QStringLiteral("2")}));
}

// 「実行の履歴…」 lists both runs, newest first, by the window; the older one
// chosen goes back, and the newer one's rename stays.
void FormRunTest::theHistoryListsTheRunsAndUndoesTheOneChosen()
{
    const OwnJournals journals;
    QTemporaryDir dir;
    const QString first = MakeFile(dir, kDecomposed + QStringLiteral("1"), "one");
    const QString second = MakeFile(dir, kDecomposed + QStringLiteral("2"), "two");
    TFormMain form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    TwoRuns(form, first, second);

    QStringList shown;
    bool undone = false;
    AnswerNextModal<TFormHistory>([&](TFormHistory &dialog) {
        QTreeWidget *runs = dialog.RunList();
        // Filled in once the journals have been read.
        if (!QTest::qWaitFor([&] { return runs->topLevelItemCount() == 2; }, 30000))
            return dialog.reject();
        for (int row = 0; row < 2; ++row) {
            QStringList cells;
            for (int column = 0; column < runs->columnCount(); ++column)
                cells << runs->topLevelItem(row)->text(column);
            shown << cells.mid(1).join(u'|');
        }
        QVERIFY(!dialog.UndoButton()->isEnabled());
        runs->setCurrentItem(runs->topLevelItem(1));
        QVERIFY(dialog.UndoButton()->isEnabled());
        undone = true;
        dialog.UndoButton()->click();
    });
    QSignalSpy completed(&form, &TFormMain::RenameRunCompleted);
    Child<QAction>(form, "ActionHistory")->trigger();
    QVERIFY(undone);
    const QString folder = QDir(dir.path()).absolutePath();
    QCOMPARE(shown, (QStringList{QStringLiteral("ウィンドウ|") + folder + QStringLiteral("|1 件リネーム、0 件失敗 (全 1 件)|完了"),
                                 QStringLiteral("ウィンドウ|") + folder + QStringLiteral("|1 件リネーム、0 件失敗 (全 1 件)|完了")}));
    QVERIFY(completed.count() == 1 || completed.wait(30000));
    QCOMPARE(Content(dir, kDecomposed + QStringLiteral("1")), QByteArray("one"));
    QCOMPARE(Content(dir, kComposed + QStringLiteral("2")), QByteArray("two"));
    QVERIFY(!QFileInfo::exists(second));
}

#include "FormRunTest.moc"
