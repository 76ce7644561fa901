// The window in each of its languages: the catalogue and Qt's own texts
// installed as the program installs them for a user of that language, a
// few labels, a message of a run, a dialog of Qt's, and the tool bar still
// inside the planned window.

#include "Translations.h"
#include "app/common/WindowPlan.h"
#include "app/qt/FormDriver.h"
#include "support/QtFiles.h"
#include "support/FreshSettings.h"

#include <algorithm>

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QTreeView>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTranslator>

using namespace velmora;
using namespace velmora::test;
using namespace velmora::test::qt;

class FormLanguageTest : public QObject {
    Q_OBJECT

private slots:
    // Each test function its own journals.
    void init() { velmora::test::UseOwnStateFolder(); }

    void cleanup()
    {
        // The next case starts from the sources' texts.
        for (QTranslator *translator : QCoreApplication::instance()->findChildren<QTranslator *>()) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
    }

    void theWindowSpeaksTheUsersLanguage_data()
    {
        QTest::addColumn<QStringList>("uiLanguages");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("subfolders");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QString>("dialogWord");  // in a button of Qt's file dialog
        QTest::newRow("ja") << QStringList{QStringLiteral("ja-JP")} << QStringLiteral("リネーム開始")
                            << QStringLiteral("サブフォルダー")
                            << QStringLiteral("完了: 1 件リネーム、0 件失敗、0 件は変更不要")
                            << QStringLiteral("キャンセル");
        QTest::newRow("ko") << QStringList{QStringLiteral("ko-KR")} << QStringLiteral("이름 바꾸기")
                            << QStringLiteral("하위 폴더") << QStringLiteral("완료: 1개 바꿈, 0개 실패, 0개 변경 불필요")
                            << QStringLiteral("취소");
        QTest::newRow("en") << QStringList{QStringLiteral("en-US")} << QStringLiteral("Rename")
                            << QStringLiteral("Subfolders") << QStringLiteral("Done: 1 renamed, 0 failed, 0 unchanged")
                            << QStringLiteral("Cancel");
        QTest::newRow("other") << QStringList{QStringLiteral("fr-FR"), QStringLiteral("de")}
                               << QStringLiteral("Rename") << QStringLiteral("Subfolders")
                               << QStringLiteral("Done: 1 renamed, 0 failed, 0 unchanged") << QStringLiteral("Cancel");
    }

    void theWindowSpeaksTheUsersLanguage()
    {
        QFETCH(QStringList, uiLanguages);
        QFETCH(QString, start);
        QFETCH(QString, subfolders);
        QFETCH(QString, summary);
        QFETCH(QString, dialogWord);
        QVERIFY2(InstallTranslations(*QCoreApplication::instance(), LanguageFor(uiLanguages)),
                 "Qt's translations are missing");

        TFormMain form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(Child<QToolButton>(form, "SpeedButton1")->text(), start);
        QCOMPARE(Child<QToolButton>(form, "SpeedButton5")->text(), subfolders);

        // Every button of the tool bar fits its label and stays inside the
        // window at its planned size.
        form.resize(plan::kClientWidth, form.height());
        QApplication::processEvents();
        for (const QToolButton *button : Child<QWidget>(form, "ToolBar1")->findChildren<QToolButton *>()) {
            if (!button->isVisible())
                continue;
            QVERIFY2(button->width() >= button->fontMetrics().horizontalAdvance(button->text()),
                     qPrintable(button->text()));
            QVERIFY2(button->mapTo(&form, QPoint(button->width(), 0)).x() <= plan::kClientWidth,
                     qPrintable(button->text()));
        }

        // Outside Japanese, no action's text or tooltip is left in the
        // source language: every text of the window has its translation.
        if (!uiLanguages.first().startsWith(QStringLiteral("ja"))) {
            const auto japanese = [](const QString &text) {
                return std::any_of(text.begin(), text.end(), [](QChar c) {
                    return (c.unicode() >= 0x3040 && c.unicode() <= 0x30FF)
                           || (c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF);
                });
            };
            for (const QAction *action : form.findChildren<QAction *>()) {
                QVERIFY2(!japanese(action->text()), qPrintable(action->text()));
                QVERIFY2(!japanese(action->toolTip()), qPrintable(action->toolTip()));
            }
        }

        // A run's summary, in the same language.
        QTemporaryDir dir;
        const QString file = MakeFile(dir, QStringLiteral("cafe\u0301.txt"), "x");
        QVERIFY(!file.isEmpty());
        std::unique_ptr<QMimeData> data(FileUrls({file}));
        QVERIFY(Drop(form, *data).dropAccepted);
        QSignalSpy completed(&form, &TFormMain::RenameRunCompleted);
        Child<QAction>(form, "ActionRenameStart")->trigger();
        QVERIFY(completed.count() == 1 || completed.wait(30000));
        QCOMPARE(Child<QLabel>(form, "LabelSummary")->text(), summary);

        // Qt's own dialog says the same language.
        QStringList buttons;
        AnswerNextModal<QFileDialog>([&](QFileDialog &dialog) {
            for (const QPushButton *button : dialog.findChildren<QPushButton *>())
                buttons.append(button->text());
            dialog.reject();
        });
        Child<QAction>(form, "ActionSelectFile")->trigger();
        QVERIFY2(buttons.join(u' ').remove(u'&').contains(dialogWord), qPrintable(buttons.join(u' ')));
    }

