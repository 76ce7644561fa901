// The synchronous hand-over from a worker thread to the main thread.

#include "app/qt/MainThreadHandOver.h"
#include "platform/Exceptions.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>

#include <atomic>
#include <thread>

using velmora::MainThreadHandOver;

class HandOverTest : public QObject {
    Q_OBJECT

private slots:
    void runsEachProcedureOnTheMainThreadInOrderAndWaits();
    void errorOnTheMainThreadIsRaisedAgainOnTheWorker();
};

void HandOverTest::runsEachProcedureOnTheMainThreadInOrderAndWaits()
{
    MainThreadHandOver handOver;
    QThread *const mainThread = QThread::currentThread();
    std::vector<int> order;
    std::atomic<bool> allOnMain{true};
    std::atomic<bool> finished{false};
    std::thread worker([&] {
        for (int i = 0; i < 1000; ++i) {
            handOver.Synchronize([&, i] {
                allOnMain = allOnMain && QThread::currentThread() == mainThread;
                order.push_back(i);
            });
            // Synchronous: the procedure has run by the time the call returns.
            if (order.size() != static_cast<std::size_t>(i + 1))
                allOnMain = false;
        }
        finished = true;
    });
    QTRY_VERIFY_WITH_TIMEOUT(finished.load(), 30000);
    worker.join();
    QVERIFY(allOnMain.load());
    QCOMPARE(order.size(), 1000U);
    QVERIFY(std::is_sorted(order.begin(), order.end()));
}

void HandOverTest::errorOnTheMainThreadIsRaisedAgainOnTheWorker()
{
    MainThreadHandOver handOver;
    std::u16string caught;
    std::atomic<bool> finished{false};
    std::thread worker([&] {
        try {
            handOver.Synchronize([] { throw velmora::platform::EInOutError(u"装置が使用中です"); });
        } catch (const velmora::platform::EInOutError &e) {
            caught = e.Message();
        }
        finished = true;
    });
    QTRY_VERIFY_WITH_TIMEOUT(finished.load(), 30000);
    worker.join();
    QCOMPARE(caught, std::u16string(u"装置が使用中です"));
}

QTEST_GUILESS_MAIN(HandOverTest)
#include "HandOverTest.moc"
