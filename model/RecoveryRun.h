#pragma once

#include "JournalRecovery.h"
#include "MainThreadCaller.h"
#include "OwnedThread.h"

#include <functional>
#include <string>
#include <vector>

namespace velmora {

// An undo, or the finish of a run cut off, on a thread of its own, as a run
// is: the window is told once, at its completion, of every entry moved or
// not. Destroying it asks it to stop and waits for its thread.
class RecoveryRun {
public:
    enum class Kind { Undo, Finish };

    RecoveryRun(JournalRecord record, Kind kind, MainThreadCaller &mainThread,
                std::function<void(const std::vector<RecoveryOutcome> &outcomes)> completion);
    // The run whose journal is at `journal`, read on the recovery's own
    // thread: a journal may be large, or on a slow disk, and the window
    // that asked goes on meanwhile.
    RecoveryRun(std::u16string journal, Kind kind, MainThreadCaller &mainThread,
                std::function<void(const std::vector<RecoveryOutcome> &outcomes)> completion);
    RecoveryRun(const RecoveryRun &) = delete;
    RecoveryRun &operator=(const RecoveryRun &) = delete;

    // Raises std::system_error when no thread can be started.
    void Start();
    void RequestStop() noexcept { thread_.RequestStop(); }

private:
    void Work() noexcept;

    JournalRecord record_;
    std::u16string journal_;  // to be read first, when given
    Kind kind_;
    MainThreadCaller &mainThread_;
    std::function<void(const std::vector<RecoveryOutcome> &)> completion_;
    OwnedThread thread_;
};

} // namespace velmora
