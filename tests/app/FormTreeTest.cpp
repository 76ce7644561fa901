// Whole trees in the window: the subfolder switch, the walk off the main
// thread, stopping a run half way, and showing only what is still pending.

#include "app/qt/ErrorBox.h"
#include "app/qt/FormDriver.h"
#include "support/HeldRename.h"
#include "support/QtFiles.h"
#include "support/FreshSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <QHeaderView>
#include <QMenu>
#include <QTableView>
#include <QToolButton>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace velmora;
using namespace velmora::test;
using namespace velmora::test::qt;

namespace {

// A tree as a Mac leaves it: decomposed names at three depths among NFC ones.
void MakeTree(const QTemporaryDir &dir)
{
    // mkpath also makes the parents, so this one call creates the outer folder, the plain "sub"
    // and the decomposed folder inside it. With the next line and the three files the tree holds
    // seven names: four folders and three files. Four of the seven are decomposed: the outer
    // folder, the folder under "sub" and the two .txt files named after them.
    QVERIFY(QDir(dir.path()).mkpath(kDecomposed + QStringLiteral("/sub/") + kDecomposed));
    QVERIFY(QDir(dir.path()).mkpath(kDecomposed + QStringLiteral("/nfc")));
    MakeFile(dir, kDecomposed + QStringLiteral("/a.txt"), "a");
    MakeFile(dir, kDecomposed + u'/' + kDecomposed + QStringLiteral(".txt"), "1");
    MakeFile(dir, kDecomposed + QStringLiteral("/sub/") + kDecomposed + u'/' + kDecomposed + QStringLiteral(".txt"), "3");
}

// The answer has to be registered before the action is triggered, because the modal dialog runs
// its own event loop and trigger() does not return until it is closed. The folder is typed into
// the name field of Qt's own file dialog, found there by its object name.
void ChooseFolder(TFormMain &form, const QString &folder)
{
    AnswerNextModal<QFileDialog>([folder](QFileDialog &dialog) {
        dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(folder);
        // accept() is protected in QFileDialog but public in QDialog. The call is virtual, so
        // going through the base class still runs the file dialog's own version.
        static_cast<QDialog &>(dialog).accept();
    });
    Child<QAction>(form, "ActionSelectDirectory")->trigger();
}

// Starts the rename and waits up to 30 seconds for its end; false means that no completion came.
// The spy must exist before the trigger, and the count is looked at first: if the run ended inside
// trigger(), wait() would sit waiting for a second signal.
bool Run(TFormMain &form)
{
    QSignalSpy completed(&form, &TFormMain::RenameRunCompleted);
    Child<QAction>(form, "ActionRenameStart")->trigger();
    return completed.count() == 1 || completed.wait(30000);
}

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened gives a marker text instead of empty bytes, so a failed
    // comparison tells a missing file from an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

QString Summary(const TFormMain &form)
{
    return Child<QLabel>(form, "LabelSummary")->text();
}

} // namespace

class FormTreeTest : public QObject {
    Q_OBJECT

private slots:
    // Each test function its own journals.
    void init() { velmora::test::UseOwnStateFolder(); }

    void switchIsOffAtStartAndAFolderStaysOneEntry();
    void aRightFolderListedAlonePointsToSubfolders();
    void folderWithItsContentsBecomesEveryNameThatChanges();
    void droppedFoldersAreWalkedAndFilesAdded();
    void aFolderFromTheFileManagerIsWalkedWhole();
    void turningSubfoldersOnWalksTheListedFolders();
    void runStoppedHalfWayLeavesTheRestPendingAndStartsAgain();
    void onlyPendingEntriesCanBeShown();
    void filtersWithCountsAndSortingFindTheRowsThatNeedYou();
    void identicalTwinsGoToTheTrashAndUndoBringsThemBack();
    void fileDialogTakesSeveralFilesInItsOrder();
};

