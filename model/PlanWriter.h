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

// The plan of a run goes to its journal on a thread of its own, a batch at a
// time, ahead of the renames: an entry is renamed only once its intent is on
// the disk, and the first rename does not wait for the whole plan. Then the
// same thread syncs what the run has written of its renames, when asked, so
// that the run does not wait for the disk either.
//
// The writer reads an entry of the list only before the run reaches it; the
// run takes each entry only after the writer is done with it.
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

    // Waits until the intent of the entry at `at` in the order is on the
    // disk; false when the journal cannot be written.
    bool Written(std::size_t at);
    // What the run has written to the journal is to be synced.
    void SyncSoon();

private:
    // `threaded`: on a thread of its own, which then stays for the syncs.
    void Work(bool threaded);
    // Writes the intents of [from, to) and syncs them.
    bool WriteBatch(std::size_t from, std::size_t to);

    RunJournal &journal_;
    const TRenameFileList &list_;
    const std::vector<int> &order_;
    int intents_ = 0;  // written so far; the writer's own
    std::atomic<std::size_t> written_{0};  // positions of the order covered
    std::atomic<bool> failed_{false};
    std::atomic<bool> stop_{false};
    bool syncAsked_ = false;  // guarded by mutex_
    bool threaded_ = false;  // set before the run asks for a sync
    std::mutex mutex_;
    std::condition_variable changed_;
    std::thread thread_;
};

} // namespace velmora