    void theFolderDialogSpeaksTheUsersLanguageWithDatesWhole_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("folderWord");  // the type of a folder in the detail view
        QTest::newRow("ja") << QStringLiteral("ja") << QStringLiteral("フォルダー");
        QTest::newRow("ko") << QStringLiteral("ko") << QStringLiteral("폴더");
        QTest::newRow("en") << QStringLiteral("en") << QStringLiteral("Folder");
    }

    // フォルダー選択 opens Qt's folder dialog: in its detail view a folder's
    // type is in the user's language, and the date column is as wide as its
    // dates (Japanese ones: this test's system locale is Japanese, see main)
    // whatever width Qt kept for that column from an earlier session's
    // dialog, as Qt keeps it in its own settings when a dialog goes.
    void theFolderDialogSpeaksTheUsersLanguageWithDatesWhole()
    {
        QFETCH(QString, language);
        QFETCH(QString, folderWord);
        QVERIFY(InstallTranslations(*QCoreApplication::instance(), language));
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("sub")));
        {
            QSettings kept(QSettings::UserScope, QStringLiteral("QtProject"));
            kept.remove(QStringLiteral("FileDialog"));
        }
        {
            // An earlier dialog, its date column left narrow.
            QFileDialog earlier(nullptr, QString(), dir.path());
            earlier.setOption(QFileDialog::DontUseNativeDialog);
            earlier.setViewMode(QFileDialog::Detail);
            auto *view = earlier.findChild<QTreeView *>(QStringLiteral("treeView"));
            QVERIFY(view);
            view->header()->resizeSection(3, 40);
        }
        QVERIFY(!QSettings(QSettings::UserScope, QStringLiteral("QtProject"))
                     .value(QStringLiteral("FileDialog/treeViewHeader"))
                     .toByteArray()
                     .isEmpty());
        TFormMain form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QString type;
        QString date;
        int width = 0;
        int needed = -1;
        AnswerNextModal<QFileDialog>([&](QFileDialog &dialog) {
            dialog.setViewMode(QFileDialog::Detail);
            dialog.setDirectory(dir.path());
            // Its size as on a small screen: the columns share less room.
            dialog.resize(360, 400);
            auto *view = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
            if (view) {
                const QAbstractItemModel *model = view->model();
                QTRY_VERIFY(model->rowCount(view->rootIndex()) == 1);
                QTRY_VERIFY(!model->index(0, 3, view->rootIndex()).data().toString().isEmpty());
                type = model->index(0, 2, view->rootIndex()).data().toString();
                date = model->index(0, 3, view->rootIndex()).data().toString();
                QApplication::processEvents();
                width = view->header()->sectionSize(3);
                needed = view->fontMetrics().horizontalAdvance(model->index(0, 3, view->rootIndex()).data().toString());
            }
            dialog.reject();
        });
        Child<QAction>(form, "ActionSelectDirectory")->trigger();
        QCOMPARE(type, folderWord);
        // The date as a Japanese user's system writes it: "2027/01/03 19:40".
        QVERIFY2(date.size() >= 10 && date[4] == u'/' && date[7] == u'/', qPrintable(date));
        QVERIFY2(needed > 0 && width > needed, qPrintable(QStringLiteral("%1 < %2").arg(width).arg(needed)));
    }
};

// Qt's file dialog writes dates as the system's locale does (not the
// language the program speaks): the system's is made Japanese for them, as a
// Japanese user's is, before the application reads it.
int main(int argc, char **argv)
{
    qputenv("LC_TIME", "ja_JP.UTF-8");
    QApplication application(argc, argv);
    FormLanguageTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "FormLanguageTest.moc"
