#pragma once

#include <QObject>

#include <functional>

namespace velmora {

// The synchronous hand-over from a worker thread to the main thread: the
// worker posts a procedure, the main thread runs it at its next turn of the
// event loop, and the worker goes on only when it has run. An error the
// procedure raises on the main thread is raised again on the worker.
class MainThreadHandOver final : public QObject {
public:
    // Must be made on the main thread.
    explicit MainThreadHandOver(QObject *parent = nullptr);

    // Called on the worker.
    void Synchronize(const std::function<void()> &procedure) const;

protected:
    bool event(QEvent *event) override;
};

} // namespace velmora
