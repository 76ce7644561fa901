#include "JournalRecovery.h"

#include "FileDigest.h"
#include "MadeRecovery.h"
#include "RelocatedFolders.h"
#include "Twins.h"

#include "platform/EntryFacts.h"
#include "platform/Exceptions.h"
#include "platform/FileOperations.h"
#include "platform/FileSystemEncoding.h"
#include "platform/ArchiveFiles.h"
#include "platform/JournalFiles.h"
#include "platform/PathRules.h"
#include "platform/Sha256.h"
#include "platform/Trash.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>

namespace velmora {

namespace {

using State = JournalRecord::Entry::State;

// Where an entry of a journal is now, as the disk tells it (looked for just
// before it is moved, once what holds it is where the undo or the finish
// has put it): always by the object it named (its identity), under its old
// name, the name the run gave it, a numbered one beside it, or a name of
// ours. A name alone is never enough: another object may carry it now.
struct LocatedEntry {
    enum class Where { Old, New, OwnName, Unknown };
    Where where = Where::Unknown;
    std::u16string path;  // where it is, when known
};

std::optional<platform::ListedIdentity> At(std::u16string_view path)
{
    try {
        return path.empty() ? std::nullopt : platform::IdentityOf(path);
    } catch (const std::exception &) {
        return std::nullopt;  // a path the host cannot even ask about names nothing of ours
    }
}

std::u16string_view FolderOf(std::u16string_view path)
{
    return platform::HostPathRules().DirectoryPart(path);
}

// Whether a path names an entry's object now. Where the file system keeps
// object numbers, the identity the run recorded (the object and its
// folder) says so, and so it does on a file system that numbers its
// objects anew at each mount while it is still the mount the run saw.
// Once the volume was mounted again, that identity may be another
// object's: a file is confirmed by its name and fingerprint, a folder by
// holding a file of the run confirmed so, or a folder of the run that
// holds one. What cannot be confirmed is not the entry's.
class Confirmation {
public:
    explicit Confirmation(const JournalRecord &record)
    {
        for (const JournalRecord::Entry &entry : record.entries) {
            if (!entry.numbersKept)
                inside_.emplace(FolderOf(entry.oldPath), &entry);
        }
    }

    // What the path names now, when that is the entry's object.
    std::optional<platform::ListedIdentity> Named(std::u16string_view path, const JournalRecord::Entry &entry) const
    {
        return Named(path, entry, 0);
    }
    bool Names(std::u16string_view path, const JournalRecord::Entry &entry) const
    {
        return Named(path, entry).has_value();
    }

    // For what is removed, not moved: the object numbers the run recorded
    // must be those of `standing`, and where they are not kept across
    // mounts, on the same mount or with the file's fingerprint too.
    bool Surely(std::u16string_view path, const platform::ListedIdentity &standing,
                const JournalRecord::Entry &entry) const
    {
        return entry.listed && entry.listed->object == standing.object && entry.listed->folder == standing.folder
               && (entry.numbersKept || SameMount(path, entry)
                   || (entry.fingerprint && platform::FingerprintOf(path) == entry.fingerprint));
    }

    // Whether an object number the run read beside the entry still names
    // the object it named then.
    static bool NumbersHold(std::u16string_view path, const JournalRecord::Entry &entry)
    {
        return entry.numbersKept || SameMount(path, entry);
    }

private:
    static bool SameMount(std::u16string_view path, const JournalRecord::Entry &entry)
    {
        return entry.mountSession && platform::MountSession(path) == entry.mountSession;
    }

    std::optional<platform::ListedIdentity> Named(std::u16string_view path, const JournalRecord::Entry &entry,
                                                  int depth) const
    {
        std::optional<platform::ListedIdentity> now = At(path);
        if (!now || !entry.listed)
            return std::nullopt;
        bool confirmed = false;
        // In the trash the object lies in the trash's folder, not its own.
        const bool inTrash = entry.trashInfo && path != entry.oldPath;
        if (entry.numbersKept || SameMount(path, entry))
            confirmed = now->object == entry.listed->object && (inTrash || now->folder == entry.listed->folder);
        else if (entry.fingerprint)
            confirmed = platform::FingerprintOf(path) == entry.fingerprint;
        else
            confirmed = HoldsSomethingOfTheRun(path, entry, depth);
        return confirmed ? now : std::nullopt;
    }

    bool HoldsSomethingOfTheRun(std::u16string_view folderPath, const JournalRecord::Entry &folder, int depth) const
    {
        // A few of what it holds are enough, and keep a folder of thousands
        // quick; a chain of folders is followed a few folders deep.
        constexpr int kLooks = 16;
        constexpr int kDepth = 8;
        if (depth >= kDepth)
            return false;
        const platform::PathRules &rules = platform::HostPathRules();
        int looks = 0;
        const auto [first, last] = inside_.equal_range(folder.oldPath);
        for (auto it = first; it != last && looks < kLooks; ++it) {
            const JournalRecord::Entry &held = *it->second;
            if (!held.listed || (!held.fingerprint && depth + 1 >= kDepth))
                continue;
            ++looks;
            for (const std::u16string *name : {&held.donePath, &held.newPath, &held.oldPath}) {
                if (name->empty())
                    continue;
                try {
                    if (Named(rules.Join(folderPath, rules.NamePart(*name)), held, depth + 1))
                        return true;
                } catch (const std::exception &) {
                    // A name this host cannot join confirms nothing.
                }
            }
        }
        return false;
    }

