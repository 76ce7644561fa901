#include "MainThreadHandOver.h"

#include "HandlerBoundary.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <utility>

namespace velmora {

namespace {

const QEvent::Type kDrainEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

} // namespace

MainThreadHandOver::MainThreadHandOver(QWidget *owner) : QObject(owner), owner_(owner) {}

void MainThreadHandOver::Post(std::function<void()> procedure)
{
    bool post = false;
    {
        const std::lock_guard lock(mutex_);
        queue_.push_back(std::move(procedure));
        post = !std::exchange(drainPosted_, true);
    }
    // One event wakes the main thread for everything queued until it runs.
    if (post)
        QCoreApplication::postEvent(this, new QEvent(kDrainEvent));
}

bool MainThreadHandOver::event(QEvent *event)
{
    if (event->type() != kDrainEvent)
        return QObject::event(event);
    std::deque<std::function<void()>> ready;
    {
        const std::lock_guard lock(mutex_);
        ready.swap(queue_);
        drainPosted_ = false;
    }
    // A box shown here would open a nested event loop and let later
    // procedures run before the rest of these: it waits for the loop instead.
    for (const std::function<void()> &procedure : ready) {
        try {
            procedure();
        } catch (...) {
            ReportErrorLater(owner_, std::current_exception());
        }
    }
    return true;
}

} // namespace velmora
