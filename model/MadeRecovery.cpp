/*
 * Takes back what an extraction made, or clears away its half-written files, one journal entry at
 * a time. Both functions choose by the entry's state, then compare the identity of the object now
 * on disk with the recorded one before removing anything. The small helpers above them build the
 * outcomes, so each result names its path and tells removed, left or noted apart. Nothing is
 * shared between calls; the entry is only read.
 */
#include "MadeRecovery.h"

#include "platform/ArchiveFiles.h"
#include "platform/EntryFacts.h"
#include "platform/Exceptions.h"
#include "platform/FileOperations.h"
#include "platform/JournalFiles.h"

namespace velmora {

namespace {

using State = JournalRecord::Entry::State;
using Kind = RunJournal::MadeKind;

// An empty path, or a lookup that throws a standard exception, gives nullopt, so callers treat an
// unreadable path like one with nothing there and don't remove it.
std::optional<platform::ListedIdentity> At(std::u16string_view path)
{
    try {
        return path.empty() ? std::nullopt : platform::IdentityOf(path);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

RecoveryOutcome Outcome(std::u16string path)
{
    RecoveryOutcome outcome;
    outcome.from = std::move(path);
    return outcome;
}

RecoveryOutcome Removed(std::u16string path)
{
    RecoveryOutcome outcome = Outcome(std::move(path));
    outcome.moved = true;
    outcome.removed = true;
    return outcome;
}

RecoveryOutcome Left(std::u16string path, platform::MessageId why)
{
    RecoveryOutcome outcome = Outcome(std::move(path));
    outcome.failed = true;
    outcome.message = platform::Said(why);
    return outcome;
}

// Removes the file at `path` while it is `made`; the outcome either way.
RecoveryOutcome RemoveFileMade(const std::u16string &path, const platform::ObjectIdentity &made)
{
    if (platform::Message failure = platform::RemoveOwnFile(path, made); !failure.Empty()) {
        RecoveryOutcome outcome = Outcome(path);
        outcome.failed = true;
        outcome.message = std::move(failure);
        return outcome;
    }
    return Removed(path);
}

} // namespace

// The entry must have `extracted` set, as it is dereferenced unchecked.
RecoveryOutcome RemoveMade(const JournalRecord::Entry &entry)
{
    const JournalRecord::Entry::Extracted &extracted = *entry.extracted;
    if (entry.state == State::Done && extracted.made) {
        const std::optional<platform::ListedIdentity> now = At(entry.donePath);
        if (!now) {
            // Gone since: nothing of the run's is there to take back.
            RecoveryOutcome outcome = Outcome(entry.donePath);
            outcome.noted = true;
            outcome.message = platform::Said(platform::MessageId::FileNotFound);
            return outcome;
        }
        if (now->object != *extracted.made)
            return Left(entry.donePath, platform::MessageId::ExtractedChanged);
        if (extracted.kind == Kind::Folder) {
            if (!platform::RemoveEmptyFolder(entry.donePath))
                return Left(entry.donePath, platform::MessageId::ExtractedFolderKept);
            return Removed(entry.donePath);
        }
        // Matching identity alone is not enough: a file rewritten in place can keep it, so the
        // content's print must match too. Folders have returned by now.
        if (platform::FingerprintOf(entry.donePath) != extracted.print)
            return Left(entry.donePath, platform::MessageId::ExtractedChanged);
        return RemoveFileMade(entry.donePath, *extracted.made);
    }
    // Also reached by a Done entry with no recorded object, which gets the empty outcome.
    if (entry.state != State::Intended)
        return {};
    // Cut off: the file of ours it claimed, wherever it got to.
    for (const JournalRecord::Entry::Claim &claim : entry.claims) {
        // Pointers, not copies, so that the size check below can tell by address which name
        // matched. With a recorded size of 800, a claimed file of 500 goes from `claim.path` but
        // stays at `newPath`.
        for (const std::u16string *path : {&claim.path, &entry.newPath}) {
            const std::optional<platform::ListedIdentity> now = At(*path);
            if (!now || now->object != claim.made)
                continue;
            const std::optional<platform::EntryFacts> facts = platform::FactsOf(*path);
            if (!facts || facts->folder)
                continue;
            // Under its own name it was whole: the archive's size says it is still the same.
            if (path == &entry.newPath && facts->size != extracted.size)
                return Left(*path, platform::MessageId::ExtractedChanged);
            return RemoveFileMade(*path, claim.made);
        }
    }
    return {};
}

// Looks only at `claim.path`, never at `newPath`, so a file that already reached its own name
// stays.
void RemoveUnfinishedFiles(const JournalRecord::Entry &entry)
{
    if (entry.state != State::Intended)
        return;
    for (const JournalRecord::Entry::Claim &claim : entry.claims) {
        if (const std::optional<platform::ListedIdentity> now = At(claim.path); now && now->object == claim.made)
            platform::RemoveOwnFile(claim.path, claim.made);
    }
}

} // namespace velmora
