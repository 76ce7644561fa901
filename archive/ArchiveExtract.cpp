/*
 * Extracts a listed archive into a folder and keeps a journal of what it makes. A run plans the
 * objects, opens the target, writes the whole plan to the journal, and only then makes the objects
 * one by one in plan order. The result of each goes to the journal and to the listener, except
 * that an object refused by the plan goes to the listener alone. Folders that had to take another
 * name are remembered, so that what belongs in them follows. One object's failure does not end the
 * run; a target or journal that cannot be had does, before any entry is extracted.
 */
#include "ArchiveExtract.h"

#include "model/Journal.h"
#include "model/NameTaken.h"
#include "normalize/Velmorize.h"
#include "platform/ExtractFiles.h"
#include "platform/FileOperations.h"
#include "platform/FileSystemEncoding.h"
#include "platform/JournalFiles.h"
#include "platform/PathRules.h"

#include <memory>
#include <unordered_map>

namespace velmora::archive {

using platform::MadeObject;
using platform::Message;
using platform::MessageId;

Message WhyNotExtracted(const ZipDirectory &directory, const ArchiveNames &names, const PlannedObject &object);

namespace {

// Link targets longer than this are no link any system makes.
constexpr std::uint64_t kLongestLink = 4096;

Message ShownName(const ZipEntry &entry)
{
    return platform::Verbatim(platform::ForDisplay(platform::FromFileSystemPath(entry.name)));
}

// "a/b/c" gives "a/b", and "c" gives nothing, which stands for the target itself. The result is a
// view into the argument and must not outlive it.
std::u16string_view Parent(std::u16string_view path) noexcept
{
    const std::size_t slash = path.rfind(u'/');
    return slash == std::u16string_view::npos ? std::u16string_view{} : path.substr(0, slash);
}

std::u16string_view LastName(std::u16string_view path) noexcept
{
    const std::size_t slash = path.rfind(u'/');
    return slash == std::u16string_view::npos ? path : path.substr(slash + 1);
}

// No slash is put before a name in the target itself, so the path stays relative.
std::u16string Joined(std::u16string_view folder, std::u16string_view name)
{
    return folder.empty() ? std::u16string(name) : std::u16string(folder) + u'/' + std::u16string(name);
}

// Writes an entry's bytes into the file being extracted.
class FileSink final : public ByteSink {
public:
    explicit FileSink(platform::ExtractedFile &file) : file_(file) {}
    bool Write(std::string_view bytes) override { return file_.Write(bytes); }

private:
    platform::ExtractedFile &file_;
};

// Gathers a link's target in memory. The limit is tested on the bytes that arrive, whatever size
// the entry states; the piece that crosses it is still appended before Write returns false.
class TextSink final : public ByteSink {
public:
    bool Write(std::string_view bytes) override
    {
        text += bytes;
        return text.size() <= kLongestLink;
    }
    std::string text;
};

// The state of one run, made for a single call of Run. It keeps references to the archive, the
// request and the listener, which must outlive it.
class Extraction {
public:
    Extraction(ListedArchive &archive, const ExtractRequest &request, ExtractListener &listener)
        : archive_(archive), request_(request), listener_(listener)
    {
    }