// The chosen folder's own name is decomposed. With the switch off it therefore stays a single row
// to be renamed, and nothing inside it is listed. No scan is waited for: the row is there as soon
// as the dialog has been answered.
void FormTreeTest::switchIsOffAtStartAndAFolderStaysOneEntry()
{
    QTemporaryDir dir;
    MakeTree(dir);
    TFormMain form;
    QVERIFY(!Child<QAction>(form, "ActionIncludeSubfolders")->isChecked());
    QVERIFY(Child<QToolButton>(form, "SpeedButton5")->isCheckable());
    ChooseFolder(form, dir.filePath(kDecomposed));
    QCOMPARE(Rows(form), 1);
}

// A folder whose own name needs no change, chosen with サブフォルダー off,
// is listed by itself: the strip and the row's hint say that nothing inside
// was looked at and point to サブフォルダー; turning it on walks the folder.
void FormTreeTest::aRightFolderListedAlonePointsToSubfolders()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("plain")));
    MakeFile(dir, QStringLiteral("plain/") + kDecomposed + QStringLiteral(".txt"), "inside");
    TFormMain form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    ChooseFolder(form, dir.filePath(QStringLiteral("plain")));
    QCOMPARE(Rows(form), 1);
    QCOMPARE(Summary(form), QStringLiteral("「plain」の名前は変更不要です。サブフォルダーがオフなので中は調べていません。"
                                           "中の名前も揃えるには「サブフォルダー」をオンにしてください"));
    const QAbstractItemModel *model = Child<QTableView>(form, "GridFile")->model();
    QCOMPARE(model->index(0, 1).data(Qt::ToolTipRole).toString(),
             QStringLiteral("名前は既に NFC です。サブフォルダーがオフなので、このフォルダーの中は調べていません "
                            "(中の名前も揃えるには「サブフォルダー」をオンにします)\n")
                 + dir.filePath(QStringLiteral("plain")));

    QSignalSpy scanned(&form, &TFormMain::ScanCompleted);
    Child<QToolButton>(form, "SpeedButton5")->click();
    QVERIFY(scanned.count() == 1 || scanned.wait(30000));
    QCOMPARE(Rows(form), 2);
    Child<QToolButton>(form, "SpeedButton5")->click();  // the next test's window starts with it off
}

void FormTreeTest::folderWithItsContentsBecomesEveryNameThatChanges()
{
    QTemporaryDir dir;
    MakeTree(dir);
    TFormMain form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The tool button and the menu action are two faces of one switch. Clicking the button here
    // and reading the action next shows that they move together.
    Child<QToolButton>(form, "SpeedButton5")->click();
    QVERIFY(Child<QAction>(form, "ActionIncludeSubfolders")->isChecked());
    // The spy is set up before the folder is chosen, since the walk may already be over when
    // ChooseFolder returns.
    QSignalSpy scanned(&form, &TFormMain::ScanCompleted);
    ChooseFolder(form, dir.filePath(kDecomposed));
    QVERIFY(scanned.count() == 1 || scanned.wait(30000));

    // Seven names were looked at: the chosen folder, "sub", "nfc", the inner folder and three
    // files. "a.txt", "sub" and "nfc" need no change and are left out of the list, which is why
    // four are counted as changing and the unchanged count is 0, not 3.
    QCOMPARE(Summary(form), QStringLiteral("7 件を調べ、4 件が変更対象です | 変更する名前 4 件、衝突 0 件、変換できない名前 0 件、変更不要 0 件"));
    // The order of the rows matters for the run: if the outer folder were renamed first, the paths
    // listed for everything inside it would no longer exist.
    QCOMPARE(Rows(form), 4);
    // The folder itself comes last, after everything inside it.
    QCOMPARE(Cell(form, 3, 1), kDecomposed);
    for (int row = 0; row < 4; ++row)
        QCOMPARE(Cell(form, row, 0), QStringLiteral("\u2714"));
    QVERIFY(Child<QAction>(form, "ActionRenameStart")->isEnabled());

    QVERIFY(Run(form));
    QVERIFY(LogLines(form).isEmpty());
    // Reading through composed names at every level proves that the folders on the way were
    // renamed too, and the contents "3", "1" and "a" show that each file ended up under its own
    // name.
    QCOMPARE(Content(dir, kComposed + QStringLiteral("/sub/") + kComposed + u'/' + kComposed + QStringLiteral(".txt")),
             QByteArray("3"));
    QCOMPARE(Content(dir, kComposed + u'/' + kComposed + QStringLiteral(".txt")), QByteArray("1"));
    QCOMPARE(Content(dir, kComposed + QStringLiteral("/a.txt")), QByteArray("a"));
    QCOMPARE(Summary(form), QStringLiteral("完了: 4 件リネーム、0 件失敗、0 件は変更不要"));
    // Neither the walk nor the run nor a long summary widens the window, and
    // the summary stands where the bar stood, under the log.
    QCOMPARE(form.size(), QSize(648, 334));
    auto *summary = Child<QLabel>(form, "LabelSummary");
    QVERIFY(summary->isVisible());
    // The label spans the full width of 648 and is 20 high, with its top edge at 90.
    QCOMPARE(summary->geometry(), QRect(0, 90, 648, 20));
}

