// The hand-over from a worker thread to the main thread: the worker never
// waits, the procedures run on the main thread in their order, an error goes
// to the error box, and what the window never ran goes with it.

#include "app/qt/ErrorBox.h"
#include "app/qt/MainThreadHandOver.h"
#include "platform/Exceptions.h"
#include "support/FreshSettings.h"

#include <QTest>
#include <QThread>
#include <QWidget>

#include <atomic>
#include <memory>
#include <thread>

using velmora::MainThreadHandOver;

class HandOverTest : public QObject {
    Q_OBJECT

private slots:
    // Each test function its own journals.
    void init() { velmora::test::UseOwnStateFolder(); }

    void workerNeverWaitsAndProceduresRunOnTheMainThreadInOrder();
    void errorOnTheMainThreadGoesToTheBoxAndTheRestStillRuns();
    void whatWasNeverRunGoesWithTheHandOver();
};

void HandOverTest::workerNeverWaitsAndProceduresRunOnTheMainThreadInOrder()
{
    QWidget window;
    MainThreadHandOver handOver(&window);
    QThread *const mainThread = QThread::currentThread();
    std::vector<int> order;
    bool allOnMain = true;
    // The main thread runs no event loop while the worker posts: a worker
    // that waited for it would never finish.
    std::thread worker([&] {
        for (int i = 0; i < 1000; ++i)
            handOver.Post([&, i] {
                allOnMain = allOnMain && QThread::currentThread() == mainThread;
                order.push_back(i);
            });
    });
    worker.join();
    QVERIFY(order.empty());
    QTRY_COMPARE_WITH_TIMEOUT(order.size(), 1000U, 30000);
    QVERIFY(allOnMain);
    QVERIFY(std::is_sorted(order.begin(), order.end()));
}

void HandOverTest::errorOnTheMainThreadGoesToTheBoxAndTheRestStillRuns()
{
    QWidget window;
    MainThreadHandOver handOver(&window);
    QString shown;
    velmora::ScopedErrorBoxHandler box([&](QWidget *, const QString &message) { shown = message; });
    bool after = false;
    std::thread worker([&] {
        handOver.Post([] { throw velmora::platform::EInOutError(velmora::platform::Verbatim(u"装置が使用中です")); });
        handOver.Post([&] { after = true; });
    });
    worker.join();
    QTRY_VERIFY_WITH_TIMEOUT(after, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(shown, QStringLiteral("装置が使用中です"), 30000);
}

void HandOverTest::whatWasNeverRunGoesWithTheHandOver()
{
    QWidget window;
    auto handOver = std::make_unique<MainThreadHandOver>(&window);
    auto ran = std::make_shared<bool>(false);
    handOver->Post([ran] { *ran = true; });
    handOver.reset();
    // Whatever was posted to the window's thread is delivered now.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QVERIFY(!*ran);
}

QTEST_MAIN(HandOverTest)
#include "HandOverTest.moc"
