/*
 * Writes the intended renames to the journal in parts, shared between the calling thread and a
 * worker: each formats its own parts at the same time, but appends them strictly in order. Written
 * commits the plan once every part is in. The worker then stays on to sync the journal whenever
 * SyncSoon asks, until the destructor stops it. One mutex and one condition variable carry all the
 * handovers.
 */
#include "PlanWriter.h"

#include "Journal.h"
#include "Model.h"
#include "RenameFileList.h"
#include "ThreadStart.h"

#include <algorithm>
#include <system_error>

namespace velmora {

namespace {

constexpr std::size_t kPart = 4096;

} // namespace

bool HasIntent(const TRenameFile &entry) noexcept
{
    return entry.IsDifferent() && (!entry.NameIsNotUtf8() || entry.IsRead());
}

// The part count rounds up: 10000 entries give 14095 / 4096 = 3 parts, the last one short.
PlanWriter::PlanWriter(RunJournal &journal, const TRenameFileList &list, const std::vector<int> &order)
    : journal_(journal), list_(list), order_(order), parts_((order.size() + kPart - 1) / kPart)
{
    try {
        thread_ = StartThread([this] { Work(); });
        threaded_ = true;
    } catch (const std::system_error &) {
        // Without a thread of its own the run makes every part itself.
    }
}

PlanWriter::~PlanWriter()
{
    {
        // Taken so that a waiter can't check stop_ and then miss the wake-up.
        const std::lock_guard lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

bool PlanWriter::MakePart(std::size_t part, std::string &lines)
{
    lines.clear();
    int intents = 0;
    const std::size_t end = std::min(order_.size(), (part + 1) * kPart);
    for (std::size_t at = part * kPart; at < end; ++at) {
        // The entries are read from all over memory.
        list_.PrefetchAhead(order_, at);
        const TRenameFile &entry = list_.Items(order_[at]);
        if (HasIntent(entry)) {
            // The number recorded is the position in the order, not the index in the list.
            journal_.AppendIntent(lines, static_cast<int>(at), entry.SourceName(), entry.DestName(),
                                     entry.Listed());
            ++intents;
        }
    }
    intents_ += intents;
    std::unique_lock lock(mutex_);
    // The slow formatting is done by now without the lock; here the part waits until all earlier
    // ones are appended.
    changed_.wait(lock, [&] { return appended_ == part || failed_ || stop_; });
    if (failed_ || stop_)
        return false;
    const bool appended = journal_.AppendPlan(lines);
    if (appended)
        ++appended_;
    else
        failed_ = true;
    lock.unlock();
    changed_.notify_all();
    return appended;
}

bool PlanWriter::MakeParts(std::size_t first, std::size_t step)
{
    std::string lines;
    try {
        for (std::size_t part = first; part < parts_; part += step) {
            if (!MakePart(part, lines))
                return false;
        }
    } catch (...) {
        // Without memory for the plan, nothing is renamed.
        {
            // The other thread may be waiting for a part that will never come, so it has to be
            // told.
            const std::lock_guard lock(mutex_);
            failed_ = true;
        }
        changed_.notify_all();
        return false;
    }
    return true;
}

void PlanWriter::Work()
{
    MakeParts(1, 2);
    // Then what the run writes of its renames is synced here, while the
    // run goes on.
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [&] { return syncAsked_ || stop_; });
        // A sync already asked for is still done after a stop.
        if (!syncAsked_)
            return;
        syncAsked_ = false;
        syncing_ = true;
        lock.unlock();
        journal_.Sync();
        lock.lock();
        syncing_ = false;
        changed_.notify_all();
    }
}

bool PlanWriter::Written()
{
    // The caller takes the even parts and the worker the odd ones; without a worker the step of 1
    // covers them all.
    if (!MakeParts(0, threaded_ ? 2 : 1))
        return false;
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return appended_ == parts_ || failed_; });
        if (failed_)
            return false;
    }
    return journal_.CommitPlan(intents_.load());
}

void PlanWriter::SyncSoon()
{
    if (!threaded_) {
        journal_.Sync();
        return;
    }
    {
        std::unique_lock lock(mutex_);
        // One request at a time: a second call blocks until the sync before it has finished.
        changed_.wait(lock, [&] { return (!syncAsked_ && !syncing_) || stop_; });
        syncAsked_ = true;
    }
    changed_.notify_all();
}

} // namespace velmora
