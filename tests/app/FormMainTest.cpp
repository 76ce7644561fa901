// The main window, driven offscreen: layout, focus, dialogs, drops and cells.

#include "app/qt/ErrorBox.h"
#include "app/qt/FormDriver.h"
#include "support/QtFiles.h"
#include "app/qt/Translations.h"
#include "support/FreshSettings.h"

#include <QAbstractItemModelTester>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QDragEnterEvent>
#include <QFile>
#include <QTimer>
#include <QLineEdit>

#include <fcntl.h>
#include <unistd.h>

using namespace velmora;
using namespace velmora::test;
using namespace velmora::test::qt;

namespace {

// As a user types a path into the dialog's name box.
void TypeFileName(QFileDialog &dialog, const QString &path)
{
    // Found by the object name Qt's own dialog gives its name box, so this needs the non-native
    // dialog. A failed QVERIFY returns from this helper alone: the caller's handler still goes on
    // to its next line.
    auto *edit = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    QVERIFY(edit);
    edit->setText(path);
}

// Errors that leave a handler, collected in place of the box.
class CollectedErrors {
public:
    // The lambda holds `this`, so the collector has to stay where it was built for as long as the
    // handler is installed.
    CollectedErrors()
        : collected_([this](QWidget *, const QString &m) { messages.append(m); })
    {
    }
    // Declared before collected_ on purpose: members are built in this order and destroyed in
    // reverse, so the list exists whenever the handler can append to it.
    QStringList messages;

private:
    ScopedErrorBoxHandler collected_;
};

// The widget's rectangle in the ancestor's coordinates, which lets widgets nested at different
// depths be compared in one system. mapTo needs `ancestor` to be a real parent, direct or not, of
// `widget`.
QRect GeometryIn(const QWidget *widget, const QWidget *ancestor)
{
    return QRect(widget->mapTo(ancestor, QPoint(0, 0)), widget->size());
}

// Drags the splitter's handle so that its top edge lands at `y` in the splitter.
void DragHandleTo(QSplitter *splitter, int y)
{
    // A QSplitter's handle 0 is always hidden; handle 1 is the one between the first and the
    // second widget.
    QSplitterHandle *handle = splitter->handle(1);
    // The press is at the handle's middle. The handle remembers how far from its top edge it was
    // gripped and keeps that distance while it moves.
    const QPoint grip(handle->width() / 2, handle->height() / 2);
    QMouseEvent press(QEvent::MouseButtonPress, grip, handle->mapToGlobal(grip), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(handle, &press);
    // Adding the grip cancels that distance: with a handle 8 high the grip is 4, so for y = 216
    // the pointer goes to 220 and the handle's top edge lands at 216.
    const QPoint target(grip.x(), y + grip.y());
    const QPoint global = splitter->mapToGlobal(target);
    // A move has no button of its own, but the left one must be among those held, or the handle
    // ignores the event.
    QMouseEvent move(QEvent::MouseMove, handle->mapFromGlobal(global), global, Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(handle, &move);
    // The position is mapped from the global point again because the move may have shifted the
    // handle under the pointer; the local position of the move would no longer be the same place.
    QMouseEvent release(QEvent::MouseButtonRelease, handle->mapFromGlobal(global), global, Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(handle, &release);
}

} // namespace

// QTest runs the private slots in the order declared, with init() before each test. A test builds
// its own TFormMain and reaches the parts by object name through Child, so renaming an object in
// the window breaks tests here at run time, not when compiling.
class FormMainTest : public QObject {
    Q_OBJECT

private slots:
    // Each test function its own journals.
    void init() { velmora::test::UseOwnStateFolder(); }

    void opensWithThePlannedLayout();
    void buttonsKeepTheirTextsAndFitTheirLabels();
    void onlyTheGridGrowsWithTheWindow();
    void splitterAndShrinkingKeepGridAndLogUsable();
    void onlyGridAndLogTakeFocusGridFirst();
    void realErrorBoxShowsTheMessage();
    void fileDialogAddsChosenFileAndOffersItAgain();
    void fileDialogFindsTheFileANameThatIsNotUtf8StandsFor();
    void fileDialogRefusesToChooseBetweenLookAlikes();
    void cancelledDialogsChangeNothing();
    void dialogsSpeakJapanese();
    void folderDialogAddsTheFolder();
    void dropAddsEveryPathInOrderWithOneRefresh();
    void dragWithoutFilesIsRefused();
    void dropAddsEveryAcceptablePathAndReportsTheRefusedOnesOnce();
    void dropOfLocalHostUrisAddsTheLocalPaths();
    void clearEmptiesTheList();
    void cellsShowMarkAndBothNames();
    void gridModelKeepsItsContract();
    void settingsAreKeptBetweenStarts();
    void settingsAreNotWrittenWhileFilesAreDraggedOver();
};

// The parts are stacked without gaps, and their heights add up to the window's: tool bar 40, grid
// 176, handle 8, log 110, together 334. Changing one height moves the top edge of all that lies
// below it, so several of these rectangles change together.
void FormMainTest::opensWithThePlannedLayout()
{
    TFormMain form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.windowTitle(), QStringLiteral("Velmora"));
    QCOMPARE(form.size(), QSize(648, 334));
    const auto *main = Child<QWidget>(form, "LayoutMain");
    QCOMPARE(GeometryIn(Child<QWidget>(form, "ToolBar1"), main), QRect(0, 0, 648, 40));
    QCOMPARE(GeometryIn(Child<QTableView>(form, "GridFile"), main), QRect(0, 40, 648, 176));
    QCOMPARE(GeometryIn(Child<QSplitter>(form, "Splitter1")->handle(1), main), QRect(0, 216, 648, 8));
    // The log shows several lines from the start.
    QCOMPARE(GeometryIn(Child<QWidget>(form, "LayoutLog"), main), QRect(0, 224, 648, 110));
    // The memo is as high as LayoutLog itself, so nothing else takes room there while no run is
    // on.
    QCOMPARE(Child<QPlainTextEdit>(form, "MemoLog")->height(), 110);
    // Depends on the font in use: five lines fit in 110 as long as a line takes no more than 22.
    QVERIFY(Child<QPlainTextEdit>(form, "MemoLog")->height() >= 5 * QFontMetrics(Child<QPlainTextEdit>(form, "MemoLog")->font()).lineSpacing());
    QVERIFY(Child<QPlainTextEdit>(form, "MemoLog")->isReadOnly());
    QVERIFY(Child<QPlainTextEdit>(form, "MemoLog")->toPlainText().isEmpty());
    // isHidden asks whether the bar itself was hidden; isVisible would also be false because of a
    // hidden parent and so prove less.
    QVERIFY(Child<QProgressBar>(form, "ProgressBar1")->isHidden());
    QCOMPARE(Child<QProgressBar>(form, "ProgressBar1")->height(), 20);
    QCOMPARE(Child<QSplitter>(form, "Splitter1")->handle(1)->cursor().shape(), Qt::SplitVCursor);

    auto *grid = Child<QTableView>(form, "GridFile");
    QCOMPARE(grid->model()->rowCount(), 0);
    QCOMPARE(grid->model()->columnCount(), 4);
    // The first column, for the mark, has an empty title. The four widths make 845, more than the
    // 648 of the window, so at the planned size the columns do not all fit.
    const QStringList headers{QString(), QStringLiteral("変換元ファイル名"), QStringLiteral("変換後ファイル名"),
                              QStringLiteral("フォルダー")};
    const QList<int> widths{25, 300, 300, 220};
    for (int column = 0; column < 4; ++column) {
        QCOMPARE(grid->model()->headerData(column, Qt::Horizontal).toString(), headers[column]);
        QCOMPARE(grid->columnWidth(column), widths[column]);
    }
    QVERIFY(grid->showGrid());
    QVERIFY(grid->horizontalHeader()->sectionsMovable());
    QCOMPARE(grid->selectionMode(), QAbstractItemView::SingleSelection);
    QCOMPARE(grid->selectionBehavior(), QAbstractItemView::SelectItems);
}

void FormMainTest::buttonsKeepTheirTextsAndFitTheirLabels()
{
    TFormMain form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // In order from left to right, which is not the order of the numbers in the names. The three
    // arrays go together by index.
    const char *names[] = {"SpeedButton3", "SpeedButton4", "SpeedButton1", "SpeedButton2"};
    const QStringList texts{QStringLiteral("ファイル選択"), QStringLiteral("フォルダー選択"),
                            QStringLiteral("リネーム開始"), QStringLiteral("ファイル一覧クリア")};
    const int planned[] = {80, 80, 105, 104};
    // Sums the real widths, not the planned ones, so a button widened for its label pushes the
    // next ones to the right and the check still holds. A gap between two buttons fails it.
    int left = 0;
    for (int i = 0; i < 4; ++i) {
        auto *button = Child<QToolButton>(form, names[i]);
        QCOMPARE(button->text(), texts[i]);
        QCOMPARE(button->x(), left);
        QCOMPARE(button->height(), 40);
        QCOMPARE(button->focusPolicy(), Qt::NoFocus);
        QVERIFY(button->isEnabled());
        QVERIFY(button->icon().isNull());
        // Never narrower than planned, and wide enough for the whole label.
        QVERIFY(button->width() >= planned[i]);
        QVERIFY(button->width() >= button->fontMetrics().horizontalAdvance(texts[i]));
        // The exact rule behind the two checks above: a button planned at 80 stays 80 if its size
        // hint is 70, and becomes 95 if the hint is 95.
        QCOMPARE(button->width(), std::max(planned[i], button->sizeHint().width()));
        left += button->width();
    }

    // The action and its button have different texts. Switching the action off and on has to reach
    // the button without the action's short text replacing the button's longer one, which is why
    // the text is read again after the switch.
    auto *clear = Child<QAction>(form, "ActionRenameClear");
    QCOMPARE(clear->text(), QStringLiteral("クリア"));
    clear->setEnabled(false);
    QVERIFY(!Child<QToolButton>(form, "SpeedButton2")->isEnabled());
    clear->setEnabled(true);
    QCOMPARE(Child<QToolButton>(form, "SpeedButton2")->text(), QStringLiteral("ファイル一覧クリア"));
    QVERIFY(Child<QToolButton>(form, "SpeedButton2")->isEnabled());
}

void FormMainTest::onlyTheGridGrowsWithTheWindow()
{
    TFormMain form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.resize(900, 600);
    // The window grows by 600 - 334 = 266, and the grid takes all of it: 442. The layout may
    // settle only after some events, so this line waits; the plain comparisons below rely on it
    // having done so.
    QTRY_COMPARE(Child<QTableView>(form, "GridFile")->height(), 176 + 266);
    QCOMPARE(Child<QWidget>(form, "ToolBar1")->size(), QSize(900, 40));
    QCOMPARE(Child<QWidget>(form, "LayoutLog")->size(), QSize(900, 110));
    QCOMPARE(Child<QSplitter>(form, "Splitter1")->handle(1)->height(), 8);
}

// Neither the splitter nor a shrinking window takes the grid's header and
// first rows, or the log's last line.
void FormMainTest::splitterAndShrinkingKeepGridAndLogUsable()
{
    TFormMain form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto *splitter = Child<QSplitter>(form, "Splitter1");
    // Asks for a place below the last possible one; the log's least height, 40, stops the handle.
    DragHandleTo(splitter, splitter->height());
    QCOMPARE(Child<QWidget>(form, "LayoutLog")->height(), 40);
    // The other end: a handle asked to go to the top stops where the grid still has 80.
    DragHandleTo(splitter, 0);
    QCOMPARE(Child<QTableView>(form, "GridFile")->height(), 80);
    // What is left for the log: 334 less the tool bar's 40, the grid's 80 and the handle's 8,
    // which is 206.
    QCOMPARE(Child<QWidget>(form, "LayoutLog")->height(), 334 - 128);
    // Less than the parts need at their least: 40 + 80 + 8 + 40 = 168. The missing room must not
    // be taken from the grid or the log.
    form.resize(648, 100);
    QTRY_VERIFY(Child<QTableView>(form, "GridFile")->height() >= 80);
    QVERIFY(Child<QWidget>(form, "LayoutLog")->height() >= 40);
}

void FormMainTest::onlyGridAndLogTakeFocusGridFirst()
{
    TFormMain form;
    form.show();
    // Waits for an active window, not just an exposed one: keyboard focus is given to a widget
    // only in the active window.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QStringList focusable;
    for (QWidget *widget : form.findChildren<QWidget *>()) {
        // Children that are windows of their own, such as menus, are left out by the window()
        // test. A new widget that can take focus makes the list below differ, even one without an
        // object name.
        if (widget->window() == &form && widget->focusPolicy() != Qt::NoFocus)
            focusable.append(widget->objectName());
    }
    // findChildren follows the object tree, not the Tab order, so this list says which widgets
    // take focus and the key presses below say in what order.
    focusable.sort();
    QCOMPARE(focusable, (QStringList{QStringLiteral("GridFile"), QStringLiteral("MemoLog")}));

    auto *grid = Child<QTableView>(form, "GridFile");
    auto *memo = Child<QPlainTextEdit>(form, "MemoLog");
    // Two Tabs make the whole round, grid to log and back. A QTableView uses Tab by default to go
    // from cell to cell; here the key has to leave the grid.
    QTRY_COMPARE(QApplication::focusWidget(), grid);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), memo);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), grid);
}