    ExtractOutcome Run(const std::atomic<bool> &stop)
    {
        plan_ = PlanExtraction(archive_.directory, archive_.names, request_.choices);
        if (!OpenTarget() || !BeginJournal())
            return outcome_;
        for (std::size_t i = 0; i < plan_.size(); ++i) {
            // Looked at between objects, so the one under way is completed or fails as usual, and
            // the journal can tell a stopped run from a finished one.
            if (stop.load()) {
                outcome_.stopped = true;
                break;
            }
            Make(plan_[i], sequence_[i]);
        }
        // The journal is ended and let go before the journal folder is pruned.
        journal_->End(outcome_.stopped);
        journal_.reset();
        PruneJournals(request_.journalFolder);
        return outcome_;
    }

private:
    // The target: the folder asked for, made when missing, or a new one
    // beside the archive, numbered when its name is taken.
    bool OpenTarget()
    {
        std::u16string wanted = request_.target.empty() ? DefaultTarget(archive_.path) : request_.target;
        // Only a folder the caller asked for may be used as it stands. The default target is to be
        // a new one, so a folder that already has its name leads to a numbered name below.
        const bool exists = !request_.target.empty() && platform::IdentityOf(wanted).has_value();
        target_ = std::make_unique<platform::ExtractTarget>(wanted, !exists);
        rootMade_ = !exists;
        if (target_->Opened().outcome == MadeObject::Outcome::Taken) {
            // Each candidate is tried by making it, which leaves no gap between finding a name
            // free and taking it. The search also ends on a failure other than a taken name;
            // `target_` then holds that attempt, and the test after this block reports it.
            const std::optional<std::u16string> numbered =
                FirstNumberedName(wanted, true, [this](const std::u16string &candidate) {
                    target_ = std::make_unique<platform::ExtractTarget>(candidate, true);
                    return target_->Opened().outcome != MadeObject::Outcome::Taken;
                });
            if (!numbered) {
                outcome_.failure = platform::Said(MessageId::NoFreeName);
                return false;
            }
            wanted = *numbered;
        }
        if (target_->Opened().outcome != MadeObject::Outcome::Made) {
            outcome_.failure = target_->Opened().failure;
            return false;
        }
        outcome_.target = wanted;
        return true;
    }

    // The plan: the target when the run makes it, then each object to make.
    bool BeginJournal()
    {
        // Numbers go only to objects that will be tried, after 0 for a target this run makes. With
        // such a target and three objects, the second refused, the sequence is 1, -1, 2 and there
        // are 3 intents.
        sequence_.assign(plan_.size(), -1);
        int intents = rootMade_ ? 1 : 0;
        for (std::size_t i = 0; i < plan_.size(); ++i) {
            if (plan_[i].refusal == Refusal::None)
                sequence_[i] = intents++;
        }
        Message why;
        journal_ = RunJournal::Begin(request_.journalFolder, intents, request_.by, &why);
        const std::u16string root = target_->PathOf({});
        if (journal_) {
            std::string lines;
            if (rootMade_) {
                journal_->AppendIntent(lines, 0, archive_.path, outcome_.target, std::nullopt);
                journal_->AppendExtractNote(lines, 0, RunJournal::MadeKind::Folder, 0);
            }
            for (std::size_t i = 0; i < plan_.size(); ++i) {
                if (sequence_[i] < 0)
                    continue;
                const PlannedObject &object = plan_[i];
                const RunJournal::MadeKind kind = object.kind == PlannedObject::Kind::Folder ? RunJournal::MadeKind::Folder
                                                  : object.kind == PlannedObject::Kind::Link ? RunJournal::MadeKind::Link
                                                                                             : RunJournal::MadeKind::File;
                // An object without an entry in the archive has an index below 0 and is noted with
                // size 0.
                const std::uint64_t size =
                    object.entry >= 0 ? archive_.directory.entries[static_cast<std::size_t>(object.entry)].uncompressedSize : 0;
                journal_->AppendIntent(lines, sequence_[i], archive_.path, target_->PathOf(object.path), std::nullopt);
                journal_->AppendExtractNote(lines, sequence_[i], kind, size);
                // Handed over in pieces of a little more than 1 MiB, so that the plan of a large
                // archive does not gather in memory as one text.
                if (lines.size() > (1U << 20)) {
                    journal_->AppendPlan(lines);
                    lines.clear();
                }
            }
            // The commit states how many intents the plan holds. If it fails, the journal is
            // dropped and the run ends below as if none could be begun, since nothing may be
            // extracted without a plan on record.
            if (!journal_->AppendPlan(lines) || !journal_->CommitPlan(intents))
                journal_.reset();
        }
        if (!journal_) {
            // Undoes the one thing made so far. A folder that was there before the run is left
            // alone.
            if (rootMade_) {
                target_.reset();
                platform::RemoveEmptyFolder(outcome_.target);
            }
            outcome_.failure = why.Empty() ? platform::Said(MessageId::JournalUnwritable)
                                           : platform::FollowedBy(platform::Said(MessageId::JournalUnwritable), why);
            return false;
        }
        // The target was made before there was a journal to tell it, so its intent 0 is fulfilled
        // here, ahead of the objects inside it.
        if (rootMade_)
            Recorded(0, outcome_.target, target_->Opened(), true);
        return true;
    }

