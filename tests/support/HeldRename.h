#pragma once

#include "app/qt/UnitFormMain.h"
#include "platform/posix/SystemCalls.h"

#include <QPointer>
#include <QSignalSpy>

#include <atomic>
#include <semaphore>

namespace velmora::test {

// Holds the first rename of a run until the test lets it go, so that the
// window can be looked at while the run is under way. Whatever happens in
// between (a failed check returns early), the destructor lets the rename go
// and waits for the run's completion before the seam and the window go.
class HeldRename {
public:
    explicit HeldRename(TFormMain &form);
    ~HeldRename();
    HeldRename(const HeldRename &) = delete;
    HeldRename &operator=(const HeldRename &) = delete;

    bool Entered() const { return entered_.load(); }
    void Release();
    // Waits for the completion of the run started while the rename is held.
    bool WaitForCompletion();

private:
    platform::SystemCalls Holding();

    QPointer<TFormMain> form_;
    QSignalSpy completed_;
    std::atomic<bool> entered_{false};
    std::atomic<bool> released_{false};
    std::binary_semaphore release_{0};
    platform::ScopedSystemCalls seam_;
};

} // namespace velmora::test