// No CollectedErrors here, unlike the other tests of errors, so the box is the real QMessageBox.
void FormMainTest::realErrorBoxShowsTheMessage()
{
    TFormMain form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;
    // Prepared before the drop, since a modal box holds its caller until it is answered. The
    // values are copied out because the box may be gone when they are compared; clicking OK is
    // what ends it.
    AnswerNextModal<QMessageBox>([&](QMessageBox &box) {
        title = box.windowTitle();
        text = box.text();
        icon = box.icon();
        buttons = static_cast<int>(box.buttons().size());
        box.button(QMessageBox::Ok)->click();
    });
    // A path past the limit: the drop reports it once the drop has returned.
    std::unique_ptr<QMimeData> data(FileUrls({QLatin1Char('/') + QString(5000, u'a')}));
    // The drop as a whole is accepted even though its one path is refused; the refusal is told by
    // the box alone.
    QVERIFY(Drop(form, *data).dropAccepted);
    // The title stays empty until the handler has run, so waiting for it is waiting for the box.
    // The copies below are set by then.
    QTRY_COMPARE(title, QStringLiteral("エラー"));
    QCOMPARE(text, QStringLiteral("指定されたパスが長すぎます: /") + QString(5000, u'a') + QLatin1Char('.'));
    QCOMPARE(icon, QMessageBox::Critical);
    QCOMPARE(buttons, 1);
    QCOMPARE(Rows(form), 0);
}

