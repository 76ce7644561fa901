#pragma once

#include "model/MainThreadCaller.h"

#include <QObject>

#include <chrono>
#include <deque>
#include <functional>
#include <mutex>

class QWidget;

namespace velmora {

// The hand-over from a worker thread to the main thread: the worker queues
// a procedure and goes on; the main thread runs what is queued, in order,
// when the event loop gets to it. An error a procedure raises goes to the
// owner's error box once the event loop is free. What is queued when the hand-over goes is dropped; the
// window joins its workers before that, so none can post meanwhile.
class MainThreadHandOver final : public QObject, public MainThreadCaller {
public:
    // Must be made on the main thread.
    explicit MainThreadHandOver(QWidget *owner);

    // Called on any thread.
    void Post(std::function<void()> procedure) override;
    // A frame: what a worker changes often is shown no more often than the screen shows it.
    std::chrono::steady_clock::duration ShowingInterval() const noexcept override
    {
        return std::chrono::milliseconds(16);
    }

protected:
    bool event(QEvent *event) override;

private:
    QWidget *owner_;
    std::mutex mutex_;
    std::deque<std::function<void()>> queue_;
    bool drainPosted_ = false;
};

} // namespace velmora