void FormTreeTest::droppedFoldersAreWalkedAndFilesAdded()
{
    QTemporaryDir dir;
    MakeTree(dir);
    const QString file = MakeFile(dir, QStringLiteral("nfc.txt"));
    TFormMain form;
    Child<QAction>(form, "ActionIncludeSubfolders")->trigger();
    QSignalSpy scanned(&form, &TFormMain::ScanCompleted);
    std::unique_ptr<QMimeData> data(FileUrls({file, dir.filePath(kDecomposed)}));
    QVERIFY(Drop(form, *data).dropAccepted);
    QVERIFY(scanned.count() == 1 || scanned.wait(30000));
    // Five rows are the dropped file plus the four changing names of the tree. "nfc.txt" is listed
    // although its name is already right, because it was handed over itself; names of that kind
    // met during a walk are left out.
    QCOMPARE(Rows(form), 5);
    QCOMPARE(Cell(form, 0, 1), QStringLiteral("nfc.txt"));
    QCOMPARE(Cell(form, 4, 1), kDecomposed);
}

// A single folder handed over whose own name is right (opened from the file
// manager, dropped alone) is walked whole with the switch off: the user
// means what is inside it.
void FormTreeTest::aFolderFromTheFileManagerIsWalkedWhole()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("share")));
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("share/") + kDecomposed));
    MakeFile(dir, QStringLiteral("share/") + kDecomposed + QStringLiteral("/a.txt"), "a");
    MakeFile(dir, QStringLiteral("share/") + kDecomposed + QStringLiteral(".txt"), "b");
    TFormMain form;
    QVERIFY(!Child<QAction>(form, "ActionIncludeSubfolders")->isChecked());
    QSignalSpy scanned(&form, &TFormMain::ScanCompleted);
    // Only one folder is dropped, and "share" needs no new name itself. Both conditions count: a
    // decomposed folder stays one entry with the switch off, and so do two folders dropped
    // together.
    std::unique_ptr<QMimeData> data(FileUrls({dir.filePath(QStringLiteral("share"))}));
    QVERIFY(Drop(form, *data).dropAccepted);
    QVERIFY(scanned.count() == 1 || scanned.wait(30000));
    // The two names that change, then the folder handed over.
    QCOMPARE(Rows(form), 3);
    QCOMPARE(Cell(form, 2, 1), QStringLiteral("share"));
    QVERIFY(Run(form));
    QCOMPARE(Content(dir, QStringLiteral("share/") + kComposed + QStringLiteral(".txt")), QByteArray("b"));
    QCOMPARE(Content(dir, QStringLiteral("share/") + kComposed + QStringLiteral("/a.txt")), QByteArray("a"));
}

