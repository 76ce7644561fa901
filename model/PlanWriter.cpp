#include "PlanWriter.h"

#include "Journal.h"
#include "RenameFileList.h"
#include "ThreadStart.h"

#include <algorithm>
#include <system_error>

namespace velmora {

namespace {

// A small first batch lets the run begin at once; the others are as large
// as the batches of the renames' own records.
constexpr std::size_t kFirstBatch = 256;

} // namespace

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

bool PlanWriter::WriteBatch(std::size_t from, std::size_t to)
{
    for (std::size_t at = from; at < to; ++at) {
        const TRenameFile &entry = list_.Items(order_[at]);
        if (entry.IsDifferent() && (!entry.NameIsNotUtf8() || entry.IsRead())) {
            journal_.Intend(static_cast<int>(at), entry.SourceName(), entry.DestName(), entry.Listed());
            ++intents_;
        }
    }
    return journal_.CommitPlan(intents_);
}

void PlanWriter::Work(bool threaded)
{
    std::size_t from = 0;
    bool ok = true;
    try {
        while (ok && from < order_.size() && !stop_.load(std::memory_order_relaxed)) {
            const std::size_t to = std::min(order_.size(), from + (from == 0 ? kFirstBatch : kJournalBatch));
            ok = WriteBatch(from, to);
            if (ok) {
                const std::lock_guard lock(mutex_);
                written_.store(to, std::memory_order_release);
                from = to;
            }
            changed_.notify_all();
        }
    } catch (...) {
        // Without memory for the plan, nothing more is written.
        ok = false;
    }
    if (!ok) {
        const std::lock_guard lock(mutex_);
        failed_.store(true, std::memory_order_release);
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

bool PlanWriter::Written(std::size_t at)
{
    if (at < written_.load(std::memory_order_acquire))
        return true;
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] {
        return at < written_.load(std::memory_order_acquire) || failed_.load(std::memory_order_acquire);
    });
    return at < written_.load(std::memory_order_acquire);
}

} // namespace velmora