void FormMainTest::fileDialogAddsChosenFileAndOffersItAgain()
{
    QTemporaryDir dir;
    const QString file = MakeFile(dir, kDecomposed + QStringLiteral(".txt"));
    TFormMain form;
    auto *select = Child<QAction>(form, "ActionSelectFile");

    // The handler has to be in place before trigger(), which does not return until the dialog is
    // closed.
    AnswerNextModal<QFileDialog>([&](QFileDialog &dialog) {
        TypeFileName(dialog, file);
        // accept() is protected in QFileDialog and public in QDialog, hence the cast. The call is
        // virtual, so QFileDialog's own version still runs, with its check of the typed name.
        static_cast<QDialog &>(dialog).accept();
    });
    select->trigger();
    QCOMPARE(Rows(form), 1);
    QCOMPARE(Cell(form, 0, 1), kDecomposed + QStringLiteral(".txt"));

    QStringList offered;
    AnswerNextModal<QFileDialog>([&](QFileDialog &dialog) {
        // Nothing is typed this time: what is selected here is what the window itself put forward,
        // the file chosen before.
        offered = dialog.selectedFiles();
        static_cast<QDialog &>(dialog).accept();
    });
    select->trigger();
    QCOMPARE(offered, QStringList{file});
    // The same path chosen again is the same row.
    QCOMPARE(Rows(form), 1);
}

