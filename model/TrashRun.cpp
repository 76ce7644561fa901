#include "TrashRun.h"

#include "Journal.h"

#include "platform/EntryFacts.h"
#include "platform/Exceptions.h"
#include "platform/FileOperations.h"
#include "platform/Trash.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <set>

namespace velmora {

TrashRun::TrashRun(std::vector<Pair> pairs, std::u16string journalFolder, MainThreadCaller &mainThread,
                   std::function<void(const Summary &summary)> completion)
    : pairs_(std::move(pairs)), journalFolder_(std::move(journalFolder)), mainThread_(mainThread),
      completion_(std::move(completion))
{
}

void TrashRun::Start()
{
    thread_.Start([this] { Work(); });
}

namespace {

// Told in the list's order, whatever step refused an entry.
TrashRun::Summary InListOrder(TrashRun::Summary summary)
{
    // Refusals of the first pass are recorded before any move: with positions 0 and 2 planned and
    // 1 refused, the outcomes arrive as 1, 0, 2 and leave as 0, 1, 2.
    std::stable_sort(summary.outcomes.begin(), summary.outcomes.end(),
                     [](const TrashRun::Outcome &a, const TrashRun::Outcome &b) { return a.position < b.position; });
    return summary;
}

// Why a folder stays, or why a pair is not compared at all: a folder is
// never trashed (its twin's bytes are not one file's), whichever of the
// two it is. Nothing when both are files, or either names nothing (the
// comparison then says so).
std::optional<platform::Message> NeverTrashed(const TrashRun::Pair &pair)
{
    const std::optional<platform::EntryFacts> own = platform::FactsOf(pair.path);
    const std::optional<platform::EntryFacts> twin = platform::FactsOf(pair.twin);
    if ((own && own->folder) || (twin && twin->folder))
        return platform::Said(platform::MessageId::TrashFolderKept);
    return std::nullopt;
}

// Just before a copy goes, as a rename checks its path just before it
// moves: the twin that keeps the name is still there, still the object
// its bytes were compared in, and the two still hold the same bytes.
// Nothing when all three hold; otherwise why the copy stays.
std::optional<platform::Message> WhyNotNow(const TrashRun::Pair &pair, const platform::ObjectIdentity &compared)
{
    const std::optional<platform::ListedIdentity> twin = platform::IdentityOf(pair.twin);
    if (!twin)
        return platform::Said(platform::MessageId::TrashTwinGone);
    if (twin->object != compared)
        return platform::Said(platform::MessageId::TrashTwinReplaced);
    const std::optional<bool> same = platform::SameContents(pair.path, pair.twin);
    if (same != true)
        return platform::Said(same ? platform::MessageId::TrashContentsChanged
                                   : platform::MessageId::TrashContentsUnread);
    return std::nullopt;
}

} // namespace

TrashRun::Summary TrashRun::Move()
{
    Summary summary;
    const auto refuse = [&summary](const Pair &pair, platform::Message why) {
        summary.outcomes.push_back(Outcome{pair.position, pair.path, pair.twin, false, {}, std::move(why)});
    };
    // What goes, and where: each pair compared, each slot chosen, before
    // the journal's plan is written.
    struct Planned {
        const Pair *pair;
        platform::TrashSlot slot;
        platform::ObjectIdentity twin;  // the object whose bytes were compared
    };
    std::vector<Planned> planned;
    std::set<std::u16string> chosen;
    for (const Pair &pair : pairs_) {
        if (thread_.StopFlag().load())
            break;
        if (std::optional<platform::Message> why = NeverTrashed(pair)) {
            refuse(pair, std::move(*why));
            continue;
        }
        const std::optional<platform::ListedIdentity> twin = platform::IdentityOf(pair.twin);
        if (!twin) {
            refuse(pair, platform::Said(platform::MessageId::TrashTwinGone));
            continue;
        }
        const std::optional<bool> same = platform::SameContents(pair.path, pair.twin);
        if (same != true) {
            refuse(pair, platform::Said(same ? platform::MessageId::TrashContentsDiffer
                                             : platform::MessageId::TrashContentsUnread));
            continue;
        }
        try {
            std::optional<platform::TrashSlot> slot = platform::ChooseTrashSlot(pair.path, chosen);
            if (!slot) {
                refuse(pair, platform::Said(platform::MessageId::TrashUnavailable));
                continue;
            }
            chosen.insert(slot->file);
            planned.push_back(Planned{&pair, std::move(*slot), twin->object});
        } catch (const std::exception &) {
            refuse(pair, platform::MessageOf(std::current_exception()));
        }
    }
    if (planned.empty())
        return InListOrder(std::move(summary));

    std::unique_ptr<RunJournal> journal =
        journalFolder_.empty() ? nullptr
                               : RunJournal::Begin(journalFolder_, static_cast<int>(planned.size()));
    std::string plan;
    int sequence = 0;
    if (journal) {
        for (const Planned &each : planned) {
            journal->AppendIntent(plan, sequence, each.pair->path, each.slot.file, each.pair->listed);
            journal->AppendTrashNote(plan, sequence, each.slot.info);
            ++sequence;
        }
    }
    if (!journal || !journal->AppendPlan(plan) || !journal->CommitPlan(sequence)) {
        for (const Planned &each : planned)
            refuse(*each.pair, platform::Said(platform::MessageId::TrashNotJournaled));
        return InListOrder(std::move(summary));
    }
    sequence = 0;
    bool stopped = false;
    for (const Planned &each : planned) {
        const Pair &pair = *each.pair;
        if (thread_.StopFlag().load()) {
            stopped = true;
            refuse(pair, platform::Said(platform::MessageId::TrashStopped));
            ++sequence;
            continue;
        }
        try {
            // The plan was compared before the journal was written, the
            // other copies moved meanwhile: compared again now.
            if (std::optional<platform::Message> why = WhyNotNow(pair, each.twin)) {
                journal->Failed(sequence);
                refuse(pair, std::move(*why));
                ++sequence;
                continue;
            }
            std::u16string where = platform::MoveToTrash(pair.path, each.slot, pair.listed);
            journal->Done(sequence, where == each.slot.file ? std::u16string_view() : std::u16string_view(where));
            summary.outcomes.push_back(Outcome{pair.position, pair.path, pair.twin, true, std::move(where), {}});
        } catch (const std::exception &) {
            journal->Failed(sequence);
            refuse(pair, platform::MessageOf(std::current_exception()));
        }
        ++sequence;
    }
    journal->End(stopped);
    journal->WriteOut();
    journal->Sync();
    for (const Outcome &outcome : summary.outcomes) {
        if (outcome.moved) {
            summary.journal = journal->Path();
            break;
        }
    }
    return InListOrder(std::move(summary));
}

void TrashRun::Work() noexcept
{
    // Shared with the posted callback, which can run after Work() has returned.
    auto summary = std::make_shared<Summary>();
    try {
        *summary = Move();
    } catch (...) {
        // Out of memory, say: what was moved is in the journal and in the
        // trash; the window is told that the rest was not.
        Outcome failed;
        failed.position = -1;
        failed.why = platform::MessageOf(std::current_exception());
        summary->outcomes.push_back(std::move(failed));
    }
    try {
        PostRetrying(mainThread_, [&] { return [completion = completion_, summary] { completion(*summary); }; });
    } catch (...) {
        // The window's queue is gone, and the window with it.
    }
}

} // namespace velmora
