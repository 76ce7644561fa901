#include "PlanWriter.h"

#include "Journal.h"
#include "RenameFileList.h"
#include "ThreadStart.h"

#include <algorithm>
#include <system_error>

namespace velmora {

PlanWriter::PlanWriter(RunJournal &journal, const TRenameFileList &list, const std::vector<int> &order)
    : journal_(journal), list_(list), order_(order)
{
    try {
        thread_ = StartThread([this] { Work(true); });
        threaded_ = true;
    } catch (const std::system_error &) {
        // Without a thread of its own the whole plan is written first.
        Work(false);
    }
}

PlanWriter::~PlanWriter()
{
    {
        const std::lock_guard lock(mutex_);
        stop_.store(true, std::memory_order_relaxed);
    }
    changed_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

void PlanWriter::SyncSoon()
{
    if (!threaded_) {
        journal_.Sync();
        return;
    }
    {
        const std::lock_guard lock(mutex_);
        syncAsked_ = true;
    }
    changed_.notify_all();
}

void PlanWriter::WriteBatch(std::size_t from, std::size_t to)
{
    for (std::size_t at = from; at < to; ++at) {
        // The entries are read from all over memory.
        if (at + 16 < order_.size())
            list_.PrefetchEntry(order_[at + 16]);
        if (at + 8 < order_.size())
            list_.PrefetchPath(order_[at + 8]);
        const TRenameFile &entry = list_.Items(order_[at]);
        if (entry.IsDifferent() && (!entry.NameIsNotUtf8() || entry.IsRead())) {
            journal_.Intend(static_cast<int>(at), entry.SourceName(), entry.DestName(), entry.Listed());
            ++intents_;
        }
    }
}

void PlanWriter::Work(bool threaded)
{
    bool ok = false;
    try {
        for (std::size_t from = 0; from < order_.size() && !stop_.load(std::memory_order_relaxed);
             from += kJournalBatch)
            WriteBatch(from, std::min(order_.size(), from + kJournalBatch));
        ok = !stop_.load(std::memory_order_relaxed) && journal_.CommitPlan(intents_);
    } catch (...) {
        // Without memory for the plan, nothing is renamed.
    }
    {
        const std::lock_guard lock(mutex_);
        (ok ? written_ : failed_).store(true, std::memory_order_release);
    }
    changed_.notify_all();
    if (!threaded)
        return;
    // The plan is written: what the run writes of its renames is synced
    // here, while the run goes on.
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [&] { return syncAsked_ || stop_.load(std::memory_order_relaxed); });
        if (!syncAsked_)
            return;
        syncAsked_ = false;
        lock.unlock();
        journal_.Sync();
        lock.lock();
    }
}

bool PlanWriter::Written()
{
    if (written_.load(std::memory_order_acquire))
        return true;
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] {
        return written_.load(std::memory_order_acquire) || failed_.load(std::memory_order_acquire);
    });
    return written_.load(std::memory_order_acquire);
}

} // namespace velmora