// The dialog shows each byte that is not UTF-8 as U+FFFD and hands back the
// path as shown; the entry must still name the file on disk.
void FormMainTest::fileDialogFindsTheFileANameThatIsNotUtf8StandsFor()
{
    RawTemporaryDir dir;
    // E9 announces a longer UTF-8 sequence, which the dot after it cannot continue, so the name is
    // not valid UTF-8.
    QVERIFY(!MakeRawFile(dir, "caf\xE9.txt").isEmpty());
    TFormMain form;
    AnswerNextModal<QFileDialog>([&](QFileDialog &dialog) {
        TypeFileName(dialog, dir.filePath(QStringLiteral("caf\uFFFD.txt")));
        // Qt's own dialog would look for the shown path and not find it; a
        // platform dialog hands it back as it is.
        dialog.QDialog::accept();
    });
    Child<QAction>(form, "ActionSelectFile")->trigger();
    QCOMPARE(Rows(form), 1);
    // The cell spells the byte out as a backslash, x and E9. Had the entry kept the path as the
    // dialog showed it, U+FFFD would stand here.
    QCOMPARE(Cell(form, 0, 1), QStringLiteral("caf\\xE9.txt"));
    // The column of the new name holds a notice instead, as there is no text to convert.
    QCOMPARE(Cell(form, 0, 2), QStringLiteral("（UTF-8 ではない名前のため変換できません）"));
}

void FormMainTest::fileDialogRefusesToChooseBetweenLookAlikes()
{
    RawTemporaryDir dir;
    // Two different files with one appearance: the first has a byte that is not UTF-8, the second
    // has the real character U+FFFD, whose UTF-8 form is EF BF BD. Both are shown as the same
    // path, so that path cannot tell which was meant.
    QVERIFY(!MakeRawFile(dir, "caf\xE9.txt").isEmpty());
    QVERIFY(!MakeRawFile(dir, "caf\xEF\xBF\xBD.txt").isEmpty());
    // Made before the window and so destroyed after it: an error raised while the window goes is
    // still collected.
    CollectedErrors errors;
    TFormMain form;
    const QString shown = dir.filePath(QStringLiteral("caf\uFFFD.txt"));
    AnswerNextModal<QFileDialog>([&](QFileDialog &dialog) {
        TypeFileName(dialog, shown);
        dialog.QDialog::accept();
    });
    Child<QAction>(form, "ActionSelectFile")->trigger();
    QCOMPARE(Rows(form), 0);
    // The whole list is compared, so a second message would fail as well as a missing one.
    QCOMPARE(errors.messages,
             QStringList{QStringLiteral("同じように表示される名前が複数あるため、ファイルを特定できません: ") + shown});
}