// Folders listed with the switch off bring their contents when it is
// turned on; what is listed is not listed twice.
void FormTreeTest::turningSubfoldersOnWalksTheListedFolders()
{
    QTemporaryDir dir;
    for (const char *folder : {"one", "two"}) {
        QVERIFY(QDir(dir.path()).mkdir(QString::fromLatin1(folder)));
        MakeFile(dir, QString::fromLatin1(folder) + u'/' + kDecomposed, folder);
    }
    TFormMain form;
    std::unique_ptr<QMimeData> data(FileUrls({dir.filePath(QStringLiteral("one")), dir.filePath(QStringLiteral("two"))}));
    QVERIFY(Drop(form, *data).dropAccepted);
    // Two folders at once are listed as they are, with no walk, even though both names are right.
    QCOMPARE(Rows(form), 2);
    // Created after the drop, so that it counts only the walk that the switch sets off.
    QSignalSpy scanned(&form, &TFormMain::ScanCompleted);
    Child<QToolButton>(form, "SpeedButton5")->click();
    QVERIFY(Child<QAction>(form, "ActionIncludeSubfolders")->isChecked());
    QVERIFY(scanned.count() == 1 || scanned.wait(30000));
    // Two folders plus one decomposed file from each make four. Listing the folders again during
    // the walk would give six. The new rows are added at the end, at 2 and 3, behind the rows
    // already there.
    QCOMPARE(Rows(form), 4);
    QCOMPARE(Cell(form, 2, 1), kDecomposed);
    QCOMPARE(Cell(form, 3, 1), kDecomposed);
    // Off again: nothing is walked or taken away.
    Child<QToolButton>(form, "SpeedButton5")->click();
    QCOMPARE(Rows(form), 4);
}

void FormTreeTest::runStoppedHalfWayLeavesTheRestPendingAndStartsAgain()
{
    QTemporaryDir dir;
    TFormMain form;
    std::unique_ptr<QMimeData> data(FileUrls({MakeFile(dir, kDecomposed + QStringLiteral("1")),
                                              MakeFile(dir, kDecomposed + QStringLiteral("2")),
                                              MakeFile(dir, kDecomposed + QStringLiteral("3"))}));
    QVERIFY(Drop(form, *data).dropAccepted);
    {
        // Holds the run inside its first rename, so the stop request comes at a known point and
        // not whenever the threads happen to get there. The block ends its life before the second
        // run starts.
        HeldRename held(form);
        Child<QAction>(form, "ActionRenameStart")->trigger();
        // This keeps the event loop going until the rename has been entered. Stopping earlier
        // could end the run with nothing renamed.
        QTRY_VERIFY(held.Entered());
        // The stop button stands where the start button was.
        QVERIFY(Child<QToolButton>(form, "SpeedButton6")->isVisible() || !form.isVisible());
        QVERIFY(Child<QAction>(form, "ActionRenameStop")->isEnabled());
        // Stop has to come before Release. The other way round, the run could go on to the second
        // file before it sees the request.
        Child<QAction>(form, "ActionRenameStop")->trigger();
        held.Release();
        QVERIFY(held.WaitForCompletion());
    }
    // The rename that was under way is finished, not broken off, so of three files one is renamed
    // and two are left unprocessed.
    QCOMPARE(Summary(form), QStringLiteral("中止: 1 件リネーム、0 件失敗、0 件は変更不要、2 件は未処理"));
    QCOMPARE(Cell(form, 0, 0), QStringLiteral("\u6E08"));
    QCOMPARE(Cell(form, 1, 0), QStringLiteral("\u2714"));
    QCOMPARE(Cell(form, 2, 0), QStringLiteral("\u2714"));
    QVERIFY(!Child<QAction>(form, "ActionRenameStop")->isEnabled());

    // The same list is run again without a new drop: the first row is already done, and the two
    // rows still marked as pending are taken up.
    QVERIFY(Run(form));
    QCOMPARE(Names(dir), (QStringList{kComposed + QStringLiteral("1"), kComposed + QStringLiteral("2"),
                                      kComposed + QStringLiteral("3")}));
}

