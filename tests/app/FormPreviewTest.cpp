// The preview: the changed characters marked in both name columns, the
// change spelled out on hovering or on a key, long names shortened where
// nothing changes, the name columns sharing the window's width, and a
// shortcut for every action.

#include "app/qt/ChangeMarkDelegate.h"
#include "app/qt/FileGridModel.h"
#include "app/qt/FormDriver.h"
#include "support/QtFiles.h"
#include "support/FreshSettings.h"

#include <QHeaderView>
#include <QMenu>
#include <QToolButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>

using namespace velmora;
using namespace velmora::test;
using namespace velmora::test::qt;

namespace {

// か (U+304B) followed by the combining voiced mark U+3099, which NFC joins into the single letter
// U+304C. The name therefore shrinks from six UTF-16 units to five, which is where the spans (0,
// 2) for the source and (0, 1) for the destination come from.
const QString kKana = QString::fromUtf16(u"\u304B\u3099.txt");

// Reads through the model the view itself uses, so row counts the rows shown at that moment: with
// a filter on, row 0 is the first row that passes it.
QVariant Data(const QWidget &form, int row, int column, int role)
{
    const QAbstractItemModel *model = Child<QTableView>(form, "GridFile")->model();
    return model->data(model->index(row, column), role);
}

// Pixels of the mark's amber in a cell as painted.
int MarkedPixels(QTableView &grid, int row, int column)
{
    const QImage image = grid.viewport()->grab().toImage();
    // visualRect answers in viewport coordinates and may reach past the edge for a column that is
    // partly out of view. Cutting it to the image keeps pixelColor within range; a cell wholly out
    // of view leaves an empty rectangle, the loops do not run and the count is 0.
    const QRect cell = grid.visualRect(grid.model()->index(row, column)) & image.rect();
    int marked = 0;
    for (int y = cell.top(); y <= cell.bottom(); ++y) {
        for (int x = cell.left(); x <= cell.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Tests the order of the channels, not one exact colour: red over green by more than
            // 20 and green over blue by more than 40. (255, 200, 100) counts, while white, black
            // and any grey fail because their channels are equal.
            marked += (c.red() > c.green() + 20 && c.green() > c.blue() + 40) ? 1 : 0;
        }
    }
    return marked;
}

// How many separate stretches of the mark's amber a cell shows as painted,
// counted across its width (the letters drawn over a mark do not cut it).
int MarkedStretches(QTableView &grid, int row, int column)
{
    const QImage image = grid.viewport()->grab().toImage();
    const QRect cell = grid.visualRect(grid.model()->index(row, column)) & image.rect();
    int stretches = 0;
    bool inside = false;
    for (int x = cell.left(); x <= cell.right(); ++x) {
        bool marked = false;
        // One amber pixel is enough to make the whole pixel column marked, so the scan down stops
        // at the first. That is how a letter drawn over the mark leaves the stretch in one piece.
        for (int y = cell.top(); y <= cell.bottom() && !marked; ++y) {
            const QColor c = image.pixelColor(x, y);
            marked = c.red() > c.green() + 20 && c.green() > c.blue() + 40;
        }
        // Counts only the step from unmarked to marked: columns 0 1 1 0 1 give 2. Two marks that
        // touch would count as one, so names tested with this need an unmarked letter between
        // their changes.
        stretches += marked && !inside ? 1 : 0;
        inside = marked;
    }
    return stretches;
}

} // namespace

// Apart from longNamesKeepTheChangedPartInSight, which calls ChangeMarkDelegate::Fit directly, the
// tests each build a TFormMain of their own and read the outcome from the grid's model, its
// painted pixels, tooltips or the files on disk. A slot ending in _data supplies rows to the slot
// named without it, which runs once per row, with init() called before each run.
class FormPreviewTest : public QObject {
    Q_OBJECT

private slots:
    // Each test function its own journals.
    void init() { velmora::test::UseOwnStateFolder(); }