// Qt's own texts in the dialogs follow the window's language, not English.
void FormMainTest::dialogsSpeakJapanese()
{
    QVERIFY2(InstallTranslations(*QCoreApplication::instance(), QStringLiteral("ja")), "Qt's Japanese translations are missing");
    // Kana and the common CJK ideographs. One such character is enough for a text to pass, so a
    // mnemonic letter in it does no harm.
    const QRegularExpression japanese(QStringLiteral("[\\x{3040}-\\x{30FF}\\x{4E00}-\\x{9FFF}]"));
    TFormMain form;
    QStringList buttons;
    QStringList labels;
    AnswerNextModal<QFileDialog>([&](QFileDialog &dialog) {
        for (const QPushButton *button : dialog.findChildren<QPushButton *>())
            buttons.append(button->text());
        labels.append(dialog.labelText(QFileDialog::LookIn));
        labels.append(dialog.labelText(QFileDialog::FileName));
        dialog.reject();
    });
    Child<QAction>(form, "ActionSelectFile")->trigger();
    // Without this an empty list of buttons would pass the loop below unnoticed.
    QVERIFY(buttons.size() >= 2);
    for (const QString &text : buttons + labels)
        QVERIFY2(text.contains(japanese), qPrintable(text));
}

void FormMainTest::cancelledDialogsChangeNothing()
{
    TFormMain form;
    // Counts refreshes of the grid: an unchanged row count alone would not show that the model had
    // been reset for nothing.
    QSignalSpy resets(Child<QTableView>(form, "GridFile")->model(), &QAbstractItemModel::modelReset);
    AnswerNextModal<QFileDialog>([](QFileDialog &dialog) { dialog.reject(); });
    Child<QAction>(form, "ActionSelectFile")->trigger();
    // A handler answers one dialog, so the second is prepared after the first trigger() has
    // returned.
    AnswerNextModal<QFileDialog>([](QFileDialog &dialog) { dialog.reject(); });
    Child<QAction>(form, "ActionSelectDirectory")->trigger();
    QCOMPARE(Rows(form), 0);
    QCOMPARE(resets.count(), 0);
}

void FormMainTest::folderDialogAddsTheFolder()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(kDecomposed));
    TFormMain form;
    QString title;
    AnswerNextModal<QFileDialog>([&](QFileDialog &dialog) {
        title = dialog.windowTitle();
        // The folder's path goes into the same name box that takes a file's path.
        TypeFileName(dialog, dir.filePath(kDecomposed));
        static_cast<QDialog &>(dialog).accept();
    });
    Child<QAction>(form, "ActionSelectDirectory")->trigger();
    QCOMPARE(title, QStringLiteral("フォルダー選択"));
    QCOMPARE(Rows(form), 1);
    QCOMPARE(Cell(form, 0, 0), QStringLiteral("\u2714"));
    // QString compares code units, so the composed and the decomposed name are different here
    // although they look alike: this column keeps the name as it is on disk, the next one has its
    // composed form.
    QCOMPARE(Cell(form, 0, 1), kDecomposed);
    QCOMPARE(Cell(form, 0, 2), kComposed);
}

void FormMainTest::dropAddsEveryPathInOrderWithOneRefresh()
{
    QTemporaryDir dir;
    const QString first = MakeFile(dir, QStringLiteral("first"));
    // The folder gets a folder inside it, which must not become a row: three rows are expected at
    // the end.
    QVERIFY(QDir(dir.path()).mkpath(kDecomposed + QStringLiteral("/inside")));
    const QString folder = dir.filePath(kDecomposed);
    const QString last = MakeFile(dir, QStringLiteral("last"));

    TFormMain form;
    std::unique_ptr<QMimeData> earlier(FileUrls({first}));
    // Done before the spy is made, so the reset of this first drop is not in the count below.
    Drop(form, *earlier);
    QSignalSpy resets(Child<QTableView>(form, "GridFile")->model(), &QAbstractItemModel::modelReset);
    std::unique_ptr<QMimeData> data(FileUrls({last, folder, first}));
    const DropResult result = Drop(form, *data);
    QVERIFY(result.dragAccepted);
    // Only the paths are taken: the source is told a copy, from the start.
    QCOMPARE(result.dragAction, Qt::CopyAction);
    QVERIFY(result.dropAccepted);
    // Only the paths are taken: the source is told nothing was moved.
    QCOMPARE(result.dropAction, Qt::CopyAction);
    QCOMPARE(resets.count(), 1);
    // The path already listed is not listed twice.
    QCOMPARE(Rows(form), 3);
    // `first` keeps row 0 from the earlier drop, although it comes last in the second one; `last`
    // and the folder follow in the order they were dropped.
    const QStringList expected{QStringLiteral("first"), QStringLiteral("last"), kDecomposed};
    for (int row = 0; row < 3; ++row)
        QCOMPARE(Cell(form, row, 1), expected[row]);
}

