// The window killed mid-run (SIGKILL), then started again: it offers to
// finish or undo the run cut off, and either way every file ends under a
// real name with its content, nothing is left under a name of ours.

#include "app/qt/FormDriver.h"
#include "support/QtFiles.h"
#include "support/FreshSettings.h"

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QTemporaryDir>
#include <QTest>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

using namespace velmora;
using namespace velmora::test;
using namespace velmora::test::qt;

class FormRecoveryTest : public QObject {
    Q_OBJECT

private slots:
    // Each test function its own journals.
    void init() { velmora::test::UseOwnStateFolder(); }

    void aKilledRunIsUndoneAtTheNextStart() { KillAndRecover(QStringLiteral("元に戻す"), false); }
    void aKilledRunIsFinishedAtTheNextStart() { KillAndRecover(QStringLiteral("終わらせる"), true); }

private:
    void KillAndRecover(const QString &choice, bool finished)
    {
        constexpr int kFiles = 20000;
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("tree")));
        const std::string tree = QFile::encodeName(dir.filePath(QStringLiteral("tree"))).toStdString();
        const std::string decomposed = kDecomposed.toStdString();
        for (int i = 0; i < kFiles; ++i)
            std::ofstream(tree + "/" + decomposed + std::to_string(i)) << i;
        const pid_t window = ::fork();
        if (window == 0) {
            ::execl(VELMORA_WINDOW_RUN_HELPER, VELMORA_WINDOW_RUN_HELPER, tree.c_str(), static_cast<char *>(nullptr));
            ::_exit(127);
        }
        // Killed as soon as the run has begun: some names changed, most not yet.
        const std::string composed = kComposed.toStdString();
        const auto begun = [&] {
            for (const auto &item : std::filesystem::directory_iterator(tree)) {
                if (item.path().filename().string().rfind(composed, 0) == 0)
                    return true;
            }
            return false;
        };
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!begun() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ::kill(window, SIGKILL);
        ::waitpid(window, nullptr, 0);

        TFormMain form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        bool asked = false;
        AnswerNextModal<QMessageBox>([&](QMessageBox &question) {
            asked = true;
            for (QAbstractButton *button : question.buttons()) {
                if (button->text() == choice)
                    button->click();
            }
        });
        QSignalSpy completed(&form, &TFormMain::RenameRunCompleted);
        form.OfferRecovery();
        // The journals are read on a thread of their own: the window is
        // back at once, and asks once they have been read.
        QVERIFY(!asked);
        QTRY_VERIFY_WITH_TIMEOUT(asked, 30000);
        QVERIFY(completed.count() == 1 || completed.wait(30000));

        const QDir folder(dir.filePath(QStringLiteral("tree")));
        const QStringList names = folder.entryList(QDir::Files | QDir::Hidden);
        QCOMPARE(names.size(), kFiles);
        for (int i = 0; i < kFiles; i += 97)
            QCOMPARE(Content(dir, QStringLiteral("tree/") + (finished ? kComposed : kDecomposed) + QString::number(i)),
                     QByteArray::number(i));
        QCOMPARE(names.filter(QStringLiteral(".velmora-")).size(), 0);
        QCOMPARE(names.filter(finished ? kDecomposed : kComposed).size(), 0);
        // Nothing more is offered.
        asked = false;
        QTimer watch;  // goes with this test, not to answer the next one's question
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (auto *question = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                asked = true;
                question->reject();
            }
        });
        watch.start(10);
        QSignalSpy none(&form, &TFormMain::RenameRunCompleted);
        form.OfferRecovery();
        QTRY_VERIFY_WITH_TIMEOUT(!form.LookingForRecovery(), 30000);
        QCoreApplication::processEvents();
        QVERIFY(!asked);
        QCOMPARE(none.count(), 0);
    }
};

QTEST_MAIN(FormRecoveryTest)
#include "FormRecoveryTest.moc"