    void changedCharactersAreMarkedInBothColumns();
    void eachChangeHasAMarkOfItsOwn_data();
    void eachChangeHasAMarkOfItsOwn();
    void halfDecodableNameIsShownByteForByte();
    void tooltipSpellsTheChangeOutWithThePath();
    void longNamesKeepTheChangedPartInSight_data();
    void longNamesKeepTheChangedPartInSight();
    void nameColumnsShareTheWidthTheWindowGains();
    void everyActionHasAShortcutNamedInItsTooltip();
    void keyShowsTheChangeOfTheSelectedRow();
    void compatibilityIdeographIsShownApartAndKeptOnRequest();
};

void FormPreviewTest::changedCharactersAreMarkedInBothColumns()
{
    RawTemporaryDir dir;
    // The lone byte E9 is Latin-1 for é but no valid UTF-8, so the file has to be made from raw
    // bytes.
    QVERIFY(!MakeRawFile(dir, "caf\xE9").isEmpty());
    TFormMain form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    std::unique_ptr<QMimeData> data(RawUriList({MakeFile(dir, kKana), MakeFile(dir, QStringLiteral("nfc.txt"))}));
    QVERIFY(Drop(form, *data).dropAccepted);
    QMimeData raw;
    // Written by hand because the byte must arrive as %E9 in the list. This drop comes second,
    // which is why the name is expected at row 2, after the two files of the first drop.
    raw.setData(QStringLiteral("text/uri-list"), "file://" + QFile::encodeName(dir.path()) + "/caf%E9\r\n");
    QVERIFY(Drop(form, raw).dropAccepted);

    const int span = FileGridModel::ChangeSpanRole;
    // A span is a QPoint used as a pair: x is the start and y the length, both counted in the text
    // the cell shows.
    QCOMPARE(Data(form, 0, velmora::kColumnSource, span).toList(), QVariantList{QPoint(0, 2)});
    QCOMPARE(Data(form, 0, velmora::kColumnDest, span).toList(), QVariantList{QPoint(0, 1)});
    QVERIFY(!Data(form, 1, velmora::kColumnSource, span).isValid());
    QVERIFY(!Data(form, 1, velmora::kColumnDest, span).isValid());
    // A name that is not UTF-8 has its bytes marked as such.
    QCOMPARE(Data(form, 2, velmora::kColumnSource, span).toList(), QVariantList{QPoint(3, 4)});

    auto *grid = Child<QTableView>(form, "GridFile");
    // Retried, since the grid may not be laid out and painted yet. The plain checks after it rely
    // on this wait, and the zeros mean something only once marks are known to show in row 0.
    QTRY_VERIFY(MarkedPixels(*grid, 0, velmora::kColumnSource) > 20);
    QVERIFY(MarkedPixels(*grid, 0, velmora::kColumnDest) > 20);
    QCOMPARE(MarkedPixels(*grid, 1, velmora::kColumnSource), 0);
    QCOMPARE(MarkedPixels(*grid, 1, velmora::kColumnDest), 0);
}

void FormPreviewTest::eachChangeHasAMarkOfItsOwn_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariantList>("sourceMarks");
    QTest::addColumn<QVariantList>("destMarks");
    QTest::addColumn<QString>("hint");
    // Only シ plus U+3099 at 5 and 6 is decomposed; ゴ and バ are already single letters, so they
    // stay unmarked and do not appear in the hint.
    QTest::newRow("one") << QString::fromUtf16(u"\u30ED\u30B4_\u30D0\u30FC\u30B7\u3099\u30E7\u30F3")
                         << QVariantList{QPoint(5, 2)} << QVariantList{QPoint(5, 1)}
                         << QString::fromUtf16(u"\u30B7 U+30B7 + \u3099 U+3099 \u2192 \u30B8 U+30B8");
    // ロゴ_バージョン with ゴ and ジ decomposed: two marks, not "ゴ_バージ".
    QTest::newRow("two") << QString::fromUtf16(u"\u30ED\u30B3\u3099_\u30D0\u30FC\u30B7\u3099\u30E7\u30F3")
                         << QVariantList{QPoint(1, 2), QPoint(6, 2)} << QVariantList{QPoint(1, 1), QPoint(5, 1)}
                         << QString::fromUtf16(u"\u30B3 U+30B3 + \u3099 U+3099 \u2192 \u30B4 U+30B4\n"
                                               u"\u30B7 U+30B7 + \u3099 U+3099 \u2192 \u30B8 U+30B8");
    // Covers changes of different lengths. Two letters lose two units each, so the marks move from
    // 2, 10 and 16 to 2, 8 and 12. The syllable U+D55C is composed already and stays unmarked
    // right after a space, while the jamo pair beside it becomes U+AC00.
    QTest::newRow("three") << QString::fromUtf16(u"Tie\u0302\u0301ng Vie\u0323\u0302t \uD55C\u1100\u1161")
                           << QVariantList{QPoint(2, 3), QPoint(10, 3), QPoint(16, 2)}
                           << QVariantList{QPoint(2, 1), QPoint(8, 1), QPoint(12, 1)}
                           << QString::fromUtf16(u"e U+0065 + \u0302 U+0302 + \u0301 U+0301 \u2192 \u1EBF U+1EBF\n"
                                                 u"e U+0065 + \u0323 U+0323 + \u0302 U+0302 \u2192 \u1EC7 U+1EC7\n"
                                                 u"\u1100 U+1100 + \u1161 U+1161 \u2192 \uAC00 U+AC00");
}