void FormMainTest::dragWithoutFilesIsRefused()
{
    TFormMain form;
    QMimeData text;
    // Looks like a path, but it is plain text and not a list of URLs.
    text.setText(QStringLiteral("/tmp/not-a-url"));
    QVERIFY(!Drop(form, text).dragAccepted);
    QMimeData remote;
    // A real URL, but not one of a local file.
    remote.setUrls({QUrl(QStringLiteral("https://example.com/file.txt"))});
    QVERIFY(!Drop(form, remote).dragAccepted);
    QCOMPARE(Rows(form), 0);
}

void FormMainTest::dropAddsEveryAcceptablePathAndReportsTheRefusedOnesOnce()
{
    QTemporaryDir dir;
    CollectedErrors errors;
    TFormMain form;
    // With its slash 5001 characters, more than the 4096 of Linux's PATH_MAX.
    const QString tooLong = QLatin1Char('/') + QString(5000, u'x');
    auto data = std::make_unique<QMimeData>();
    // Written as a raw uri-list so that the two refused entries stand between the good ones: `b`
    // is listed only if the window goes on after a refusal.
    data->setData(QStringLiteral("text/uri-list"),
                  QUrl::fromLocalFile(MakeFile(dir, QStringLiteral("a"))).toEncoded() + "\r\n"
                      + QUrl::fromLocalFile(tooLong).toEncoded() + "\r\n"
                      + "file://elsewhere.example/srv/f.txt\r\n"
                      + QUrl::fromLocalFile(MakeFile(dir, QStringLiteral("b"))).toEncoded() + "\r\n");
    QVERIFY(Drop(form, *data).dropAccepted);
    QCOMPARE(Rows(form), 2);
    QCOMPARE(Cell(form, 0, 1), QStringLiteral("a"));
    QCOMPARE(Cell(form, 1, 1), QStringLiteral("b"));
    // Has to come before the next line, which runs the event loop: the message must not appear
    // while the drop is still being handled, only afterwards.
    QVERIFY(errors.messages.isEmpty());
    QTRY_COMPARE(errors.messages.size(), 1);
    // Both refusals are in one message, a line for each, in the order of the drop.
    QCOMPARE(errors.messages.first(),
             QStringLiteral("指定されたパスが長すぎます: ") + tooLong
                 + QStringLiteral("\nほかのコンピューター上のファイルは扱えません: file://elsewhere.example/srv/f.txt"));
}

// file://localhost/... and file://<this machine>/... name local paths.
void FormMainTest::dropOfLocalHostUrisAddsTheLocalPaths()
{
    QTemporaryDir dir;
    CollectedErrors errors;
    TFormMain form;
    QByteArray paths[3];
    for (int i = 0; i < 3; ++i)
        paths[i] = QUrl::fromLocalFile(MakeFile(dir, kDecomposed + QString::number(i))).toEncoded().mid(7);
    auto data = std::make_unique<QMimeData>();
    // Four lines: a comment, which must not become a row, then the three spellings: with
    // localhost, with this machine's name, and with no host part at all. The last one ends in a
    // bare line feed instead of CR LF.
    data->setData(QStringLiteral("text/uri-list"), "# a comment line\r\nfile://localhost" + paths[0] + "\r\nfile://"
                                                       + QSysInfo::machineHostName().toUtf8() + paths[1]
                                                       + "\r\nfile:" + paths[2] + "\n");
    QVERIFY(Drop(form, *data).dropAccepted);
    QCOMPARE(Rows(form), 3);
    for (int row = 0; row < 3; ++row) {
        QCOMPARE(Cell(form, row, 1), kDecomposed + QString::number(row));
        QCOMPARE(Cell(form, row, 2), kComposed + QString::number(row));
    }
    // An error handed to the window's thread would be shown by now.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QVERIFY(errors.messages.isEmpty());
}

