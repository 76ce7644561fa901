#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>
#include <vector>

namespace velmora {

class RunJournal;
class TRenameFileList;

// The plan of a run goes to its journal on a thread of its own, and the
// run renames nothing before the whole of it is on the disk: a run cut off
// at any moment can be finished as well as undone. Then the same thread
// syncs what the run writes of its renames, when asked, so that the run
// does not wait for the disk.
//
// The writer reads the list's entries only before the run takes the first.
class PlanWriter {
public:
    // `order`: the list positions in the order the run takes them; an
    // entry's place in it is its number in the journal. Both must outlive
    // the writer.
    PlanWriter(RunJournal &journal, const TRenameFileList &list, const std::vector<int> &order);
    // Stops at the end of the batch in hand, and waits for it.
    ~PlanWriter();
    PlanWriter(const PlanWriter &) = delete;
    PlanWriter &operator=(const PlanWriter &) = delete;

    // Waits until the whole plan is on the disk; false when the journal
    // cannot take it.
    bool Written();
    // What the run has written to the journal is to be synced.
    void SyncSoon();

private:
    // `threaded`: on a thread of its own, which then stays for the syncs.
    void Work(bool threaded);
    // The intents of [from, to), to the journal's buffer.
    void WriteBatch(std::size_t from, std::size_t to);

    RunJournal &journal_;
    const TRenameFileList &list_;
    const std::vector<int> &order_;
    int intents_ = 0;  // written so far; the writer's own
    std::atomic<bool> written_{false};
    std::atomic<bool> failed_{false};
    std::atomic<bool> stop_{false};
    bool syncAsked_ = false;  // guarded by mutex_
    bool threaded_ = false;  // set before the run asks for a sync
    std::mutex mutex_;
    std::condition_variable changed_;
    std::thread thread_;
};

} // namespace velmora