// Each change is marked on its own, in both columns and as painted, and the
// hint spells each out; the letters between two changes stay unmarked.
void FormPreviewTest::eachChangeHasAMarkOfItsOwn()
{
    QFETCH(QString, name);
    QFETCH(QVariantList, sourceMarks);
    QFETCH(QVariantList, destMarks);
    QFETCH(QString, hint);
    RawTemporaryDir dir;
    const QString path = MakeFile(dir, name);
    TFormMain form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    std::unique_ptr<QMimeData> data(RawUriList({path}));
    QVERIFY(Drop(form, *data).dropAccepted);
    const int span = FileGridModel::ChangeSpanRole;
    QCOMPARE(Data(form, 0, velmora::kColumnSource, span).toList(), sourceMarks);
    QCOMPARE(Data(form, 0, velmora::kColumnDest, span).toList(), destMarks);
    // The hint has one line per change, in the order of the name, and the full path as its last
    // line.
    QCOMPARE(Data(form, 0, velmora::kColumnSource, Qt::ToolTipRole).toString(), hint + u'\n' + path);
    auto *grid = Child<QTableView>(form, "GridFile");
    // Checks the painting apart from the model: correct spans drawn as one long mark would pass
    // the comparisons above but give a single stretch here.
    QTRY_COMPARE(MarkedStretches(*grid, 0, velmora::kColumnSource), static_cast<int>(sourceMarks.size()));
    QCOMPARE(MarkedStretches(*grid, 0, velmora::kColumnDest), static_cast<int>(destMarks.size()));
}

// 一覧.txt in Shift_JIS is 88 EA 97 97, whose last three bytes happen to be
// UTF-8 (U+A5D7): the cell, its mark and its hint show every byte of the
// run, never a letter read from half of it.
void FormPreviewTest::halfDecodableNameIsShownByteForByte()
{
    RawTemporaryDir dir;
    // The hex escape ends at the dot, which is no hex digit, so the bytes are exactly 88 EA 97 97
    // followed by .txt.
    QVERIFY(!MakeRawFile(dir, "\x88\xEA\x97\x97.txt").isEmpty());
    TFormMain form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QMimeData raw;
    raw.setData(QStringLiteral("text/uri-list"), "file://" + QFile::encodeName(dir.path()) + "/%88%EA%97%97.txt\r\n");
    QVERIFY(Drop(form, raw).dropAccepted);
    const QString shown = QStringLiteral("\\x88\\xEA\\x97\\x97.txt");
    QCOMPARE(Data(form, 0, velmora::kColumnSource, Qt::DisplayRole).toString(), shown);
    // Four bytes at four characters each make one mark of 16, which stops before the extension.
    QCOMPARE(Data(form, 0, velmora::kColumnSource, FileGridModel::ChangeSpanRole).toList(),
             QVariantList{QPoint(0, 16)});
    QCOMPARE(Data(form, 0, velmora::kColumnSource, Qt::ToolTipRole).toString(),
             QStringLiteral("UTF-8 ではないバイトを含む名前です: \\x88\\xEA\\x97\\x97\n") + dir.path() + u'/' + shown);
}