void FormMainTest::clearEmptiesTheList()
{
    QTemporaryDir dir;
    TFormMain form;
    std::unique_ptr<QMimeData> data(FileUrls({MakeFile(dir, QStringLiteral("a")), MakeFile(dir, QStringLiteral("b"))}));
    Drop(form, *data);
    QCOMPARE(Rows(form), 2);
    Child<QAction>(form, "ActionRenameClear")->trigger();
    QCOMPARE(Rows(form), 0);
    // Once more on the empty list, which has to stay empty without trouble.
    Child<QAction>(form, "ActionRenameClear")->trigger();
    QCOMPARE(Rows(form), 0);
}

void FormMainTest::cellsShowMarkAndBothNames()
{
    // The first two files have names that differ only in normalization, so this needs a file
    // system that keeps both apart.
    QTemporaryDir dir;
    TFormMain form;
    std::unique_ptr<QMimeData> data(
        FileUrls({MakeFile(dir, kComposed), MakeFile(dir, kDecomposed), QStringLiteral("/")}));
    Drop(form, *data);
    QCOMPARE(Rows(form), 3);
    const QStringList nfc{QString(), kComposed, kComposed};
    // The decomposed name's NFC form is the first file's: a twin, marked.
    const QStringList decomposed{QStringLiteral("!"), kDecomposed, kComposed};
    // The root has no name of its own: both name columns are empty, yet the row has its mark.
    const QStringList root{QStringLiteral("\u2714"), QString(), QString()};
    for (int column = 0; column < 3; ++column) {
        QCOMPARE(Cell(form, 0, column), nfc[column]);
        QCOMPARE(Cell(form, 1, column), decomposed[column]);
        QCOMPARE(Cell(form, 2, column), root[column]);
    }
    // An edit opens but changes nothing.
    QAbstractItemModel *model = Child<QTableView>(form, "GridFile")->model();
    // The editable flag lets the view open its editor on the cell; setData returning false is what
    // throws the typed text away.
    QVERIFY(model->flags(model->index(1, 1)) & Qt::ItemIsEditable);
    QVERIFY(!model->setData(model->index(1, 1), QStringLiteral("other")));
    QCOMPARE(Cell(form, 1, 1), kDecomposed);
}