    // The entries on such file systems, by the folder they were listed in.
    std::unordered_multimap<std::u16string, const JournalRecord::Entry *> inside_;
};

std::u16string FolderToList(std::u16string_view path)
{
    const std::u16string folder(FolderOf(path));
    return folder.empty() ? u"." : folder;
}

// Names of ours in the folder of `oldPath` that name the entry's object.
std::optional<std::u16string> OwnNameOf(const JournalRecord::Entry &entry, const Confirmation &confirm)
{
    const platform::PathRules &rules = platform::HostPathRules();
    for (const std::u16string &candidate : platform::FilesIn(FolderToList(entry.oldPath), u".tmp")) {
        if (rules.NamePart(candidate).starts_with(u".velmora-") && confirm.Names(candidate, entry))
            return candidate;
    }
    return std::nullopt;
}

// Where "keep both" put the entry, when the record of it was lost with the
// run: the numbered names beside its new one, looked at in turn until a run
// of numbers names nothing (the run took the first free number).
std::optional<std::u16string> NumberedNameOf(const JournalRecord::Entry &entry, const Confirmation &confirm)
{
    constexpr int kGapLeft = 32;
    int missing = 0;
    for (int number = 2; number <= 9999 && missing < kGapLeft; ++number) {
        bool any = false;
        for (const bool folder : {false, true}) {
            const std::u16string candidate = NumberedName(entry.newPath, number, folder);
            const auto now = At(candidate);
            any = any || now.has_value();
            if (now && confirm.Names(candidate, entry))
                return candidate;
        }
        missing = any ? 0 : missing + 1;
    }
    return std::nullopt;
}

// Which entries are the run's to act on: those it renamed, and those it
// may have been renaming when it was cut off, with the object each named;
// every other is left where it is. A run that came to its end (stopped or
// not) recorded every entry it took: one it never reached is not its own,
// whoever renamed it since. Of a run cut off, an entry a later run planned
// under the same old name and object is that run's: the run cut off had
// not moved it.
class Reach {
public:
    explicit Reach(const JournalRecord &record) : ended_(record.ended)
    {
        if (ended_ || record.sequence == 0
            || std::none_of(record.entries.begin(), record.entries.end(),
                            [](const auto &entry) { return entry.state == State::Intended; }))
            return;
        const std::u16string folder(FolderOf(record.path));
        for (const std::u16string &path : JournalsNewestFirst(folder.empty() ? u"." : folder)) {
            if (path == record.path)
                continue;
            const JournalRecord later = ReadJournal(path);
            if (later.sequence <= record.sequence)
                continue;
            for (const JournalRecord::Entry &entry : later.entries) {
                if (entry.listed)
                    laterPlanned_.insert(Key(entry));
            }
        }
    }

    bool MayHaveMoved(const JournalRecord::Entry &entry) const
    {
        if (!entry.listed)
            return false;
        if (entry.state == State::Done)
            return true;
        return entry.state == State::Intended && !ended_ && !laterPlanned_.contains(Key(entry));
    }

private:
    static std::u16string Key(const JournalRecord::Entry &entry)
    {
        const std::string numbers = std::to_string(entry.listed->object.volume) + ':'
                                    + std::to_string(entry.listed->object.object);
        return entry.oldPath + u'\0' + std::u16string(numbers.begin(), numbers.end());
    }

    bool ended_;
    std::set<std::u16string> laterPlanned_;
};

LocatedEntry LocateOne(const JournalRecord::Entry &entry, const Confirmation &confirm)
{
    LocatedEntry found;
    if (!entry.listed)
        return found;
    const auto at = [&](LocatedEntry::Where where, std::u16string path) {
        found.where = where;
        found.path = std::move(path);
        return found;
    };
    // A done entry under the name the run gave it and no other (an object
    // no longer there has been moved since, by a later run or by the
    // user); one cut off before its outcome was recorded wherever the move
    // may have put it.
    const bool done = entry.state == State::Done;
    static const std::u16string kNone;
    for (const auto &[where, path] :
         {std::pair{LocatedEntry::Where::New, &entry.donePath}, std::pair{LocatedEntry::Where::Old, &entry.oldPath},
          std::pair{LocatedEntry::Where::New, done ? &kNone : &entry.newPath}}) {
        if (!path->empty() && confirm.Names(*path, entry))
            return at(where, *path);
    }
    if (std::optional<std::u16string> own = OwnNameOf(entry, confirm))
        return at(LocatedEntry::Where::OwnName, std::move(*own));
    if (!done && !entry.trashInfo) {
        if (std::optional<std::u16string> numbered = NumberedNameOf(entry, confirm))
            return at(LocatedEntry::Where::New, std::move(*numbered));
    }
    return found;
}

// An entry whose folder is no longer where the run saw it: something
// renamed a folder above it since (a later run, the user). The folder is
// found by the identity the run recorded for it (RelocatedFolders), and the
// entry's names are taken into its place now; the entry is looked for
// there as in its own folder, and goes back (or on) within it. Only where
// that identity still names the folder: on a file system that numbers its
// objects anew at each mount, on the mount the run saw. An entry whose
// folder is found nowhere is named: its run stays open.
class FolderMoves {
public:
    enum class Where { InPlace, Elsewhere, Lost };

    FolderMoves(const JournalRecord &record, const std::atomic<bool> &stop) : record_(record), stop_(stop) {}

