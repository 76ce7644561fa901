#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace velmora {

class RunJournal;
class TRenameFile;
class TRenameFileList;

// Whether the run's plan holds an intent for the entry: a rename is pending
// and its new name is known. Only such an entry has an outcome in the journal.
bool HasIntent(const TRenameFile &entry) noexcept;

// The plan of a run goes to its journal, whole, before the first rename:
// a run cut off at any moment can be finished as well as undone. The run's
// thread and a thread of the writer's own each make every other part of
// it, and the parts go to the journal in their order. Then the writer's
// thread syncs what the run writes of its renames, when asked, so that the
// run does not wait for the disk.
//
// The list's entries are read only before the run takes the first.
class PlanWriter {
public:
    // `order`: the list positions in the order the run takes them; an
    // entry's place in it is its number in the journal. Both must outlive
    // the writer.
    PlanWriter(RunJournal &journal, const TRenameFileList &list, const std::vector<int> &order);
    // Stops at the end of the part in hand, and waits for it.
    ~PlanWriter();
    PlanWriter(const PlanWriter &) = delete;
    PlanWriter &operator=(const PlanWriter &) = delete;

    // Makes the run's parts of the plan and waits until the whole of it is
    // on the disk; false when the journal cannot take it. Once only.
    bool Written();
    // What the run has written to the journal is to be synced; first waits
    // for the sync asked before this one, so that no more than two batches
    // are ever written and not yet on the disk.
    void SyncSoon();

private:
    void Work();
    // Makes the parts `first`, `first` + `step`, ...; false once the plan
    // failed.
    bool MakeParts(std::size_t first, std::size_t step);
    // Part `part` into `lines`, then to the journal after the part before it.
    bool MakePart(std::size_t part, std::string &lines);

    RunJournal &journal_;
    const TRenameFileList &list_;
    const std::vector<int> &order_;
    const std::size_t parts_;
    std::atomic<int> intents_{0};
    std::mutex mutex_;
    std::condition_variable changed_;
    // Guarded by mutex_:
    std::size_t appended_ = 0;  // parts in the journal
    bool failed_ = false;
    bool stop_ = false;
    bool syncAsked_ = false;
    bool syncing_ = false;
    bool threaded_ = false;  // set before the run asks for anything
    std::thread thread_;
};

} // namespace velmora