void FormMainTest::gridModelKeepsItsContract()
{
    QTemporaryDir dir;
    TFormMain form;
    // Checks the model at each signal it sends, and reports a breach as a failure of this test. It
    // is attached while the list is empty, so it follows both the filling and the clearing.
    // Declared after the form, it goes before the model does.
    QAbstractItemModelTester tester(Child<QTableView>(form, "GridFile")->model(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    std::unique_ptr<QMimeData> data(FileUrls({MakeFile(dir, kDecomposed), MakeFile(dir, kComposed)}));
    Drop(form, *data);
    Child<QAction>(form, "ActionRenameClear")->trigger();
    QCOMPARE(Rows(form), 0);
}

// What the user set is there at the next start: the switches, the log's
// height, the window's size.
void FormMainTest::settingsAreKeptBetweenStarts()
{
    {
        // The inner block ends this window's life before the second one is made, as between two
        // starts of the program.
        TFormMain form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QVERIFY(!Child<QAction>(form, "ActionKeepBoth")->isChecked());
        // These two switches come back below as ActionIncludeSubfolders and ActionShowPendingOnly.
        // The third is turned by its shortcut, Ctrl+K.
        Child<QToolButton>(form, "SpeedButton5")->click();
        Child<QToolButton>(form, "SpeedButton7")->click();
        QTest::keyClick(&form, Qt::Key_K, Qt::ControlModifier);
        QVERIFY(Child<QAction>(form, "ActionKeepBoth")->isChecked());
        // The remembered choices that act on a run are shown beside the tool bar.
        auto *choices = Child<QLabel>(form, "LabelChoices");
        // Just one choice is named although three switches are on: the other two are not among
        // those shown here.
        QCOMPARE(choices->text(), QStringLiteral("記憶している設定: 両方残す"));
        QVERIFY(choices->isVisible());
        // The entry is picked by its data, not by its text, so a reworded label does not break the
        // choice. The text expected below shows which encoding it is.
        for (QAction *choice : Child<QMenu>(form, "MenuEncoding")->actions()) {
            if (choice->data().toUInt() == 2)
                choice->trigger();
        }
        Child<QAction>(form, "ActionKeepCjkCompat")->trigger();
        QCOMPARE(choices->text(),
                 QStringLiteral("記憶している設定: 両方残す、文字コード Shift_JIS (cp932)、互換漢字はそのまま"));
        form.resize(800, 500);
        QTRY_COMPARE(form.size(), QSize(800, 500));
        auto *splitter = Child<QSplitter>(form, "Splitter1");
        // The handle takes 8 of the 158 below its top edge, which leaves the log 150. The resize
        // has to be finished first, as the place is counted from the splitter's new height.
        DragHandleTo(splitter, splitter->height() - 158);
        QCOMPARE(Child<QWidget>(form, "LayoutLog")->height(), 150);
        QVERIFY(form.close());
    }
    // Made with nothing but what the first window left in the settings.
    TFormMain again;
    again.show();
    QVERIFY(QTest::qWaitForWindowExposed(&again));
    QVERIFY(Child<QAction>(again, "ActionIncludeSubfolders")->isChecked());
    QVERIFY(Child<QAction>(again, "ActionShowPendingOnly")->isChecked());
    QVERIFY(Child<QAction>(again, "ActionKeepBoth")->isChecked());
    // What was remembered is seen at once, before any run acts on it.
    QCOMPARE(Child<QLabel>(again, "LabelChoices")->text(),
             QStringLiteral("記憶している設定: 両方残す、文字コード Shift_JIS (cp932)、互換漢字はそのまま"));
    QCOMPARE(again.size(), QSize(800, 500));
    QCOMPARE(Child<QWidget>(again, "LayoutLog")->height(), 150);
    // The next test starts as a new user's window does.
    QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("velmora"), QStringLiteral("velmora")).clear();
}

// Files dragged over the window change nothing the settings hold: the file
// is not written at each move of the drag, nor at its end. A switch turned
// is written once the window has been left alone a moment, and once only.
void FormMainTest::settingsAreNotWrittenWhileFilesAreDraggedOver()
{
    QTemporaryDir dir;
    const QString file = MakeFile(dir, QStringLiteral("dragged"));
    // Asks QSettings for the path instead of building it, so the checks below look at the same
    // file that this format, scope and pair of names lead to.
    const QString settingsFile =
        QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("velmora"), QStringLiteral("velmora"))
            .fileName();
    TFormMain form;
    // The signal stands for one writing of the settings, so its count is the number of writes.
    QSignalSpy kept(&form, &TFormMain::SettingsKept);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Showing the window placed it: that wait ends first.
    auto *quiet = form.findChild<QTimer *>(QStringLiteral("SettingsQuiet"));
    QVERIFY(quiet);
    // The timer may have run out already; waiting for a signal that has come and gone would then
    // fail after ten seconds.
    if (quiet->isActive())
        QVERIFY(kept.wait(10000));
    // File and count start from nothing here, so whatever is found later comes from the drag or
    // the click.
    QFile::remove(settingsFile);
    kept.clear();

    std::unique_ptr<QMimeData> data(FileUrls({file}));
    // Sent straight to the window, without a real drag. The events keep a bare pointer to the
    // data, so `data` has to outlive them all.
    QDragEnterEvent enter(QPoint(200, 200), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&form, &enter);
    QVERIFY(enter.isAccepted());
    // From 200,200 to 249,249, all inside the window's planned 648 by 334.
    for (int step = 0; step < 50; ++step) {
        QDragMoveEvent move(QPoint(200 + step, 200 + step), Qt::CopyAction, data.get(), Qt::LeftButton,
                            Qt::NoModifier);
        QApplication::sendEvent(&form, &move);
    }
    QDragLeaveEvent leave;
    QApplication::sendEvent(&form, &leave);
    QCoreApplication::processEvents();
    // Says more than the missing file does: no write is waiting either, so none can come later
    // from the drag.
    QVERIFY(!quiet->isActive());
    QVERIFY(!QFile::exists(settingsFile));
    QCOMPARE(kept.count(), 0);

    Child<QToolButton>(form, "SpeedButton5")->click();
    // The click starts the wait and does not write at once; the file must still be missing on the
    // next line.
    QVERIFY(quiet->isActive());
    QVERIFY(!QFile::exists(settingsFile));
    QVERIFY(kept.wait(10000));
    QCOMPARE(kept.count(), 1);
    // Read through a new QSettings on the file itself, so the value is the one on disk.
    QCOMPARE(QSettings(settingsFile, QSettings::IniFormat).value(QStringLiteral("IncludeSubfolders")).toString(),
             QStringLiteral("1"));
    // Closing writes nothing more: the file holds what the window has.
    QVERIFY(form.close());
    QCOMPARE(kept.count(), 1);
    QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("velmora"), QStringLiteral("velmora")).clear();
}

// Makes the QApplication and runs the slots above. The class is declared in a .cpp, so its moc
// output has to be included after it.
QTEST_MAIN(FormMainTest)
#include "FormMainTest.moc"