    // Where the entry's folder is; when Elsewhere, `moved` is the entry
    // with its names there.
    Where Of(const JournalRecord::Entry &entry, JournalRecord::Entry &moved)
    {
        if (!entry.listed || entry.trashInfo || entry.extracted)
            return Where::InPlace;
        const std::u16string was = FolderToList(entry.oldPath);
        if (const std::optional<platform::ListedIdentity> here = At(was);
            here && (here->object == entry.listed->folder || !IdentityHolds(was, entry)))
            return Where::InPlace;
        if (!folders_) {
            std::vector<std::u16string> listedIn;
            listedIn.reserve(record_.entries.size());
            for (const JournalRecord::Entry &each : record_.entries)
                listedIn.push_back(FolderToList(each.oldPath));
            folders_.emplace(std::move(listedIn), stop_);
        }
        const std::optional<std::u16string> now = folders_->Find(entry.listed->folder, was);
        if (!now || !IdentityHolds(*now, entry))
            return Where::Lost;
        const platform::PathRules &rules = platform::HostPathRules();
        moved = entry;
        try {
            for (std::u16string *name : {&moved.oldPath, &moved.newPath, &moved.donePath}) {
                if (!name->empty())
                    *name = rules.Join(*now, rules.NamePart(*name));
            }
            // An archive's claims lie beside it: the repair, a copy of the original.
            for (JournalRecord::Entry::Claim &claim : moved.claims) {
                if (FolderToList(claim.path) == was)
                    claim.path = rules.Join(*now, rules.NamePart(claim.path));
            }
        } catch (const std::exception &) {
            return Where::Lost;
        }
        elsewhere_.push_back(moved);
        return Where::Elsewhere;
    }

    // The entry was moved to `to` by the undo or the finish: a folder's
    // place worked out after that is where it is then.
    void Renamed(const JournalRecord::Entry &entry, std::u16string_view to)
    {
        if (folders_ && entry.listed)
            folders_->Renamed(entry.listed->object, platform::HostPathRules().NamePart(to));
    }

    // The entries found in a folder's place now, with their names there.
    const std::vector<JournalRecord::Entry> &Elsewhere() const noexcept { return elsewhere_; }

private:
    // Whether the identity the run recorded still tells the folder at `path`.
    static bool IdentityHolds(std::u16string_view path, const JournalRecord::Entry &entry)
    {
        return entry.numbersKept || (entry.mountSession && platform::MountSession(path) == entry.mountSession);
    }