void FormPreviewTest::tooltipSpellsTheChangeOutWithThePath()
{
    RawTemporaryDir dir;
    const QString kana = MakeFile(dir, kKana);
    const QString nfc = MakeFile(dir, QStringLiteral("nfc.txt"));
    QVERIFY(!MakeRawFile(dir, "caf\xE9").isEmpty());
    // Never shown: the drop fills the model and the hints are read from it, so nothing here
    // depends on painting.
    TFormMain form;
    std::unique_ptr<QMimeData> data(RawUriList({kana, nfc}));
    QVERIFY(Drop(form, *data).dropAccepted);
    QMimeData raw;
    raw.setData(QStringLiteral("text/uri-list"), "file://" + QFile::encodeName(dir.path()) + "/caf%E9\r\n");
    QVERIFY(Drop(form, raw).dropAccepted);

    // Hovering either name column has to give the same text, both for a name that changes and for
    // one that is NFC already.
    for (const int column : {velmora::kColumnSource, velmora::kColumnDest}) {
        QCOMPARE(Data(form, 0, column, Qt::ToolTipRole).toString(),
                 QString::fromUtf16(u"\u304B U+304B + \u3099 U+3099 \u2192 \u304C U+304C\n") + kana);
        QCOMPARE(Data(form, 1, column, Qt::ToolTipRole).toString(),
                 QStringLiteral("名前は既に NFC です。変更は不要です\n") + nfc);
    }
    // The path escapes the byte as well, so the hint can be matched as ordinary text although the
    // real path is not UTF-8.
    QCOMPARE(Data(form, 2, velmora::kColumnSource, Qt::ToolTipRole).toString(),
             QStringLiteral("UTF-8 ではないバイトを含む名前です: \\xE9\n") + dir.path() + QStringLiteral("/caf\\xE9"));
}

void FormPreviewTest::longNamesKeepTheChangedPartInSight_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("markStart");
    QTest::addColumn<int>("markLength");
    QTest::addColumn<QString>("kept");
    // Sixty letters that never change give Fit something to cut before the mark, after it or on
    // both sides, depending on the row.
    const QString run(60, u'a');
    QTest::newRow("change at the end") << run + QString::fromUtf16(u"e\u0301.txt") << 60 << 2
                                       << QString::fromUtf16(u"e\u0301");
    QTest::newRow("change at the start") << QString::fromUtf16(u"\u304B\u3099") + run << 0 << 2
                                         << QString::fromUtf16(u"\u304B\u3099");
    QTest::newRow("change in the middle") << run + QString::fromUtf16(u"\u1112\u1161\u11AB") + run << 60 << 3
                                          << QString::fromUtf16(u"\u1112\u1161\u11AB");
}

void FormPreviewTest::longNamesKeepTheChangedPartInSight()
{
    QFETCH(QString, text);
    QFETCH(int, markStart);
    QFETCH(int, markLength);
    QFETCH(QString, kept);
    const QFontMetrics metrics(QApplication::font());
    // A third of the natural width forces a cut whatever font the machine has; a fixed pixel width
    // could let the text fit whole under a narrow one.
    const int width = metrics.horizontalAdvance(text) / 3;
    const ChangeMarkDelegate::Fitted fitted = ChangeMarkDelegate::Fit(text, markStart, markLength, metrics, width);
    QVERIFY2(metrics.horizontalAdvance(fitted.text) <= width, qPrintable(fitted.text));
    QVERIFY(fitted.text.contains(QStringLiteral("\u2026")));
    // The returned mark has to index the shortened text. With the change at the end, the 60 passed
    // in no longer points at it once letters before it are cut, so the mark must have moved along
    // with them.
    QCOMPARE(fitted.text.mid(fitted.markStart, fitted.markLength), kept);
}

