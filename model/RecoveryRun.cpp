#include "RecoveryRun.h"

#include "platform/Exceptions.h"

namespace velmora {

RecoveryRun::RecoveryRun(JournalRecord record, Kind kind, MainThreadCaller &mainThread,
                         std::function<void(const std::vector<RecoveryOutcome> &outcomes)> completion)
    : record_(std::move(record)), kind_(kind), mainThread_(mainThread), completion_(std::move(completion))
{
}

RecoveryRun::RecoveryRun(std::u16string journal, Kind kind, MainThreadCaller &mainThread,
                         std::function<void(const std::vector<RecoveryOutcome> &outcomes)> completion)
    : journal_(std::move(journal)), kind_(kind), mainThread_(mainThread), completion_(std::move(completion))
{
}

void RecoveryRun::Start()
{
    thread_.Start([this] { Work(); });
}

void RecoveryRun::Work() noexcept
{
    std::vector<RecoveryOutcome> outcomes;
    try {
        if (!journal_.empty())
            record_ = ReadJournal(journal_);
        outcomes = kind_ == Kind::Undo ? UndoRun(record_, thread_.StopFlag()) : FinishRun(record_, thread_.StopFlag());
    } catch (...) {
        // Out of memory, say: what was moved is in the journal; the window
        // is told that the rest was not.
        RecoveryOutcome failed;
        failed.failed = true;
        failed.message = platform::MessageOf(std::current_exception());
        outcomes.push_back(std::move(failed));
    }
    try {
        // The window waits for it, however long memory takes to come back.
        PostRetrying(mainThread_, [&] { return [completion = completion_, outcomes] { completion(outcomes); }; });
    } catch (...) {
        // Not a lack of memory: the window's queue is gone, and the window with it.
    }
}

} // namespace velmora