    const JournalRecord &record_;
    const std::atomic<bool> &stop_;
    std::optional<RelocatedFolders> folders_;  // walked the first time one is needed
    std::vector<JournalRecord::Entry> elsewhere_;
};

// The entry's object moved from where it is to `to`, only while `from`
// still reaches the folder and the object the run recorded, and only within
// that folder: a run renames the last part of a path and nothing else.
RecoveryOutcome Move(const JournalRecord::Entry &entry, std::u16string from, std::u16string to,
                     const Confirmation &confirm)
{
    RecoveryOutcome outcome{std::move(from), std::move(to)};
    try {
        // What the path names now, confirmed as the entry's: the move acts
        // on that object only, whatever takes its place meanwhile.
        const std::optional<platform::ListedIdentity> now = confirm.Named(outcome.from, entry);
        if ((FolderOf(outcome.from) != FolderOf(outcome.to) && !entry.trashInfo) || !now)
            throw platform::EInOutError(platform::MessageId::ReplacedSinceListed);
        outcome.message = platform::MoveEntry(outcome.from, outcome.to, &*now);
        outcome.moved = true;
    } catch (const std::exception &) {
        outcome.failed = true;
        outcome.message = platform::MessageOf(std::current_exception());
    }
    return outcome;
}

RecoveryOutcome Failure(std::u16string from, std::u16string to, platform::Message why)
{
    RecoveryOutcome outcome{std::move(from), std::move(to)};
    outcome.failed = true;
    outcome.message = std::move(why);
    return outcome;
}

// An archive repaired in place goes back to its original, kept beside it:
// only while the kept file is the original the repair recorded and the
// archive holds what the repair wrote, byte for byte; the original then
// takes the archive's name in one step. Nothing else is touched.
//
// The plan's first claim is the repair written beside the archive; any
// other is a copy of the original (kept where the file system makes no
// second names) under the name it was written at, or a name a move of that
// copy claimed.
using Claim = JournalRecord::Entry::Claim;

// The repair a run cut off had written beside the archive, whole and
// verified, while its claim still names the object claimed.
const Claim *RepairBeside(const JournalRecord::Entry &entry)
{
    if (entry.claims.empty())
        return nullptr;
    const Claim &repair = entry.claims.front();
    const auto now = At(repair.path);
    return now && now->object == repair.made ? &repair : nullptr;
}

// Whether what stands at the kept name is the original the run kept: the
// archive's own object under a second name, or the copy the run claimed.
// Never a file someone else made there.
bool IsKeptOriginal(const JournalRecord::Entry &entry, const platform::ListedIdentity &standing)
{
    if (entry.listed && standing.object == entry.listed->object)
        return true;
    return std::any_of(entry.claims.begin() + (entry.claims.empty() ? 0 : 1), entry.claims.end(),
                       [&standing](const Claim &claim) {
                           return claim.made != platform::ObjectIdentity{} && claim.made == standing.object;
                       });
}

// A repair cut off before the archive took the repair's name, undone: the
// archive still the original, what the run made beside it goes (each only
// while it names the object recorded), as if it never began: the repair,
// a copy of the original not named yet, and the kept name, when it names
// the archive itself or the run's copy. The kept name was told to the
// journal before it was made: the run may have been cut off before, and
// what another made there since stays, named.
std::optional<RecoveryOutcome> DropUnfinishedRepair(const JournalRecord::Entry &entry)
{
    const std::optional<platform::ListedIdentity> archive = At(entry.newPath);
    if (!archive || !HoldsDigest(entry.newPath, entry.archive->originalDigest))
        return std::nullopt;
    for (const Claim &claim : entry.claims) {
        if (claim.made != platform::ObjectIdentity{} && FolderOf(claim.path) == FolderOf(entry.newPath))
            platform::RemoveOwnFile(claim.path, claim.made);
    }
    if (entry.oldPath == entry.newPath)
        return std::nullopt;
    const std::optional<platform::ListedIdentity> kept = At(entry.oldPath);
    if (!kept)
        return std::nullopt;
    // A second name goes only while the archive keeps its own name for that object.
    const bool secondName = entry.listed && kept->object == entry.listed->object && archive->object == kept->object;
    const bool ownCopy = !(entry.listed && kept->object == entry.listed->object) && IsKeptOriginal(entry, *kept);
    if ((secondName || ownCopy) && platform::RemoveOwnFile(entry.oldPath, kept->object).Empty())
        return std::nullopt;
    RecoveryOutcome left{entry.oldPath, {}};
    left.noted = true;
    left.message = platform::Said(platform::MessageId::LeftBehind, {platform::Verbatim(platform::ForDisplay(entry.oldPath))});
    return left;
}

// Before the archive's name goes to the repair, the original has its name
// of ours, for an undo after: a run cut off before it made that name makes
// it now, as the run would have (a second name of the archive, while it is
// still the object listed), and a copy the run made but had not named yet
// takes it. False when neither can be: the finish does not go on.
bool KeepOriginalForFinish(const JournalRecord::Entry &entry, const platform::ListedIdentity &archive)
{
    if (const std::optional<platform::ListedIdentity> kept = At(entry.oldPath))
        return IsKeptOriginal(entry, *kept) && HoldsDigest(entry.oldPath, entry.archive->originalDigest);
    for (std::size_t i = 1; i < entry.claims.size(); ++i) {
        const Claim &copy = entry.claims[i];
        const std::optional<platform::ListedIdentity> now = At(copy.path);
        if (copy.made == platform::ObjectIdentity{} || !now || now->object != copy.made
            || !HoldsDigest(copy.path, entry.archive->originalDigest))
            continue;
        try {
            platform::MoveEntry(copy.path, entry.oldPath, &*now);
            return true;
        } catch (const std::exception &) {
            return false;
        }
    }
    if (!entry.listed || archive.object != entry.listed->object
        || !platform::KeepUnder(entry.newPath, entry.oldPath).Empty())
        return false;
    const std::optional<platform::ListedIdentity> made = At(entry.oldPath);
    return made && made->object == entry.listed->object;
}

// A repair cut off, taken to its end: the repair written beside the
// archive takes its name, while the archive is still the original and the
// repair holds what was verified, and once the original has its name of
// ours. Already done when the archive holds it.
RecoveryOutcome FinishRepair(const JournalRecord::Entry &entry)
{
    RecoveryOutcome outcome{entry.oldPath, entry.newPath};
    const std::optional<platform::ListedIdentity> archive = At(entry.newPath);
    if (archive && HoldsDigest(entry.newPath, entry.archive->repairedDigest)) {
        outcome.moved = true;
        return outcome;
    }
    const Claim *repair = RepairBeside(entry);
    if (!archive || !repair || !HoldsDigest(entry.newPath, entry.archive->originalDigest)
        || !HoldsDigest(repair->path, entry.archive->repairedDigest) || !KeepOriginalForFinish(entry, *archive))
        return Failure(entry.oldPath, entry.newPath, platform::Said(platform::MessageId::NotConfirmed));
    if (platform::Message failure = platform::ReplaceListed(repair->path, entry.newPath, archive->object);
        !failure.Empty())
        return Failure(repair->path, entry.newPath, std::move(failure));
    outcome.from = repair->path;
    outcome.moved = true;
    return outcome;
}

RecoveryOutcome PutOriginalBack(const JournalRecord::Entry &entry, bool mustBeThere)
{
    const std::optional<platform::ListedIdentity> repaired = At(entry.newPath);
    const std::optional<platform::ListedIdentity> kept = At(entry.oldPath);
    const bool isRepaired = repaired && HoldsDigest(entry.newPath, entry.archive->repairedDigest);
    if (!isRepaired && !mustBeThere) {
        // Cut off before the archive was replaced.
        return DropUnfinishedRepair(entry).value_or(RecoveryOutcome{entry.oldPath, entry.newPath});
    }
    if (!repaired || !kept)
        return Failure(entry.oldPath, entry.newPath, platform::Said(platform::MessageId::FileNotFound));
    if (!isRepaired || !IsKeptOriginal(entry, *kept) || !HoldsDigest(entry.oldPath, entry.archive->originalDigest))
        return Failure(entry.oldPath, entry.newPath, platform::Said(platform::MessageId::ReplacedSinceListed));
    if (platform::Message failure = platform::ReplaceListed(entry.oldPath, entry.newPath, repaired->object);
        !failure.Empty())
        return Failure(entry.oldPath, entry.newPath, std::move(failure));
    RecoveryOutcome outcome{entry.oldPath, entry.newPath};
    outcome.moved = true;
    return outcome;
}

platform::TrashSlot SlotOf(const JournalRecord::Entry &entry)
{
    return platform::TrashSlot{entry.newPath, entry.trashInfo.value_or(u"")};
}

// An entry the run meant for the trash, taken there from where it is: the
// slot the plan chose, its note written again.
RecoveryOutcome MoveToTrash(const JournalRecord::Entry &entry, std::u16string from, const Confirmation &confirm)
{
    RecoveryOutcome outcome{std::move(from), entry.newPath};
    try {
        const std::optional<platform::ListedIdentity> now = confirm.Named(outcome.from, entry);
        if (!now)
            throw platform::EInOutError(platform::MessageId::ReplacedSinceListed);
        outcome.to = platform::MoveToTrash(outcome.from, SlotOf(entry), *now);
        outcome.moved = true;
    } catch (const std::exception &) {
        outcome.failed = true;
        outcome.message = platform::MessageOf(std::current_exception());
    }
    return outcome;
}

// The outcomes of an undo or a finish, told as they come; whether any
// failed decides whether the journal is marked resolved at the end.
class Outcomes {
public:
    explicit Outcomes(const OutcomeSink &tell) : tell_(tell) {}
    void push_back(RecoveryOutcome outcome)
    {
        failed_ = failed_ || outcome.failed;
        tell_(std::move(outcome));
    }
    bool AnyFailed() const noexcept { return failed_; }

private:
    const OutcomeSink &tell_;
    bool failed_ = false;
};

// The folders the run may have moved entries in.
std::set<std::u16string> FoldersOf(const JournalRecord &record, const Reach &reach)
{
    std::set<std::u16string> folders;
    for (const JournalRecord::Entry &entry : record.entries) {
        if (reach.MayHaveMoved(entry))
            folders.insert(FolderToList(entry.oldPath));
    }
    return folders;
}

bool IsOwnName(std::u16string_view path)
{
    return platform::HostPathRules().NamePart(path).starts_with(u".velmora-");
}

// What a run cut off may leave of ours in the folders it renamed in: a second
// link of an entry's file while the entry itself is under a real name too.
// That goes before anything moves. A name of ours holding anything else (an
// empty placeholder, or a file another run set aside and never took back)
// is left for the claims and the entries, and named at the end if it stays.
void ClearLeftovers(const JournalRecord &record, const Reach &reach, const Confirmation &confirm)
{
    for (const std::u16string &folder : FoldersOf(record, reach)) {
        for (const std::u16string &candidate : platform::FilesIn(folder, u".tmp")) {
            if (!IsOwnName(candidate))
                continue;
            const std::optional<platform::ListedIdentity> standing = At(candidate);
            if (!standing)
                continue;
            const auto owner = std::find_if(record.entries.begin(), record.entries.end(), [&](const auto &entry) {
                return reach.MayHaveMoved(entry) && confirm.Surely(candidate, *standing, entry);
            });
            if (owner != record.entries.end()) {
                const LocatedEntry found = LocateOne(*owner, confirm);
                if (found.where == LocatedEntry::Where::Old || found.where == LocatedEntry::Where::New)
                    platform::RemoveFile(candidate);
            }
        }
    }
}

// Once every entry is where the undo or the finish could put it, a name of
// ours still in those folders is either a second link of an object that
// has a name of its own beside it, the object one of the run's entries
// under its old or new name now (it goes: that object keeps its name), or
// anything else: then it is named and left, for it may be the only name a
// user's file has.
void NameLeftovers(const JournalRecord &record, const Reach &reach, const FolderMoves &moves, Outcomes &outcomes)
{
    std::set<std::u16string> folders = FoldersOf(record, reach);
    for (const JournalRecord::Entry &entry : moves.Elsewhere())
        folders.insert(FolderToList(entry.oldPath));
    for (const std::u16string &folder : folders) {
        for (const std::u16string &candidate : platform::FilesIn(folder, u".tmp")) {
            if (!IsOwnName(candidate))
                continue;
            const std::optional<platform::ListedIdentity> standing = At(candidate);
            if (!standing)
                continue;
            // An entry of the run in this folder whose object has a name of its own beside it.
            const auto namedBeside = [&](const JournalRecord::Entry &entry) {
                if (FolderToList(entry.oldPath) != folder)
                    return false;
                for (const std::u16string *name : {&entry.oldPath, &entry.donePath, &entry.newPath}) {
                    if (name->empty() || *name == candidate)
                        continue;
                    if (const auto there = At(*name); there && there->object == standing->object)
                        return true;
                }
                return false;
            };
            const bool secondLink =
                std::any_of(record.entries.begin(), record.entries.end(),
                            [&](const auto &entry) { return reach.MayHaveMoved(entry) && namedBeside(entry); })
                || std::any_of(moves.Elsewhere().begin(), moves.Elsewhere().end(), namedBeside);
            if (secondLink && platform::RemoveFile(candidate))
                continue;
            RecoveryOutcome left{candidate, {}};
            left.noted = true;
            left.message = platform::Said(platform::MessageId::LeftBehind,
                                          {platform::Verbatim(platform::ForDisplay(candidate))});
            outcomes.push_back(std::move(left));
        }
    }
}

// An entry the run may have moved that is found nowhere for certain: what
// stands under its names cannot be confirmed as its object (a file written
// to since, a volume mounted again), or nothing does. Named, so that the
// run stays open to be tried again; nothing is moved for it.
// Named by the first of its names something stands under, else `at`.
void NotFound(const JournalRecord::Entry &entry, const std::u16string &at, Outcomes &outcomes)
{
    for (const std::u16string *name : {&entry.donePath, &entry.newPath, &entry.oldPath}) {
        if (!name->empty() && At(*name)) {
            outcomes.push_back(Failure(*name, entry.oldPath, platform::Said(platform::MessageId::NotConfirmed)));
            return;
        }
    }
    outcomes.push_back(Failure(at, entry.oldPath, platform::Said(platform::MessageId::FileNotFound)));
}

// Whether `path` holds an empty claim that carries `mark` as its time of
// last change: an empty file, or a folder (it goes only while empty).
bool CarriesMark(std::u16string_view path, const platform::EntryFacts &facts, std::int64_t mark)
{
    constexpr std::int64_t kSecond = 1000000000;
    if (facts.folder)
        return mark % kSecond == 0 && facts.modified == mark / kSecond;
    return platform::FingerprintOf(path) == platform::ObjectFingerprint{0, mark};
}

// Claims a move made for an entry and could not take back, the program
// killed between the claim and the move: each is removed only while it is
// still the empty claim of ours (a move onto it puts the entry, with its
// own times, in its place), and only in the entry's folder. It is ours
// when it is the object made, where the object numbers read then still
// hold, or when it carries the claim's mark. A claim recorded before it was
// made, without a mark, names no object: an empty file at that fresh name
// of ours goes, unless it is one of the run's entries.
// What stands empty where an entry cut off claimed its new name, and cannot
// be told for ours or for another's (the program killed as it made the
// claim, before the claim had its mark or was recorded, or the object
// numbers no longer hold), is named and left, so that the run stays open.
// The entries so named, by sequence.
std::set<int> RemoveClaims(const JournalRecord &record, const Confirmation &confirm, Outcomes &outcomes)
{
    const auto isEntry = [&record](const platform::ListedIdentity &standing) {
        return std::any_of(record.entries.begin(), record.entries.end(), [&](const auto &entry) {
            return entry.listed && entry.listed->object == standing.object;
        });
    };
    std::set<int> named;
    for (const JournalRecord::Entry &entry : record.entries) {
        std::set<std::u16string> doubtful;
        std::set<std::u16string> certain;
        for (const JournalRecord::Entry::Claim &claim : entry.claims) {
            if (FolderOf(claim.path) != FolderOf(entry.newPath))
                continue;
            const std::optional<platform::ListedIdentity> standing = At(claim.path);
            const std::optional<platform::EntryFacts> facts = standing ? platform::FactsOf(claim.path) : std::nullopt;
            if (!facts)
                continue;
            const bool madeBeforeKnown = claim.made == platform::ObjectIdentity{};
            const bool ownName = platform::HostPathRules().NamePart(claim.path).starts_with(u".velmora-");
            bool ours = false;
            if (claim.mark && CarriesMark(claim.path, *facts, *claim.mark))
                ours = true;
            else if (!madeBeforeKnown)
                ours = standing->object == claim.made && Confirmation::NumbersHold(claim.path, entry);
            else if (!claim.mark)
                ours = ownName && !facts->folder && !isEntry(*standing);
            if (ours && facts->folder) {
                platform::RemoveEmptyFolder(claim.path);
                continue;
            }
            if (ours && facts->size == 0) {
                platform::RemoveFile(claim.path);
                continue;
            }
            if (!madeBeforeKnown && Confirmation::NumbersHold(claim.path, entry))
                certain.insert(claim.path);  // the object made is known, and this is not it
            else if (entry.state == JournalRecord::Entry::State::Intended && !ownName
                     && (facts->folder || facts->size == 0))
                doubtful.insert(claim.path);
        }
        for (const std::u16string &path : doubtful) {
            if (certain.contains(path) || !At(path) || confirm.Names(path, entry))
                continue;
            outcomes.push_back(Failure(path, entry.oldPath, platform::Said(platform::MessageId::ClaimNotConfirmed)));
            named.insert(entry.sequence);
        }
    }
    return named;
}

// The names an undo or a finish claims are recorded under the entry in hand.
platform::ClaimListener RecordClaims(RunJournal *journal, const JournalRecord::Entry *const &current)
{
    return platform::ClaimListener([journal, &current](std::u16string_view path, const platform::ObjectIdentity &made,
                                                       std::optional<std::int64_t> mark) {
        return !journal || !current || journal->Claimed(current->sequence, path, made, mark);
    });
}

// The journal taken over for an undo or a finish, and read again now that
// it is ours alone: nothing when another process holds it (its run is
// still going) or it cannot be written.
struct TakenJournal {
    std::unique_ptr<RunJournal> journal;
    JournalRecord record;
};

std::optional<TakenJournal> Take(const JournalRecord &given, Outcomes &outcomes)
{
    TakenJournal taken;
    taken.journal = RunJournal::Continue(given.path);
    if (!taken.journal) {
        outcomes.push_back(Failure(given.path, {},
                                   platform::FileInUse(given.path)
                                       ? platform::Said(platform::MessageId::JournalInUse)
                                       : platform::Said(platform::MessageId::JournalUnwritable)));
        return std::nullopt;
    }
    taken.record = ReadJournal(given.path);
    taken.record.inUse = false;  // held by us
    // What a crash cut off is not read, and must not swallow what is written next.
    if (taken.record.damaged && !taken.journal->CutBack(taken.record.validBytes)) {
        outcomes.push_back(Failure(given.path, {}, platform::Said(platform::MessageId::JournalUnwritable)));
        return std::nullopt;
    }
    return taken;
}

// An undo or a finish that went through to its end, every entry moved: the
// journal says the run is resolved. Otherwise it can be tried again.
void Close(RunJournal &journal, const Outcomes &outcomes, const std::atomic<bool> &stop)
{
    if (!stop.load() && !outcomes.AnyFailed())
        journal.Resolved();
    else
        journal.WriteOut();
}

// What an undo and a finish both hold while they go through the entries:
// the journal taken over, what confirms an object as the run's, where its
// entries may be, the claims recorded under the entry in hand, and the
// folders the run renamed followed to where they are now.
struct Recovery {
    Recovery(TakenJournal &taken, const Confirmation &confirmation, const Reach &reached,
             const std::atomic<bool> &stopping)
        : journal(*taken.journal), record(taken.record), confirm(confirmation), reach(reached), stop(stopping),
          claims(RecordClaims(taken.journal.get(), current)), moves(record, stopping)
    {
    }
    Recovery(const Recovery &) = delete;  // its claims are recorded under its own `current`
    Recovery &operator=(const Recovery &) = delete;