    // The object made is recorded; at once where nothing else would tell it
    // is ours, should the program die next.
    void Recorded(int sequence, std::u16string_view path, const MadeObject &made, bool atOnce)
    {
        // The identity and fingerprint are those of the object as made, and the path is the one it
        // really took, which may differ from the planned one.
        std::string line;
        journal_->AppendMade(line, sequence, path, made.identity, made.fingerprint);
        journal_->Record(line);
        if (atOnce)
            journal_->WriteOut();
    }

    // Tells the listener of every outcome but counts fewer: folders made are not counted, nor is
    // Mac metadata left out. One folder, two files, one metadata entry and one encrypted entry
    // give 2 made and 1 not made.
    void Tell(const PlannedObject &object, std::u16string path, bool made, Message why = {})
    {
        if (made && object.kind != PlannedObject::Kind::Folder)
            ++outcome_.made;
        else if (!made && object.refusal != Refusal::MacMetadata)
            ++outcome_.notMade;
        listener_.Told(ExtractedObject{&object, std::move(path), made, std::move(why)});
    }

    // Needs a sequence from the plan. Refused objects have -1 and return from Make before they
    // could come here.
    void Failed(int sequence)
    {
        std::string line;
        RunJournal::AppendFailed(line, sequence);
        journal_->Record(line);
    }

    Message Refused(const PlannedObject &object) const { return WhyNotExtracted(archive_.directory, archive_.names, object); }

    // Gives the object `name` in its folder through `place`, or a numbered
    // name beside what has it when both are kept. The name it took, or
    // nothing (then `made` says why).
    template <typename Place>
    std::optional<std::u16string> Placed(const std::u16string &relative, bool folder, MadeObject &made, Place place)
    {
        // `place` both tries the name and takes it, and may be called several times. `made` holds
        // the result of the last try, so on success it describes the object under the name
        // returned.
        made = place(relative);
        if (made.outcome == MadeObject::Outcome::Made)
            return relative;
        if (made.outcome == MadeObject::Outcome::Taken && request_.twins == TwinChoice::KeepBoth) {
            // Ends at the first candidate that is not taken, be it made or failed for another
            // reason. That is why the outcome is tested again before the name is returned.
            const std::optional<std::u16string> numbered =
                FirstNumberedName(relative, folder, [&](const std::u16string &candidate) {
                    made = place(candidate);
                    return made.outcome != MadeObject::Outcome::Taken;
                });
            if (numbered && made.outcome == MadeObject::Outcome::Made)
                return numbered;
            if (!numbered)
                made.failure = platform::Said(MessageId::NoFreeName);
        }
        if (made.outcome == MadeObject::Outcome::Taken)
            made.failure = platform::Said(folder ? MessageId::DirectoryAlreadyExists : MessageId::FileAlreadyExists);
        return std::nullopt;
    }