void FormTreeTest::onlyPendingEntriesCanBeShown()
{
    QTemporaryDir dir;
    // Takes the composed name that the second file would be renamed to, so that file cannot be
    // renamed and stays pending after the run.
    MakeFile(dir, kComposed + QStringLiteral("2"), "occupant");
    TFormMain form;
    std::unique_ptr<QMimeData> data(FileUrls({MakeFile(dir, kDecomposed + QStringLiteral("1")),
                                              MakeFile(dir, kDecomposed + QStringLiteral("2")),
                                              MakeFile(dir, QStringLiteral("nfc"))}));
    QVERIFY(Drop(form, *data).dropAccepted);
    QVERIFY(Run(form));
    QCOMPARE(Rows(form), 3);

    // The filter hides the renamed row and the row that had nothing to do. Of three rows only the
    // one blocked by its twin is left, and it moves up to row 0.
    Child<QToolButton>(form, "SpeedButton7")->click();
    QCOMPARE(Rows(form), 1);
    QCOMPARE(Cell(form, 0, 1), kDecomposed + QStringLiteral("2"));
    QCOMPARE(Cell(form, 0, 0), QStringLiteral("!"));  // left beside its twin, still to do

    Child<QToolButton>(form, "SpeedButton7")->click();
    QCOMPARE(Rows(form), 3);
    QCOMPARE(Cell(form, 2, 1), QStringLiteral("nfc"));
}

// Two copies of one file, one under the NFC name and one decomposed, as a
// Mac and a Windows machine leave them on a share: on request the
// decomposed copy goes to the trash (the trash folder on disk), a pair
// whose bytes differ stays, and 元に戻す brings the copy back.
void FormTreeTest::identicalTwinsGoToTheTrashAndUndoBringsThemBack()
{
    QTemporaryDir dir;
    MakeFile(dir, kComposed + QStringLiteral("1"), "same");
    // "other" and "mine!" are both five bytes long, so a comparison of sizes alone would take this
    // pair for identical. Only the bytes tell them apart.
    MakeFile(dir, kComposed + QStringLiteral("2"), "other");
    const QString same = MakeFile(dir, kDecomposed + QStringLiteral("1"), "same");
    const QString differs = MakeFile(dir, kDecomposed + QStringLiteral("2"), "mine!");
    TFormMain form;
    auto *trash = Child<QAction>(form, "ActionTrashSameTwins");
    QVERIFY(Child<QTableView>(form, "GridFile")->actions().contains(trash));
    // With an empty list there is nothing to trash. The action becomes available once the twins
    // are listed, and no rename run is needed first.
    QVERIFY(!trash->isEnabled());
    std::unique_ptr<QMimeData> data(FileUrls({same, differs}));
    QVERIFY(Drop(form, *data).dropAccepted);
    QVERIFY(trash->isEnabled());

    // One spy serves both steps, as trashing and undoing each end with this signal. That is why
    // the wait after the undo looks for a count of 2.
    QSignalSpy completed(&form, &TFormMain::RenameRunCompleted);
    trash->trigger();
    QVERIFY(completed.count() == 1 || completed.wait(30000));
    // The trash follows the desktop layout: the file goes under "files", and a note of the same
    // name plus ".trashinfo" goes under "info". The variable must be set for this test, otherwise
    // the path would begin at the root.
    const QString bin = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Trash");
    const QString inBin = bin + QStringLiteral("/files/") + kDecomposed + QStringLiteral("1");
    QVERIFY(!QFileInfo::exists(same));
    QCOMPARE(ReadAll(inBin), QByteArray("same"));
    const QByteArray note = ReadAll(bin + QStringLiteral("/info/") + kDecomposed + QStringLiteral("1.trashinfo"));
    // The note holds the original path percent-encoded with its slashes kept. Only the beginning
    // is compared, since the deletion date follows it.
    QVERIFY2(note.startsWith("[Trash Info]\nPath=" + QUrl::toPercentEncoding(dir.path() + u'/' + kDecomposed + u'1', "/")),
             note.constData());
    QCOMPARE(ReadAll(differs), QByteArray("mine!"));
    QCOMPARE(Cell(form, 0, 0), QStringLiteral("捨"));
    QCOMPARE(Cell(form, 1, 0), QStringLiteral("!"));
    const QString twin = dir.path() + u'/' + kComposed + QStringLiteral("1");
    QCOMPARE(LogLines(form),
             (QStringList{QStringLiteral("WARNING:同じ内容の ") + twin
                              + QStringLiteral(" が名前を持つため、分解形 (NFD) の名前のこちらをごみ箱へ移しました: ") + same,
                          QStringLiteral("WARNING:同じ名前 (NFC) のファイルと内容が異なるため、ごみ箱へ移しませんでした: ")
                              + differs}));
    QCOMPARE(Summary(form), QStringLiteral("ごみ箱へ 1 件移しました。1 件は移しませんでした"));

    auto *undo = Child<QAction>(form, "ActionUndo");
    QVERIFY(undo->isEnabled());
    undo->trigger();
    QVERIFY(completed.count() == 2 || completed.wait(30000));
    QCOMPARE(ReadAll(same), QByteArray("same"));
    QVERIFY(!QFileInfo::exists(inBin));
    // Undo must take away the note as well as the file; a note left behind would describe
    // something no longer in the trash. The check also needs the folder to hold no notes from
    // elsewhere.
    QVERIFY(QDir(bin + QStringLiteral("/info")).isEmpty());
    // The copy is back beside its composed twin, so its row is marked as blocked again.
    QCOMPARE(Cell(form, 0, 0), QStringLiteral("!"));
}