    // Where `entry` is, found by its names, or by them where the folder
    // above it is now (`here` is then that entry with those names);
    // nothing when that folder is lost, `lostAt` named as not found.
    struct Located {
        const JournalRecord::Entry *here;
        LocatedEntry found;
    };
    // The entry with its names where the folder above it is now, when
    // something renamed that folder since; else the entry as recorded (and
    // then, when that folder is lost, its names tell what is not found).
    const JournalRecord::Entry &InFolderNow(const JournalRecord::Entry &entry)
    {
        return moves.Of(entry, elsewhere) == FolderMoves::Where::Elsewhere ? elsewhere : entry;
    }

    std::optional<Located> Locate(const JournalRecord::Entry &entry, const std::u16string &lostAt, Outcomes &outcomes)
    {
        Located located{&entry, LocateOne(entry, confirm)};
        if (located.found.where == LocatedEntry::Where::Unknown) {
            const FolderMoves::Where folder = moves.Of(entry, elsewhere);
            if (folder == FolderMoves::Where::Lost) {
                NotFound(entry, lostAt, outcomes);
                return std::nullopt;
            }
            if (folder == FolderMoves::Where::Elsewhere) {
                located.here = &elsewhere;
                located.found = LocateOne(elsewhere, confirm);
            }
        }
        return located;
    }