    // Relies on the plan listing a folder before what is in it: the parent is looked up among the
    // folders already made.
    void Make(const PlannedObject &object, int sequence)
    {
        const std::u16string planned = target_->PathOf(object.path);
        if (object.refusal != Refusal::None) {
            Tell(object, planned, false, Refused(object));
            return;
        }
        const std::u16string plannedFolder(Parent(object.path));
        // The end of the map stands for two cases, the target itself and a folder that was not
        // made; the empty parent tells them apart.
        const auto folder = plannedFolder.empty() ? folders_.end() : folders_.find(plannedFolder);
        // A folder that failed or was refused is not in the map, so its contents fail here, and so
        // do the folders below it with theirs in turn.
        if (!plannedFolder.empty() && folder == folders_.end()) {
            Failed(sequence);
            Tell(object, planned, false,
                 platform::Said(MessageId::ZipFolderNotMade, {platform::Verbatim(platform::ForDisplay(target_->PathOf(plannedFolder)))}));
            return;
        }
        // If the planned "docs" had to take a numbered name, "docs/a.txt" is made inside the
        // folder with that number and not in the "docs" that was there before.
        const std::u16string actualFolder = folder == folders_.end() ? std::u16string() : folder->second;
        const std::u16string relative = Joined(actualFolder, LastName(object.path));
        MadeObject made;
        std::optional<std::u16string> at;
        switch (object.kind) {
        case PlannedObject::Kind::Folder:
            at = Placed(relative, true, made, [this](const std::u16string &path) { return target_->MakeFolder(path); });
            // The key is the planned path and the value the one made; contents look themselves up
            // by the planned path.
            if (at)
                folders_.emplace(object.path, *at);
            break;
        case PlannedObject::Kind::Link: at = MakeLink(object, relative, made); break;
        case PlannedObject::Kind::File: at = MakeFile(object, sequence, actualFolder, relative, made); break;
        }
        if (!at) {
            Failed(sequence);
            Tell(object, planned, false, made.failure);
            return;
        }
        const std::u16string path = target_->PathOf(*at);
        // Folders and links are written out at once. A file need not be, as MakeFile has already
        // claimed it in the journal by its identity.
        Recorded(sequence, path, made, object.kind != PlannedObject::Kind::File);
        Tell(object, path, true);
    }

    std::optional<std::u16string> MakeLink(const PlannedObject &object, const std::u16string &relative, MadeObject &made)
    {
        const ZipEntry &entry = archive_.directory.entries[static_cast<std::size_t>(object.entry)];
        TextSink target;
        // Refused by its stated size before any byte is uncompressed: 4096 passes, 4097 does not.
        // The sink holds the actual bytes to the same limit.
        if (entry.uncompressedSize > kLongestLink) {
            made.failure = platform::Said(MessageId::ZipLinkOut);
            return std::nullopt;
        }
        if (const EntryCheck check = UncompressEntry(*archive_.source, entry, &target); !check.ok) {
            made.failure = check.failure.Empty() ? platform::Said(MessageId::ZipEntryDamaged, {ShownName(entry)}) : check.failure;
            return std::nullopt;
        }
        // Judged from the folder the link will really be in, and before anything is made on disk.
        if (!LinkStaysInside(relative, target.text)) {
            made.failure = platform::Said(MessageId::ZipLinkOut);
            return std::nullopt;
        }
        return Placed(relative, false, made,
                      [&](const std::u16string &path) { return target_->MakeLink(path, target.text); });
    }

    // The file is made, claimed, filled and closed before it gets its final name, so a
    // half-written file does not appear under the name the user expects.
    std::optional<std::u16string> MakeFile(const PlannedObject &object, int sequence, const std::u16string &folder,
                                           const std::u16string &relative, MadeObject &made)
    {
        const ZipEntry &entry = archive_.directory.entries[static_cast<std::size_t>(object.entry)];
        std::unique_ptr<platform::ExtractedFile> file = target_->NewFile(folder, made.failure);
        if (!file)
            return std::nullopt;
        // Claimed at once: a program killed from here on leaves the journal
        // naming the file of ours, whole or not.
        journal_->Claimed(sequence, file->Path(), file->Identity());
        FileSink sink(*file);
        const EntryCheck check = UncompressEntry(*archive_.source, entry, &sink);
        if (!check.ok) {
            // An uncompressing that failed without a message of its own takes the file's, which
            // covers a write that did not succeed.
            made.failure = !check.failure.Empty() ? check.failure : file->Failure();
            return std::nullopt;  // the file of ours goes with it
        }
        // Mode and time are set while the file is still unnamed, and a failure here keeps it from
        // being placed.
        if (!file->Close(ExtractedMode(entry), ModifiedTime(entry))) {
            made.failure = file->Failure();
            return std::nullopt;
        }
        // Only the last name is passed on, since the file was already made for its folder. With a
        // taken name the same finished file is offered under the next one, without uncompressing
        // again.
        return Placed(relative, false, made, [&](const std::u16string &path) { return file->Place(LastName(path)); });
    }

