#pragma once

#include "model/MainThreadCaller.h"

#include <QObject>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace velmora {

// The synchronous hand-over from a worker thread to the main thread: the
// worker queues a procedure, the main thread runs it, and the worker goes on
// only when it has run. An error the procedure raises on the main thread is
// raised again on the worker.
//
// A worker that hands over once per file would pay two thread wake-ups per
// file if every hand-over went through the event loop. So the main thread,
// once woken, keeps taking hand-overs that follow closely, for a few
// milliseconds at most, before it gives the event loop its turn again.
class MainThreadHandOver final : public QObject, public MainThreadCaller {
public:
    // Must be made on the main thread.
    explicit MainThreadHandOver(QObject *parent = nullptr);
    ~MainThreadHandOver() override;

    // Called on the worker. Raises HandOverClosed once Close has been called.
    void Synchronize(const std::function<void()> &procedure) override;
    // On the main thread, when the window goes: every waiting hand-over and
    // every later one raise HandOverClosed on the worker instead of waiting.
    void Close();

protected:
    bool event(QEvent *event) override;

private:
    struct PendingCall;

    void PostDrain();
    std::shared_ptr<PendingCall> Next();
    bool WaitBrieflyForNext() const;

    std::mutex mutex_;
    std::deque<std::shared_ptr<PendingCall>> queue_;
    bool drainPosted_ = false;
    bool closed_ = false;
    std::atomic<std::size_t> queued_{0};
};

} // namespace velmora
