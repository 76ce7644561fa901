// What a worker hands the window without waiting: the latest value, or
// everything gathered, with at most one showing queued at a time.

#include "model/MainThreadCaller.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

namespace velmora {
namespace {

// The window's queue, drained by the test.
class Queue final : public MainThreadCaller {
public:
    explicit Queue(std::chrono::steady_clock::duration interval = {}) : interval_(interval) {}
    void Post(std::function<void()> procedure) override { queued.push_back(std::move(procedure)); }
    std::chrono::steady_clock::duration ShowingInterval() const noexcept override { return interval_; }
    void Drain()
    {
        while (!queued.empty()) {
            auto next = std::move(queued.front());
            queued.pop_front();
            next();
        }
    }
    std::deque<std::function<void()>> queued;

private:
    std::chrono::steady_clock::duration interval_;
};

TEST(PostedLatest, OneShowingQueuedShowsTheLatestValue)
{
    Queue queue;
    std::vector<int> shown;
    PostedLatest<int> progress(queue, [&](const int &value) { shown.push_back(value); });
    for (int i = 1; i <= 1000; ++i)
        progress.Update(i);
    EXPECT_EQ(queue.queued.size(), 1U);
    queue.Drain();
    progress.Update(1001);
    queue.Post([&] { shown.push_back(-1); });  // the completion, posted last
    queue.Drain();
    EXPECT_EQ(shown, (std::vector<int>{1000, 1001, -1}));
}

TEST(PostedGathered, OneTakingQueuedTakesEverythingGatheredInOrder)
{
    Queue queue;
    std::vector<std::vector<int>> taken;
    PostedGathered<std::vector<int>> gathered(queue, [&](std::vector<int> &values) { taken.push_back(values); });
    for (int i = 0; i < 5; ++i)
        gathered.Gather([i](std::vector<int> &values) { values.push_back(i); });
    EXPECT_EQ(queue.queued.size(), 1U);
    queue.Drain();
    // Taken whole, and the next gathering starts empty with a taking of its own.
    gathered.Gather([](std::vector<int> &values) { values.push_back(5); });
    queue.Post([&] { taken.push_back({-1}); });
    queue.Drain();
    EXPECT_EQ(taken, (std::vector<std::vector<int>>{{0, 1, 2, 3, 4}, {5}, {-1}}));
}

// A window that shows a frame at a time is woken once per frame, however
// fast the worker; what is left is queued by the flush before the end.
TEST(PostedGathered, AShowingIntervalWakesTheWindowOnceAndTheFlushBringsTheRest)
{
    Queue queue(std::chrono::hours(1));
    std::vector<std::vector<int>> taken;
    PostedGathered<std::vector<int>> gathered(queue, [&](std::vector<int> &values) { taken.push_back(values); });
    gathered.Gather([](std::vector<int> &values) { values.push_back(0); });
    queue.Drain();
    for (int i = 1; i <= 3; ++i)
        gathered.Gather([i](std::vector<int> &values) { values.push_back(i); });
    EXPECT_TRUE(queue.queued.empty());  // within the interval: nobody woken
    gathered.Flush();
    queue.Post([&] { taken.push_back({-1}); });
    gathered.Flush();  // nothing new: nothing queued
    queue.Drain();
    EXPECT_EQ(taken, (std::vector<std::vector<int>>{{0}, {1, 2, 3}, {-1}}));
}

// The window goes with a taking still queued: the queue drops it, and the
// worker's side may still gather without touching what went.
TEST(PostedGathered, ATakingDroppedWithTheWindowLeavesTheWorkerFree)
{
    auto queue = std::make_unique<Queue>();
    int takings = 0;
    PostedGathered<std::vector<int>> gathered(*queue, [&](std::vector<int> &) { ++takings; });
    gathered.Gather([](std::vector<int> &values) { values.push_back(1); });
    queue->queued.clear();
    gathered.Gather([](std::vector<int> &values) { values.push_back(2); });
    EXPECT_EQ(takings, 0);
    EXPECT_TRUE(queue->queued.empty());
}

} // namespace
} // namespace velmora
