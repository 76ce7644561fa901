#include "JournalRecovery.h"

#include "Twins.h"

#include "platform/EntryFacts.h"
#include "platform/Exceptions.h"
#include "platform/FileOperations.h"
#include "platform/FileSystemEncoding.h"
#include "platform/JournalFiles.h"
#include "platform/PathRules.h"

#include <algorithm>
#include <optional>
#include <set>

namespace velmora {

namespace {

// Where an entry of a journal is now, as the disk tells it (looked for just
// before it is moved, once what holds it is where the undo or the finish
// has put it): found by the object it named (its identity), under its old
// name, its new one (or the one a done record gives), a numbered one beside
// it, or a name of ours; by name alone where the journal could not say
// what the entry named.
struct LocatedEntry {
    enum class Where { Old, New, OwnName, Unknown };
    Where where = Where::Unknown;
    std::u16string path;  // where it is, when known
};

std::optional<platform::ListedIdentity> At(std::u16string_view path)
{
    return path.empty() ? std::nullopt : platform::IdentityOf(path);
}

bool Names(std::u16string_view path, const platform::ListedIdentity &listed)
{
    const auto now = At(path);
    return now && now->object == listed.object;
}

// Names of ours in the folder of `oldPath` that name the entry's object.
std::optional<std::u16string> OwnNameOf(const JournalRecord::Entry &entry)
{
    if (!entry.listed)
        return std::nullopt;
    const platform::PathRules &rules = platform::HostPathRules();
    const std::u16string folder(rules.DirectoryPart(entry.oldPath));
    for (const std::u16string &candidate : platform::FilesIn(folder.empty() ? u"." : folder, u".tmp")) {
        const std::u16string_view name = rules.NamePart(candidate);
        if (name.starts_with(u".velmora-") && Names(candidate, *entry.listed))
            return candidate;
    }
    return std::nullopt;
}

// Where "keep both" put the entry, when the record of it was lost with the
// run: the numbered names beside its new one, looked at in turn until a run
// of numbers names nothing (the run took the first free number).
std::optional<std::u16string> NumberedNameOf(const JournalRecord::Entry &entry)
{
    constexpr int kGapLeft = 32;
    int missing = 0;
    for (int number = 2; number <= 9999 && missing < kGapLeft; ++number) {
        bool any = false;
        for (const bool folder : {false, true}) {
            const std::u16string candidate = NumberedName(entry.newPath, number, folder);
            const auto now = At(candidate);
            any = any || now.has_value();
            if (now && now->object == entry.listed->object)
                return candidate;
        }
        missing = any ? 0 : missing + 1;
    }
    return std::nullopt;
}

LocatedEntry LocateOne(const JournalRecord::Entry &entry)
{
    LocatedEntry found;
    if (entry.listed) {
        const platform::ListedIdentity &listed = *entry.listed;
        for (const auto &[where, path] :
             {std::pair{LocatedEntry::Where::New, entry.donePath}, std::pair{LocatedEntry::Where::Old, entry.oldPath},
              std::pair{LocatedEntry::Where::New, entry.newPath}}) {
            if (!path.empty() && Names(path, listed)) {
                found.where = where;
                found.path = path;
                return found;
            }
        }
        if (std::optional<std::u16string> own = OwnNameOf(entry)) {
            found.where = LocatedEntry::Where::OwnName;
            found.path = std::move(*own);
            return found;
        }
        if (std::optional<std::u16string> numbered = NumberedNameOf(entry)) {
            found.where = LocatedEntry::Where::New;
            found.path = std::move(*numbered);
            return found;
        }
    }
    // By name alone, where the journal could not say what the entry named:
    // one of the two is there and the other is not.
    if (entry.listed)
        return found;
    const std::u16string &renamedTo = entry.donePath.empty() ? entry.newPath : entry.donePath;
    const bool atOld = At(entry.oldPath).has_value();
    const bool atNew = At(renamedTo).has_value();
    if (atOld && !atNew) {
        found.where = LocatedEntry::Where::Old;
        found.path = entry.oldPath;
    } else if (atNew && !atOld) {
        found.where = LocatedEntry::Where::New;
        found.path = renamedTo;
    }
    return found;
}

RecoveryOutcome Move(std::u16string from, std::u16string to)
{
    RecoveryOutcome outcome{std::move(from), std::move(to)};
    try {
        // Only what is there now is moved, and only onto a free name.
        const std::optional<platform::ListedIdentity> listed = platform::IdentityOf(outcome.from);
        outcome.message = platform::MoveEntry(outcome.from, outcome.to, listed ? &*listed : nullptr);
        outcome.moved = true;
    } catch (const std::exception &) {
        outcome.failed = true;
        outcome.message = platform::MessageOf(std::current_exception());
    }
    return outcome;
}

// What a run cut off may leave of ours in the folders it renamed in: a second
// link of an entry's file (the entry itself is under a real name too), or
// an empty placeholder file. Both go; nothing else is touched. Looked for
// before anything moves, while those folders are still where the run left
// them: a finish renames them, and an undo takes them back.
void RemoveLeftovers(const JournalRecord &record)
{
    const platform::PathRules &rules = platform::HostPathRules();
    std::set<std::u16string> folders;
    for (const JournalRecord::Entry &entry : record.entries)
        folders.insert(std::u16string(rules.DirectoryPart(entry.oldPath)));
    for (const std::u16string &folder : folders) {
        for (const std::u16string &candidate : platform::FilesIn(folder.empty() ? u"." : folder, u".tmp")) {
            if (!rules.NamePart(candidate).starts_with(u".velmora-"))
                continue;
            const std::optional<platform::ListedIdentity> standing = platform::IdentityOf(candidate);
            if (!standing)
                continue;
            const auto owner = std::find_if(record.entries.begin(), record.entries.end(), [&](const auto &entry) {
                return entry.listed && entry.listed->object == standing->object;
            });
            if (owner != record.entries.end()) {
                const LocatedEntry found = LocateOne(*owner);
                if (found.where == LocatedEntry::Where::Old || found.where == LocatedEntry::Where::New)
                    platform::RemoveFile(candidate);
                continue;
            }
            const std::optional<platform::EntryFacts> facts = platform::FactsOf(candidate);
            if (facts && !facts->folder && facts->size == 0)
                platform::RemoveFile(candidate);
        }
    }
}

// Claims a move made for an entry and could not take back, the program
// killed between the claim and the move: each is removed only while the
// object we made is still there (a move onto it puts the entry in its
// place) and still empty.
void RemoveClaims(const JournalRecord &record)
{
    for (const JournalRecord::Entry &entry : record.entries) {
        for (const JournalRecord::Entry::Claim &claim : entry.claims) {
            const std::optional<platform::ListedIdentity> standing = At(claim.path);
            if (!standing || standing->object != claim.made)
                continue;
            const std::optional<platform::EntryFacts> facts = platform::FactsOf(claim.path);
            if (!facts)
                continue;
            if (facts->folder)
                platform::RemoveEmptyFolder(claim.path);
            else if (facts->size == 0)
                platform::RemoveFile(claim.path);
        }
    }
}

// Before anything moves: what the run left of ours goes.
void ClearWhatTheRunLeft(const JournalRecord &record)
{
    RemoveLeftovers(record);
    RemoveClaims(record);
}

// The names an undo or a finish claims are recorded under the entry in hand.
platform::ClaimListener RecordClaims(RunJournal *journal, const JournalRecord::Entry *const &current)
{
    return platform::ClaimListener([journal, &current](std::u16string_view path, const platform::ObjectIdentity &made) {
        if (journal && current)
            journal->Claimed(current->sequence, path, made);
    });
}

// An undo or a finish that went through to its end: the journal says the
// run is resolved.
void Close(RunJournal *journal, const std::atomic<bool> &stop)
{
    if (!stop.load() && journal)
        journal->Resolved();
}

} // namespace

std::vector<RecoveryOutcome> UndoRun(const JournalRecord &record, const std::atomic<bool> &stop)
{
    std::vector<RecoveryOutcome> outcomes;
    const std::unique_ptr<RunJournal> journal = RunJournal::Continue(record.path);
    ClearWhatTheRunLeft(record);
    const JournalRecord::Entry *current = nullptr;
    const platform::ClaimListener claims = RecordClaims(journal.get(), current);
    // Newest first: a folder goes back before what was renamed inside it,
    // and each entry is looked for once what holds it is back.
    for (auto it = record.entries.rbegin(); it != record.entries.rend(); ++it) {
        if (stop.load())
            break;
        const JournalRecord::Entry &entry = *it;
        current = &entry;
        if (entry.state == JournalRecord::Entry::State::Undone)
            continue;
        const LocatedEntry found = LocateOne(entry);
        if (found.where == LocatedEntry::Where::New || found.where == LocatedEntry::Where::OwnName) {
            RecoveryOutcome outcome = Move(found.path, entry.oldPath);
            if (outcome.moved && journal)
                journal->Undone(entry.sequence);
            outcomes.push_back(std::move(outcome));
        } else if (found.where == LocatedEntry::Where::Unknown && entry.state == JournalRecord::Entry::State::Done) {
            RecoveryOutcome outcome{entry.donePath, entry.oldPath};
            outcome.failed = true;
            outcome.message = platform::Said(platform::MessageId::FileNotFound);
            outcomes.push_back(std::move(outcome));
        }
    }
    Close(journal.get(), stop);
    return outcomes;
}

std::vector<RecoveryOutcome> FinishRun(const JournalRecord &record, const std::atomic<bool> &stop)
{
    std::vector<RecoveryOutcome> outcomes;
    const std::unique_ptr<RunJournal> journal = RunJournal::Continue(record.path);
    ClearWhatTheRunLeft(record);
    const JournalRecord::Entry *current = nullptr;
    const platform::ClaimListener claims = RecordClaims(journal.get(), current);
    // In the run's order: what is inside a folder before the folder.
    for (const JournalRecord::Entry &entry : record.entries) {
        if (stop.load())
            break;
        current = &entry;
        if (entry.state == JournalRecord::Entry::State::Undone)
            continue;
        const LocatedEntry found = LocateOne(entry);
        if (found.where == LocatedEntry::Where::Old || found.where == LocatedEntry::Where::OwnName) {
            RecoveryOutcome outcome = Move(found.path, entry.newPath);
            if (outcome.moved && journal)
                journal->Finished(entry.sequence, entry.newPath);
            outcomes.push_back(std::move(outcome));
        }
    }
    Close(journal.get(), stop);
    return outcomes;
}

} // namespace velmora
