#include "MainThreadHandOver.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>

#include <thread>
#include <utility>

namespace velmora {

namespace {

const QEvent::Type kDrainEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

// How long the main thread keeps serving hand-overs before the event loop
// gets its turn (input, painting), and how long it waits for the next one.
constexpr qint64 kServeBudgetNs = 8'000'000;
constexpr qint64 kLingerNs = 200'000;

// The main thread usually answers within microseconds; a short spin saves
// the worker a sleep on the futex and the wake-up after it.
void WaitFor(const std::atomic<bool> &done)
{
    for (int spin = 0; spin < 200; ++spin) {
        if (done.load(std::memory_order_acquire))
            return;
        std::this_thread::yield();
    }
    done.wait(false, std::memory_order_acquire);
}

} // namespace

// Shared by the waiting worker and the main thread, so that neither touches
// it after the other has let go.
struct MainThreadHandOver::PendingCall {
    const std::function<void()> *procedure = nullptr;
    std::exception_ptr error;
    std::atomic<bool> done{false};
};

MainThreadHandOver::MainThreadHandOver(QObject *parent) : QObject(parent) {}

MainThreadHandOver::~MainThreadHandOver()
{
    Close();
}

void MainThreadHandOver::Close()
{
    std::deque<std::shared_ptr<PendingCall>> waiting;
    {
        const std::lock_guard lock(mutex_);
        closed_ = true;
        waiting.swap(queue_);
        queued_.store(0, std::memory_order_release);
    }
    for (const std::shared_ptr<PendingCall> &call : waiting) {
        call->error = std::make_exception_ptr(HandOverClosed{});
        call->done.store(true, std::memory_order_release);
        call->done.notify_one();
    }
}

void MainThreadHandOver::Synchronize(const std::function<void()> &procedure)
{
    auto call = std::make_shared<PendingCall>();
    call->procedure = &procedure;
    bool post = false;
    {
        const std::lock_guard lock(mutex_);
        if (closed_)
            throw HandOverClosed{};
        queue_.push_back(call);
        queued_.fetch_add(1, std::memory_order_release);
        post = !std::exchange(drainPosted_, true);
    }
    if (post)
        PostDrain();
    WaitFor(call->done);
    if (call->error)
        std::rethrow_exception(call->error);
}

void MainThreadHandOver::PostDrain()
{
    QCoreApplication::postEvent(this, new QEvent(kDrainEvent));
}

std::shared_ptr<MainThreadHandOver::PendingCall> MainThreadHandOver::Next()
{
    const std::lock_guard lock(mutex_);
    if (queue_.empty())
        return nullptr;
    std::shared_ptr<PendingCall> call = std::move(queue_.front());
    queue_.pop_front();
    queued_.fetch_sub(1, std::memory_order_relaxed);
    return call;
}

bool MainThreadHandOver::WaitBrieflyForNext() const
{
    QElapsedTimer waited;
    waited.start();
    while (queued_.load(std::memory_order_acquire) == 0) {
        if (waited.nsecsElapsed() > kLingerNs)
            return false;
        std::this_thread::yield();
    }
    return true;
}

bool MainThreadHandOver::event(QEvent *event)
{
    if (event->type() != kDrainEvent)
        return QObject::event(event);
    QElapsedTimer serving;
    serving.start();
    for (;;) {
        if (const std::shared_ptr<PendingCall> call = Next()) {
            try {
                (*call->procedure)();
            } catch (...) {
                call->error = std::current_exception();
            }
            call->done.store(true, std::memory_order_release);
            call->done.notify_one();
        }
        if (serving.nsecsElapsed() > kServeBudgetNs) {
            // Give the event loop its turn; what is queued is served after.
            const std::lock_guard lock(mutex_);
            if (queue_.empty())
                drainPosted_ = false;
            else
                PostDrain();
            return true;
        }
        if (!WaitBrieflyForNext()) {
            const std::lock_guard lock(mutex_);
            if (queue_.empty()) {
                drainPosted_ = false;
                return true;
            }
        }
    }
}

} // namespace velmora