// A folder as a Mac user's holds them: a twin, a name that is not UTF-8, a
// file gone before the run. Each choice of the switch's menu says its
// count and shows those rows; a column's title sorts by it.
void FormTreeTest::filtersWithCountsAndSortingFindTheRowsThatNeedYou()
{
    RawTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("tree/deep")));
    MakeFile(dir, QStringLiteral("tree/") + kComposed + QStringLiteral("2"), "twin");
    MakeFile(dir, QStringLiteral("tree/") + kDecomposed + QStringLiteral("2"), "mine");
    MakeFile(dir, QStringLiteral("tree/deep/") + kDecomposed + QStringLiteral("1"), "renamed");
    const QString gone = MakeFile(dir, QStringLiteral("tree/") + kDecomposed + QStringLiteral("3"), "gone");
    MakeRawFile(dir, "tree/caf\xE9", "latin-1");
    TFormMain form;
    form.show();
    // A single folder dropped is walked whole.
    QSignalSpy walked(&form, &TFormMain::ScanCompleted);
    std::unique_ptr<QMimeData> data(FileUrls({dir.filePath(QStringLiteral("tree"))}));
    QVERIFY(Drop(form, *data).dropAccepted);
    QVERIFY(walked.count() == 1 || walked.wait(30000));
    QVERIFY(QFile::remove(gone));
    QVERIFY(Run(form));

    auto *menu = Child<QMenu>(form, "MenuFilter");
    Q_EMIT menu->aboutToShow();
    QStringList choices;
    for (const QAction *choice : menu->actions())
        choices << choice->text();
    const int all = Rows(form);
    QCOMPARE(choices, (QStringList{QStringLiteral("すべて — %1 件").arg(all), QStringLiteral("未処理のみ — 3 件"),
                                   QStringLiteral("同名あり ! — 1 件"), QStringLiteral("UTF-8 以外 ? — 1 件"),
                                   QStringLiteral("互換漢字 漢 — 0 件"), QStringLiteral("失敗 × — 1 件"),
                                   QStringLiteral("リネーム済み — 1 件")}));

    auto *pending = Child<QToolButton>(form, "SpeedButton7");
    menu->actions().at(5)->trigger();  // 失敗 ×
    QCOMPARE(Rows(form), 1);
    QCOMPARE(Cell(form, 0, 1), kDecomposed + QStringLiteral("3"));
    QCOMPARE(Cell(form, 0, 0), QStringLiteral("\u00D7"));
    QCOMPARE(pending->text(), QStringLiteral("失敗 ×"));
    QVERIFY(pending->isChecked());
    menu->actions().at(2)->trigger();  // 同名あり !
    QCOMPARE(Rows(form), 1);
    QCOMPARE(Cell(form, 0, 1), kDecomposed + QStringLiteral("2"));
    QCOMPARE(Cell(form, 0, 3), dir.filePath(QStringLiteral("tree")));
    // A click on the pressed switch shows every row again.
    pending->click();
    QCOMPARE(Rows(form), all);
    QCOMPARE(pending->text(), QStringLiteral("未処理のみ"));
    QVERIFY(!pending->isChecked());

    // The mark's title: the rows that need the user first, then the other
    // way round, then the list's order.
    QHeaderView *titles = Child<QTableView>(form, "GridFile")->horizontalHeader();
    const auto clickTitle = [&](int column) {
        QTest::mouseClick(titles->viewport(), Qt::LeftButton, {},
                          QPoint(titles->sectionViewportPosition(column) + 5, titles->height() / 2));
    };
    QStringList listOrder;
    for (int row = 0; row < all; ++row)
        listOrder << Cell(form, row, 1);
    clickTitle(0);
    QCOMPARE(Cell(form, 0, 0), QStringLiteral("\u00D7"));
    QCOMPARE(Cell(form, 1, 0), QStringLiteral("!"));
    QCOMPARE(Cell(form, 2, 0), QStringLiteral("?"));
    QCOMPARE(titles->sortIndicatorSection(), 0);
    QCOMPARE(titles->sortIndicatorOrder(), Qt::AscendingOrder);
    clickTitle(0);
    QCOMPARE(Cell(form, all - 1, 0), QStringLiteral("\u00D7"));
    QCOMPARE(titles->sortIndicatorOrder(), Qt::DescendingOrder);
    clickTitle(0);
    QCOMPARE(titles->sortIndicatorSection(), -1);
    QStringList again;
    for (int row = 0; row < all; ++row)
        again << Cell(form, row, 1);
    QCOMPARE(again, listOrder);
    // The name's title: by code point, the folder's own name among them.
    clickTitle(1);
    QStringList byName;
    for (int row = 0; row < all; ++row)
        byName << Cell(form, row, 1);
    QCOMPARE(byName, (QStringList{QStringLiteral("caf\\xE9"), QStringLiteral("tree"), kDecomposed + QStringLiteral("1"),
                                  kDecomposed + QStringLiteral("2"), kDecomposed + QStringLiteral("3")}));
}

void FormTreeTest::fileDialogTakesSeveralFilesInItsOrder()
{
    QTemporaryDir dir;
    MakeFile(dir, QStringLiteral("b"));
    MakeFile(dir, kDecomposed);
    TFormMain form;
    AnswerNextModal<QFileDialog>([&](QFileDialog &dialog) {
        // The folder is set first, because the names typed next are relative to it.
        dialog.setDirectory(dir.path());
        dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))
            ->setText(QStringLiteral("\"b\" \"") + kDecomposed + QStringLiteral("\""));
        static_cast<QDialog &>(dialog).accept();
    });
    Child<QAction>(form, "ActionSelectFile")->trigger();
    QCOMPARE(Rows(form), 2);
    // The rows follow the order in which the names were typed, and "b" is listed although its name
    // needs no change.
    QCOMPARE(Cell(form, 0, 1), QStringLiteral("b"));
    QCOMPARE(Cell(form, 1, 1), kDecomposed);
}

// Supplies main() with the application object that widgets need. The moc output is included below
// because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(FormTreeTest)
#include "FormTreeTest.moc"
