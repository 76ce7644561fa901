#include "MainThreadHandOver.h"

#include <QCoreApplication>
#include <QEvent>

#include <atomic>
#include <memory>
#include <thread>

namespace velmora {

namespace {

// Shared by the waiting worker and the main thread, so that neither touches
// it after the other has let go.
struct PendingCall {
    const std::function<void()> *procedure = nullptr;
    std::exception_ptr error;
    std::atomic<bool> done{false};
};

const QEvent::Type kHandOverEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

class HandOverEvent final : public QEvent {
public:
    explicit HandOverEvent(std::shared_ptr<PendingCall> call) : QEvent(kHandOverEvent), call_(std::move(call)) {}
    PendingCall &Call() const { return *call_; }
    std::shared_ptr<PendingCall> Shared() const { return call_; }

private:
    std::shared_ptr<PendingCall> call_;
};

// The main thread usually answers within microseconds; a short spin saves the
// two context switches of sleeping on the futex for every entry.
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

MainThreadHandOver::MainThreadHandOver(QObject *parent) : QObject(parent) {}

void MainThreadHandOver::Synchronize(const std::function<void()> &procedure) const
{
    auto call = std::make_shared<PendingCall>();
    call->procedure = &procedure;
    QCoreApplication::postEvent(const_cast<MainThreadHandOver *>(this), new HandOverEvent(call));
    WaitFor(call->done);
    if (call->error)
        std::rethrow_exception(call->error);
}

bool MainThreadHandOver::event(QEvent *event)
{
    if (event->type() != kHandOverEvent)
        return QObject::event(event);
    const std::shared_ptr<PendingCall> call = static_cast<HandOverEvent *>(event)->Shared();
    try {
        (*call->procedure)();
    } catch (...) {
        call->error = std::current_exception();
    }
    call->done.store(true, std::memory_order_release);
    call->done.notify_one();
    return true;
}

} // namespace velmora