void FormPreviewTest::nameColumnsShareTheWidthTheWindowGains()
{
    TFormMain form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto *grid = Child<QTableView>(form, "GridFile");
    QCOMPARE(grid->columnWidth(velmora::kColumnSource), 300);
    form.resize(1300, 334);
    // The resize may reach the columns only after events have run, hence the retry; the widths
    // compared next are read once it has passed.
    QTRY_VERIFY(grid->columnWidth(velmora::kColumnSource) > 450);
    QCOMPARE(grid->columnWidth(velmora::kColumnDest), grid->columnWidth(velmora::kColumnSource));
    QCOMPARE(grid->columnWidth(velmora::kColumnDifferent), 25);
    // The folder column keeps its width, and a wide window shows it whole.
    QCOMPARE(grid->columnWidth(velmora::kColumnFolder), 220);
    // The position is the column's left edge within the viewport, so adding its 220 gives the
    // right edge, which must not lie beyond the visible width.
    const int folderEnd = grid->columnViewportPosition(velmora::kColumnFolder) + 220;
    QVERIFY2(folderEnd <= grid->viewport()->width(), qPrintable(QString::number(folderEnd)));
    form.resize(648, 334);
    // Growing must be reversible: back at the smaller size the column returns to the 300 it began
    // with.
    QTRY_COMPARE(grid->columnWidth(velmora::kColumnSource), 300);
}

void FormPreviewTest::everyActionHasAShortcutNamedInItsTooltip()
{
    QTemporaryDir dir;
    TFormMain form;
    form.show();
    // Waits for an active window, not merely an exposed one, because shortcuts are delivered only
    // to the window that has the focus.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    const QList<std::pair<const char *, QString>> tips{
        {"SpeedButton3", QStringLiteral("ファイル選択 (Ctrl+O)")},
        {"SpeedButton4", QStringLiteral("フォルダー選択 (Ctrl+Shift+O)")},
        {"SpeedButton1", QStringLiteral("リネーム開始 (Ctrl+R)")},
        {"SpeedButton2", QStringLiteral("クリア (Ctrl+Shift+Del)")},
        {"SpeedButton6", QStringLiteral("中止 (Esc)")},
    };
    for (const auto &[name, tip] : tips)
        QCOMPARE(Child<QToolButton>(form, name)->toolTip(), tip);
    QVERIFY(Child<QToolButton>(form, "SpeedButton5")->toolTip().endsWith(QStringLiteral("(Ctrl+Shift+S)")));
    QVERIFY(Child<QToolButton>(form, "SpeedButton7")->toolTip().endsWith(QStringLiteral("(Ctrl+P)")));

    std::unique_ptr<QMimeData> data(RawUriList({MakeFile(dir, kKana)}));
    QVERIFY(Drop(form, *data).dropAccepted);
    QSignalSpy completed(&form, &TFormMain::RenameRunCompleted);
    QTest::keyClick(&form, Qt::Key_R, Qt::ControlModifier);
    // The run may finish while the key press is still being handled. wait() sees only signals that
    // come after it is called, so without the count check first it would sit out its 30 seconds
    // and fail.
    QVERIFY(completed.count() == 1 || completed.wait(30000));
    QCOMPARE(Names(dir), QStringList{QString::fromUtf16(u"\u304C.txt")});

    QTest::keyClick(&form, Qt::Key_P, Qt::ControlModifier);
    QVERIFY(Child<QAction>(form, "ActionShowPendingOnly")->isChecked());
    // The renamed row has nothing left to change, so the pending filter hides it, though it is
    // still in the list.
    QCOMPARE(Rows(form), 0);
    QTest::keyClick(&form, Qt::Key_Delete, Qt::ControlModifier | Qt::ShiftModifier);
    // Switching the filter off again shows that the list is truly empty: had Ctrl+Shift+Del
    // cleared nothing, the renamed row would come back here.
    QTest::keyClick(&form, Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(Rows(form), 0);
    QVERIFY(!Child<QAction>(form, "ActionShowPendingOnly")->isChecked());
}