    ListedArchive &archive_;
    const ExtractRequest &request_;
    ExtractListener &listener_;
    ExtractOutcome outcome_;
    std::vector<PlannedObject> plan_;
    std::vector<int> sequence_;  // each planned object's in the journal; -1 when refused
    std::unique_ptr<platform::ExtractTarget> target_;
    bool rootMade_ = false;
    std::unique_ptr<RunJournal> journal_;
    std::unordered_map<std::u16string, std::u16string> folders_;  // planned → made, relative
};

} // namespace

Message WhyNotExtracted(const ZipDirectory &directory, const ArchiveNames &names, const PlannedObject &object)
{
    // Null for an object that has no entry; the cases below that need one then fall back to method
    // 0 or an empty name.
    const ZipEntry *entry = object.entry >= 0 ? &directory.entries[static_cast<std::size_t>(object.entry)] : nullptr;
    switch (object.refusal) {
    case Refusal::MacMetadata: return platform::Said(MessageId::ZipMacLeftOut);
    case Refusal::Unsafe: return platform::Said(MessageId::ZipUnsafeName);
    case Refusal::BelowLink: return platform::Said(MessageId::ZipBelowLink);
    case Refusal::LinkOut: return platform::Said(MessageId::ZipLinkOut);
    case Refusal::Encrypted: return platform::Said(MessageId::ZipEncryptedNotExtracted);
    case Refusal::Method:
        return platform::Said(MessageId::ZipMethodNotExtracted,
                              {platform::Verbatim(platform::Digits(entry ? entry->ActualMethod() : 0))});
    case Refusal::Twin: {
        // Names the other entry this one collides with. Below 0 there is none to name, but the
        // message still gets its one argument.
        const std::int64_t twin = entry ? names.entries[static_cast<std::size_t>(object.entry)].twinOf : -1;
        return platform::Said(MessageId::ZipTwinNotExtracted,
                              {twin >= 0 ? ShownName(directory.entries[static_cast<std::size_t>(twin)])
                                         : platform::Verbatim(u"")});
    }
    case Refusal::Unread: return platform::Said(MessageId::ZipUnreadNotExtracted);
    // Not refused, so there is nothing to explain and the message returned is empty.
    case Refusal::None: break;
    }
    return {};
}

// Cuts the name at its last dot and keeps the folder with its separator: "in/a.b.zip" gives
// "in/a.b". A dot at the very start does not count, so ".zip" stays whole.
std::u16string DefaultTarget(std::u16string_view archivePath)
{
    const std::u16string_view name = platform::HostPathRules().NamePart(archivePath);
    const std::u16string_view folder = archivePath.substr(0, archivePath.size() - name.size());
    std::u16string_view stem = name;
    if (const std::size_t dot = stem.rfind(u'.'); dot != std::u16string_view::npos && dot > 0)
        stem = stem.substr(0, dot);
    // The folder is ours to name: in NFC, as every name the extraction makes
    // (a Mac's "Café.zip" is decomposed, and so was the folder made for it).
    if (platform::HasEscapedBytes(stem))
        return std::u16string(folder) + std::u16string(stem);
    // Reached only by a stem without escaped bytes; one that has them keeps its spelling, as it is
    // not plain text to normalize.
    return std::u16string(folder) + NormalizeFileName(stem);
}

ExtractOutcome ExtractArchive(ListedArchive &archive, const ExtractRequest &request, ExtractListener &listener,
                              const std::atomic<bool> &stop)
{
    // Tested before the run begins, so a listing that failed leaves no folder and no journal
    // behind. The run reads through `archive.source` without testing it again.
    if (!archive.failure.Empty() || !archive.source) {
        ExtractOutcome outcome;
        outcome.failure = archive.failure.Empty() ? platform::Said(MessageId::ReplacedSinceListed) : archive.failure;
        return outcome;
    }
    Extraction extraction(archive, request, listener);
    return extraction.Run(stop);
}

} // namespace velmora::archive