    RunJournal &journal;
    const JournalRecord &record;
    const Confirmation &confirm;
    const Reach &reach;
    const std::atomic<bool> &stop;
    const JournalRecord::Entry *current = nullptr;
    const platform::ClaimListener claims;
    FolderMoves moves;
    JournalRecord::Entry elsewhere;  // an entry with its names where its folder is now
    // The entries whose new name holds an empty object that may be a claim
    // of ours, named already (RemoveClaims).
    std::set<int> claimNamed;
};

// An undo or a finish: the journal taken over (or the reason it cannot
// be told), what a run cut off left half made cleared and the claims of
// an earlier try removed, then `walk` through the entries; once it has
// been through, what is left of the run's is named, and the journal says
// whether the run is resolved.
void Recover(const JournalRecord &given, const std::atomic<bool> &stop, const OutcomeSink &tell,
             void (*walk)(Recovery &, Outcomes &))
{
    Outcomes outcomes(tell);
    std::optional<TakenJournal> taken = Take(given, outcomes);
    if (!taken)
        return;
    const JournalRecord &record = taken->record;
    const Confirmation confirm(record);
    const Reach reach(record);
    ClearLeftovers(record, reach, confirm);
    std::set<int> claimNamed = RemoveClaims(record, confirm, outcomes);
    Recovery recovery(*taken, confirm, reach, stop);
    recovery.claimNamed = std::move(claimNamed);
    walk(recovery, outcomes);
    if (!stop.load())
        NameLeftovers(record, reach, recovery.moves, outcomes);
    Close(*taken->journal, outcomes, stop);
}

void UndoEntries(Recovery &recovery, Outcomes &outcomes)
{
    // Newest first: a folder goes back before what was renamed inside it,
    // and each entry is looked for once what holds it is back.
    for (auto it = recovery.record.entries.rbegin(); it != recovery.record.entries.rend(); ++it) {
        if (recovery.stop.load())
            break;
        const JournalRecord::Entry &entry = *it;
        recovery.current = &entry;
        if (entry.extracted) {
            RecoveryOutcome outcome = RemoveMade(entry);
            if (outcome.moved)
                recovery.journal.Undone(entry.sequence);
            if (outcome.moved || outcome.failed || outcome.noted)
                outcomes.push_back(std::move(outcome));
            continue;
        }
        if (entry.archive) {
            if (entry.state != State::Done && entry.state != State::Intended)
                continue;
            // Where a folder above the archive was renamed since, it is
            // taken back there; a folder found nowhere leaves it named.
            RecoveryOutcome outcome = PutOriginalBack(recovery.InFolderNow(entry), entry.state == State::Done);
            if (outcome.moved)
                recovery.journal.Undone(entry.sequence);
            if (outcome.moved || outcome.failed || outcome.noted)
                outcomes.push_back(std::move(outcome));
            continue;
        }
        if (entry.state == State::Done && !entry.listed) {
            // Which object the run renamed was never known: nothing may be
            // taken for it.
            outcomes.push_back(
                Failure(entry.donePath, entry.oldPath, platform::Said(platform::MessageId::ReplacedSinceListed)));
            continue;
        }
        if (!recovery.reach.MayHaveMoved(entry))
            continue;
        const std::optional<Recovery::Located> located =
            recovery.Locate(entry, entry.state == State::Done ? entry.donePath : entry.newPath, outcomes);
        if (!located)
            continue;
        const JournalRecord::Entry *here = located->here;
        const LocatedEntry &found = located->found;
        if (found.where == LocatedEntry::Where::New || found.where == LocatedEntry::Where::OwnName) {
            RecoveryOutcome outcome = Move(*here, found.path, here->oldPath, recovery.confirm);
            if (outcome.moved) {
                recovery.journal.Undone(entry.sequence);
                recovery.moves.Renamed(entry, outcome.to);
            }
            if (outcome.moved && entry.trashInfo)
                platform::ReleaseTrashSlot(platform::TrashSlot{found.path, *entry.trashInfo}, entry.oldPath);
            outcomes.push_back(std::move(outcome));
        } else if (found.where == LocatedEntry::Where::Old && entry.trashInfo) {
            // Cut off before it went: the note written for it, if any, goes.
            platform::ReleaseTrashSlot(SlotOf(entry), entry.oldPath);
        } else if (found.where == LocatedEntry::Where::Unknown) {
            // Done and gone from its new name, or cut off with something
            // under its names that cannot be confirmed as its own. An entry
            // cut off before its move, and gone since, was never the run's.
            if (entry.state == State::Done)
                NotFound(*here, here->donePath, outcomes);
            else if (At(here->newPath) || At(here->oldPath))
                NotFound(*here, here->newPath, outcomes);
        }
    }
}

void FinishEntries(Recovery &recovery, Outcomes &outcomes)
{
    // In the run's order: what is inside a folder before the folder. Only
    // entries the run had not come to an end with: a failed one stays failed.
    for (const JournalRecord::Entry &entry : recovery.record.entries) {
        if (recovery.stop.load())
            break;
        recovery.current = &entry;
        if (entry.extracted) {
            RemoveUnfinishedFiles(entry);
            continue;
        }
        if (entry.archive) {
            if (entry.state != State::Intended)
                continue;
            const JournalRecord::Entry &here = recovery.InFolderNow(entry);
            RecoveryOutcome outcome = FinishRepair(here);
            if (outcome.moved)
                recovery.journal.Finished(entry.sequence, here.newPath);
            outcomes.push_back(std::move(outcome));
            continue;
        }
        // An entry whose new name holds what may be a claim of ours is not moved onto it.
        if (entry.state != State::Intended || !recovery.reach.MayHaveMoved(entry)
            || recovery.claimNamed.contains(entry.sequence))
            continue;
        const std::optional<Recovery::Located> located = recovery.Locate(entry, entry.oldPath, outcomes);
        if (!located)
            continue;
        const JournalRecord::Entry *here = located->here;
        const LocatedEntry &found = located->found;
        if (found.where == LocatedEntry::Where::Old || found.where == LocatedEntry::Where::OwnName) {
            if (entry.trashInfo)
                platform::ReleaseTrashSlot(SlotOf(entry), entry.oldPath);
            RecoveryOutcome outcome = entry.trashInfo ? MoveToTrash(entry, found.path, recovery.confirm)
                                                      : Move(*here, found.path, here->newPath, recovery.confirm);
            if (outcome.moved) {
                recovery.journal.Finished(entry.sequence, outcome.to);
                recovery.moves.Renamed(entry, outcome.to);
            }
            outcomes.push_back(std::move(outcome));
        } else if (found.where == LocatedEntry::Where::Unknown && (At(here->newPath) || At(here->oldPath))) {
            NotFound(*here, here->oldPath, outcomes);
        }
    }
}

} // namespace

void UndoRun(const JournalRecord &given, const std::atomic<bool> &stop, const OutcomeSink &tell)
{
    Recover(given, stop, tell, UndoEntries);
}

void FinishRun(const JournalRecord &given, const std::atomic<bool> &stop, const OutcomeSink &tell)
{
    Recover(given, stop, tell, FinishEntries);
}

std::vector<RecoveryOutcome> UndoRun(const JournalRecord &record, const std::atomic<bool> &stop)
{
    std::vector<RecoveryOutcome> outcomes;
    UndoRun(record, stop, [&outcomes](RecoveryOutcome outcome) { outcomes.push_back(std::move(outcome)); });
    return outcomes;
}

std::vector<RecoveryOutcome> FinishRun(const JournalRecord &record, const std::atomic<bool> &stop)
{
    std::vector<RecoveryOutcome> outcomes;
    FinishRun(record, stop, [&outcomes](RecoveryOutcome outcome) { outcomes.push_back(std::move(outcome)); });
    return outcomes;
}

void ForEachRenamedOnDisk(const JournalRecord &record, const RenamedEntrySink &each)
{
    const Confirmation confirm(record);
    // The run took a folder's contents before the folder: an entry whose
    // folder was renamed after it is under the folder's new name. Taken
    // from the last entry back, each folder's place is known before what
    // it holds is looked for.
    std::unordered_map<std::u16string_view, std::u16string> movedFolders;
    const auto placeNow = [&movedFolders](std::u16string_view path) {
        for (std::size_t end = path.size(); end > 1;) {
            while (end > 0 && !platform::IsHostSeparator(path[end - 1]))
                --end;
            if (end <= 1)
                break;
            const auto found = movedFolders.find(path.substr(0, end - 1));
            if (found != movedFolders.end())
                return found->second + std::u16string(path.substr(end - 1));
            --end;
        }
        return std::u16string(path);
    };
    for (auto it = record.entries.rbegin(); it != record.entries.rend(); ++it) {
        const JournalRecord::Entry &entry = *it;
        const std::u16string_view newPath = entry.donePath.empty() ? entry.newPath : entry.donePath;
        bool moved = entry.state == State::Done;
        // Its new name is enough here: a count, not a move.
        std::u16string now = placeNow(newPath);
        if (!moved && entry.state == State::Intended && entry.listed)
            moved = confirm.Names(now, entry);
        if (moved) {
            each(entry, now);
            movedFolders.emplace(entry.oldPath, std::move(now));
        }
    }
}

int RenamedOnDisk(const JournalRecord &record)
{
    int renamed = 0;
    ForEachRenamedOnDisk(record, [&renamed](const JournalRecord::Entry &, std::u16string_view) { ++renamed; });
    return renamed;
}

int RenamedCount(const JournalRecord &record)
{
    return record.Unfinished() ? RenamedOnDisk(record) : record.DoneCount();
}

} // namespace velmora