void FormPreviewTest::keyShowsTheChangeOfTheSelectedRow()
{
    QTemporaryDir dir;
    const QString kana = MakeFile(dir, kKana);
    TFormMain form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    std::unique_ptr<QMimeData> data(RawUriList({kana}));
    QVERIFY(Drop(form, *data).dropAccepted);
    auto *grid = Child<QTableView>(form, "GridFile");
    // The key acts on the current row, so one has to be set before it is pressed.
    grid->setCurrentIndex(grid->model()->index(0, velmora::kColumnSource));
    QTest::keyClick(grid, Qt::Key_I, Qt::ControlModifier);
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), QString::fromUtf16(u"\u304B U+304B + \u3099 U+3099 \u2192 \u304C U+304C\n") + kana);
}

QTEST_MAIN(FormPreviewTest)
// 神 U+FA19 in a name: its row has its own mark and says in its hint that
// NFC would change it; with 互換漢字はそのまま on, the run renames the rest
// of the name and keeps the ideograph as written.
void FormPreviewTest::compatibilityIdeographIsShownApartAndKeptOnRequest()
{
    QTemporaryDir dir;
    const QString shrine = QString::fromUtf16(u"\uFA19\u793E-") + kKana;
    TFormMain form;
    std::unique_ptr<QMimeData> data(FileUrls({MakeFile(dir, shrine, "shrine"), MakeFile(dir, kKana, "kana")}));
    QVERIFY(Drop(form, *data).dropAccepted);
    // The filter menu finds the 漢 rows, with their count.
    auto *menu = Child<QMenu>(form, "MenuFilter");
    // Emitted by hand, so the menu prepares its entries without being opened; they are read only
    // afterwards. Entries are then picked by position: 4 is the 漢 filter and 0 brings back all
    // rows.
    Q_EMIT menu->aboutToShow();
    QAction *compat = menu->actions().at(4);
    QCOMPARE(compat->text(), QStringLiteral("互換漢字 漢 — 1 件"));
    compat->trigger();
    const QAbstractItemModel *rows = Child<QTableView>(form, "GridFile")->model();
    QCOMPARE(rows->rowCount(), 1);
    QCOMPARE(Cell(form, 0, velmora::kColumnSource), shrine);
    QCOMPARE(Child<QToolButton>(form, "SpeedButton7")->text(), QStringLiteral("互換漢字 漢"));
    menu->actions().at(0)->trigger();
    QCOMPARE(rows->rowCount(), 2);
    QCOMPARE(Cell(form, 0, velmora::kColumnDifferent), QStringLiteral("漢"));
    // U+FA19 has U+795E as its canonical equivalent, and NFC does not turn it back. The kana
    // composes in the same name, so the row has one change of each kind.
    QCOMPARE(Cell(form, 0, velmora::kColumnDest), QString::fromUtf16(u"\u795E\u793E-\u304C.txt"));
    const QString hint = Data(form, 0, velmora::kColumnSource, Qt::ToolTipRole).toString();
    QVERIFY2(hint.startsWith(QStringLiteral("互換漢字を統合漢字に変えます")), qPrintable(hint));
    QVERIFY2(hint.contains(QString::fromUtf16(u"\uFA19 U+FA19")), qPrintable(hint));
    QVERIFY2(hint.contains(QString::fromUtf16(u"\u2192 \u795E U+795E")), qPrintable(hint));

    auto *keep = Child<QAction>(form, "ActionKeepCjkCompat");
    QVERIFY(Child<QTableView>(form, "GridFile")->actions().contains(keep));
    keep->trigger();
    QVERIFY(keep->isChecked());
    // With the option on, the row is still due for renaming because of its kana, but its mark
    // changes from 漢 to the plain tick and the destination keeps U+FA19.
    QCOMPARE(Cell(form, 0, velmora::kColumnDifferent), QStringLiteral("\u2714"));
    QCOMPARE(Cell(form, 0, velmora::kColumnDest), QString::fromUtf16(u"\uFA19\u793E-\u304C.txt"));
    QSignalSpy completed(&form, &TFormMain::RenameRunCompleted);
    Child<QAction>(form, "ActionRenameStart")->trigger();
    QVERIFY(completed.count() == 1 || completed.wait(30000));
    QCOMPARE(Names(dir), (QStringList{QString::fromUtf16(u"\u304C.txt"), QString::fromUtf16(u"\uFA19\u793E-\u304C.txt")}));
    keep->trigger();  // the next test's window starts with it off
}

#include "FormPreviewTest.moc"
