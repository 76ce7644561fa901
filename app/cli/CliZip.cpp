/*
 * Repairs the names inside zip archives or extracts the archives, one after another, and tells
 * each outcome as text or as JSON objects. Both ways begin by listing the archive and deciding its
 * entries' names, and a dry run ends there with what would be done. A repair tells its entries
 * only after it has succeeded, while an extraction tells each object through ExtractTeller as it
 * goes. ArchiveReporter writes the lines for both. One archive that fails does not keep the next
 * from being tried, but it makes the exit status a failure.
 */
#include "CliZip.h"

#include "CliRun.h"
#include "JsonText.h"
#include "app/common/ArchiveRun.h"
#include "archive/ArchiveExtract.h"
#include "archive/ArchiveRepair.h"
#include "platform/FileOperations.h"
#include "model/NameTaken.h"
#include "model/Journal.h"
#include "platform/JournalFiles.h"
#include "platform/FileSystemEncoding.h"
#include "platform/Utf16.h"

namespace velmora::cli {

using platform::Message;
using platform::MessageId;
using platform::Said;
using platform::Verbatim;

namespace {

// Kept to this file by the unnamed namespace. CliReporter.h declares a function of the same name
// and parameters in velmora::cli, and with both in sight a plain call would be ambiguous.
std::string Utf8(std::u16string_view text)
{
    return platform::Utf16ToUtf8Lossy(text);
}

// Holds references only, so the output, catalogues and options must outlive it. Entry tells of one
// name inside an archive, Archive of the archive as a whole, and the two follow different rules
// for quiet and for the output stream.
class ArchiveReporter {
public:
    ArchiveReporter(CliOutput &output, const platform::Catalogue &texts, const platform::Catalogue &english,
                    const CliOptions &options)
        : output_(output), texts_(texts), english_(english), options_(options)
    {
    }

    // One entry: renamed (or would be), or left as it is and why.
    void Entry(std::u16string_view archive, std::u16string_view entry, const std::u16string *newName,
               const Message *why, const char *reason)
    {
        // Any degree of quiet drops the entries, in JSON too; only the archive's own outcome can
        // still be told.
        if (options_.quiet > 0)
            return;
        if (options_.json) {
            // The object is put together piece by piece and closed last. Reason, new name and
            // message are each added only when given, with their own leading comma, so the
            // required fields must come first.
            std::string line = "{\"archive\":" + JsonString(archive) + ",\"entry\":" + JsonString(entry);
            const char *done = extract_ ? (options_.dryRun ? "would_extract" : "extracted")
                                        : (options_.dryRun ? "would_rename" : "renamed");
            const char *left = extract_ ? (options_.dryRun ? "would_not_extract" : "not_extracted")
                                        : (options_.dryRun ? "would_skip" : "skipped");
            // `newName` alone decides between the two groups of words: given, the entry was or
            // would be handled; null, it was left.
            line += std::string(",\"status\":\"") + (newName ? done : left) + '"';
            if (reason)
                line += std::string(",\"reason\":\"") + reason + '"';
            if (newName)
                line += std::string(",\"") + (extract_ ? "path" : "new_entry") + "\":" + JsonString(*newName);
            if (why)
                line += Said(*why);
            output_.Line(line + '}');
            return;
        }
        // A renamed entry reads "a.zip › old → new", one left alone "a.zip › old: why". Without
        // `newName` the text form reads `*why`, so a caller must give at least one of the two.
        const std::u16string shown = platform::ForDisplay(archive) + u" \u203A " + platform::ForDisplay(entry);
        if (newName && extract_)
            output_.Line(Utf8(shown) + " \u2192 " + Utf8(platform::ForDisplay(*newName)));
        else
        if (newName)
            output_.Line(Utf8(shown) + " \u2192 " + Utf8(platform::ForDisplay(*newName)));
        else
            output_.Line(Utf8(shown) + ": " + Text(*why));
    }

    // The archive's own outcome: always told when it failed.
    void Archive(std::u16string_view archive, const char *status, const Message &said, bool failed)
    {
        // The JSON object goes out whatever the quiet setting. A failure goes on from here to be
        // told a second time, as a plain line on standard error, so standard output holds nothing
        // but objects.
        if (options_.json) {
            output_.Line("{\"archive\":" + JsonString(archive) + ",\"status\":\"" + status + '"' + Said(said) + '}');
            if (!failed)
                return;
        }
        // Applies to the plain line alone: quiet once keeps it for failures, quiet twice drops it
        // for them as well.
        if (options_.quiet > 1 || (options_.quiet == 1 && !failed))
            return;
        const std::string line = Text(said);
        failed ? output_.ErrorLine(line) : (options_.json ? output_.ErrorLine(line) : output_.Line(line));
    }

    // Entries told are extracted, not renamed.
    void Extracting() { extract_ = true; }

private:
    std::string Text(const Message &message) const { return Utf8(platform::Rendered(message, texts_)); }

    // Returns a piece of an object, beginning with a comma, to be appended to fields already
    // written. Inside this class the name hides platform::Said, which builds messages.
    std::string Said(const Message &message) const
    {
        const std::u16string said = platform::Rendered(message, english_);
        std::string fields = ",\"message\":" + JsonString(said)
                             + ",\"message_id\":" + std::to_string(static_cast<unsigned>(message.id));
        // The localized text is added only when it differs, so with the same catalogue given twice
        // the field does not appear.
        const std::u16string localized = platform::Rendered(message, texts_);
        if (localized != said)
            fields += ",\"message_localized\":" + JsonString(localized);
        return fields;
    }

    CliOutput &output_;
    const platform::Catalogue &texts_;
    const platform::Catalogue &english_;
    const CliOptions &options_;
    // Must be set before the first entry is told, since it picks the status words and the name of
    // the field that holds the new name.
    bool extract_ = false;
};

// Repairs one archive; true when it ended well (repaired, or nothing to do).
// A stop (Ctrl+C, SIGTERM) ends it before anything changes, or once the
// original is being replaced, after it.
bool RepairArchive(const std::u16string &path, const CliOptions &options, ArchiveReporter &reporter,
                   const std::atomic<bool> &interrupted)
{
    // A copy, because the options are shared by all archives and stay const; the change of mode
    // below is for this call only.
    NameDecoding decoding = options.decoding;
    // An archive's names are read as its tools wrote them: detected unless chosen.
    if (decoding.mode == NameDecoding::Mode::Refuse)
        decoding.mode = NameDecoding::Mode::Auto;
    archive::ListedArchive listed = archive::ListArchive(path, decoding, options.onConflict);
    if (!listed.failure.Empty()) {
        reporter.Archive(path, "failed", Said(MessageId::ZipNotRepaired, {Verbatim(path), listed.failure}), true);
        return false;
    }
    archive::RepairChoices choices;
    choices.dropMacMetadata = options.dropMacMetadata;
    // Captures the flag by reference, so a stop requested during the repair is seen the next time
    // the function is asked.
    choices.stopRequested = [&interrupted] { return interrupted.load(); };
    // Counted from the plan before anything is written; the dry run and the final message both use
    // these numbers.
    const RepairCounts counts = CountRepair(listed, choices);
    // Each entry is told once the archive's outcome is known: a repair writes
    // every name or none, so a line saying an entry was renamed must never
    // come before a repair that then fails.
    const auto tellEntries = [&] {
        // `names.entries` runs parallel to `directory.entries`: index i is the same entry in both,
        // so neither may be filtered or sorted on its own.
        for (std::size_t i = 0; i < listed.directory.entries.size(); ++i) {
            const archive::ZipEntry &entry = listed.directory.entries[i];
            const archive::EntryName &named = listed.names.entries[i];
            const std::u16string old = platform::FromFileSystemPath(entry.name);
            // Entries the choices leave out of the repaired archive get no line of their own.
            if (!archive::Kept(entry, choices))
                continue;
            // The first case that fits is told, so an entry with a changed name is told as renamed
            // even if it is also a twin. An entry that fits none of the three already has its
            // right name and is passed over in silence.
            if (named.changes) {
                reporter.Entry(path, old, &named.name, nullptr, nullptr);
            } else if (named.twinOf >= 0) {
                // `twinOf` is an index into the same entries, negative when there is no twin,
                // which is why it is tested before the cast. The message shows the twin's old
                // name.
                const Message why = Said(MessageId::ZipTwinEntry, {Verbatim(platform::ForDisplay(platform::FromFileSystemPath(
                                                                       listed.directory.entries[static_cast<std::size_t>(named.twinOf)].name)))});
                reporter.Entry(path, old, nullptr, &why, "twin");
            } else if (named.source == archive::NameSource::Unread) {
                const Message why = Said(MessageId::ZipNameUnread);
                reporter.Entry(path, old, nullptr, &why, "not_read");
            }
        }
    };
    // Comes before the dry run test, so an archive with nothing to repair is "unchanged" in both
    // modes. The entries are still told, as twins and unread names may be among them.
    if (!archive::NeedsRepair(listed.directory, listed.names, choices)) {
        tellEntries();
        reporter.Archive(path, "unchanged", Said(MessageId::ZipNothingToRepair, {Verbatim(path)}), false);
        return true;
    }
    if (options.dryRun) {
        tellEntries();
        reporter.Archive(path, "would_repair", Said(MessageId::ZipWouldRepair, {Verbatim(path), platform::Count(counts.renamed)}),
                         false);
        return true;
    }
    // The repair is a run of its own in the journal, so that it can be undone.
    const std::optional<std::u16string> journals = platform::JournalFolder();
    if (const RepairOutcome outcome = RepairJournaled(listed, choices, journals, "velmora-cli");
        !outcome.failure.Empty()) {
        // A stop gets its own status word, but counts as a failure all the same: it is told on
        // standard error and leads to kExitFailed.
        const bool stopped = outcome.failure.id == MessageId::ZipStopped;
        reporter.Archive(path, stopped ? "stopped" : "failed",
                         Said(MessageId::ZipNotRepaired, {Verbatim(path), outcome.failure}), true);
        return false;
    }
    PruneJournals(*journals);
    tellEntries();
    reporter.Archive(path, "repaired", RepairedMessage(path, counts), false);
    return true;
}

// Why an object is not extracted, for --json.
const char *ReasonOf(const archive::ExtractedObject &object)
{
    // A refusal made in planning settles the reason at once. Only an object that was planned, and
    // then failed while being made, gets as far as the message ids below. The words are read by
    // programs, so changing one changes the output format.
    switch (object.planned->refusal) {
    case archive::Refusal::MacMetadata: return "mac_metadata";
    case archive::Refusal::Unsafe: return "unsafe";
    case archive::Refusal::BelowLink: return "below_link";
    case archive::Refusal::LinkOut: return "link_out";
    case archive::Refusal::Encrypted: return "encrypted";
    case archive::Refusal::Method: return "method";
    case archive::Refusal::Twin: return "twin";
    case archive::Refusal::Unread: return "not_read";
    case archive::Refusal::None: break;
    }
    if (object.why.id == MessageId::ZipLinkOut)
        return "link_out";
    if (object.why.id == MessageId::ZipCrcMismatch)
        return "crc";
    if (object.why.id == MessageId::FileAlreadyExists || object.why.id == MessageId::DirectoryAlreadyExists)
        return "exists";
    // Any other message ends up here; the entry's "message" field then holds the particulars.
    return "failed";
}

// Tells each object as the extraction makes it or not: files, links and the
// archive's own folders made; whatever is not made, and why (the Finder's
// extras left out only counted).
class ExtractTeller final : public archive::ExtractListener {
public:
    ExtractTeller(ArchiveReporter &reporter, const archive::ListedArchive &archive)
        : reporter_(reporter), archive_(archive)
    {
    }

    // Called for each object the extraction tells of. It relies on `planned` being set and on its
    // entry index belonging to the archive given to the constructor.
    void Told(const archive::ExtractedObject &object) override
    {
        if (object.planned->refusal == archive::Refusal::MacMetadata) {
            ++dropped;
            return;
        }
        // A negative index marks an object without an entry in the archive. It is shown by its
        // planned path with a slash, so "photos" becomes "photos/".
        const std::u16string entry = object.planned->entry >= 0
                                         ? platform::FromFileSystemPath(
                                               archive_.directory.entries[static_cast<std::size_t>(object.planned->entry)].name)
                                         : object.planned->path + u'/';
        if (object.made) {
            // A folder made only because something lies below it has no entry and gets no line. If
            // making it fails, it is told below like anything else.
            if (object.planned->kind != archive::PlannedObject::Kind::Folder || object.planned->entry >= 0)
                reporter_.Entry(archive_.path, entry, &object.path, nullptr, nullptr);
            return;
        }
        reporter_.Entry(archive_.path, entry, nullptr, &object.why, ReasonOf(object));
    }

    // Read by ExtractOne after the extraction has returned, for the closing message.
    std::int64_t dropped = 0;

private:
    ArchiveReporter &reporter_;
    const archive::ListedArchive &archive_;
};

// Extracts one archive; true when every entry was extracted (the Finder's
// extras left out as asked aside).
bool ExtractOne(const std::u16string &path, const CliOptions &options, ArchiveReporter &reporter,
                const std::atomic<bool> &interrupted)
{
    NameDecoding decoding = options.decoding;
    if (decoding.mode == NameDecoding::Mode::Refuse)
        decoding.mode = NameDecoding::Mode::Auto;
    archive::ListedArchive listed = archive::ListArchive(path, decoding, TwinChoice::KeepBoth);
    // Twins inside the archive follow --on-conflict as on the disk.
    if (listed.failure.Empty())
        listed.names = archive::NameEntries(listed.directory, decoding, options.onConflict);
    // Returns false so that a caller can tell the failure and leave in one statement.
    const auto failed = [&](const Message &why) {
        reporter.Archive(path, "failed", Said(MessageId::ZipNotExtracted, {Verbatim(path), why}), true);
        return false;
    };
    if (!listed.failure.Empty())
        return failed(listed.failure);
    archive::ExtractChoices choices;
    choices.dropMacMetadata = options.dropMacMetadata;
#ifdef _WIN32
    choices.windowsNames = true;
#endif
    if (options.dryRun) {
        // The target as a run would take it now, and each object under it.
        std::u16string target = options.extractTo.empty() ? archive::DefaultTarget(path) : options.extractTo;
        // Only the default target is moved aside to a numbered name when something is already
        // there; a folder the user named is shown as given. If no free name is found, the default
        // itself is shown.
        if (options.extractTo.empty() && platform::IdentityOf(target))
            target = FirstNumberedName(target, true, [](const std::u16string &candidate) {
                         return !platform::IdentityOf(candidate);
                     }).value_or(target);
        std::int64_t count = 0;
        std::int64_t left = 0;
        for (const archive::PlannedObject &object : archive::PlanExtraction(listed.directory, listed.names, choices)) {
            // Folders without an entry and the Finder's extras are neither told nor counted here,
            // so they do not add to `left` either.
            if (object.entry < 0 || object.refusal == archive::Refusal::MacMetadata)
                continue;
            const std::u16string entry =
                platform::FromFileSystemPath(listed.directory.entries[static_cast<std::size_t>(object.entry)].name);
            if (object.refusal == archive::Refusal::None) {
                std::u16string shown = target;
                // The slash put in front joins target and path: target "out" and path "a/b" give
                // out, a and b, each parted by the host's separator.
                for (const char16_t c : u"/" + object.path)
                    shown += c == u'/' ? platform::kHostSeparator : c;
                reporter.Entry(path, entry, &shown, nullptr, nullptr);
                // Folders are told but not counted: two files and one folder give a count of 2.
                count += object.kind == archive::PlannedObject::Kind::Folder ? 0 : 1;
            } else {
                ++left;
                // Made up only so that ReasonOf can be used here too. The refusal is not None in
                // this branch, so the answer comes from the plan and the empty message is not
                // looked at.
                archive::ExtractedObject told{&object, {}, false, {}};
                const Message why = archive::WhyNotExtracted(listed.directory, listed.names, object);
                reporter.Entry(path, entry, nullptr, &why, ReasonOf(told));
            }
        }
        // The sentence about entries left out is added only when there are some. They do not make
        // a dry run fail: it returns true whatever `left` is.
        Message said = Said(MessageId::ZipWouldExtract, {Verbatim(path), Verbatim(target), platform::Count(count)});
        if (left > 0)
            said = platform::FollowedBy(std::move(said), Said(MessageId::ZipSomeNotExtracted, {platform::Count(left)}));
        reporter.Archive(path, "would_extract", said, false);
        return true;
    }
    const std::optional<std::u16string> journals = platform::JournalFolder();
    // Without a folder for the journal the extraction does not begin. A dry run has returned by
    // now and needs none.
    if (!journals)
        return failed(Said(MessageId::JournalUnwritable));
    archive::ExtractRequest request;
    request.target = options.extractTo;
    request.choices = choices;
    request.twins = options.onConflict;
    request.journalFolder = *journals;
    request.by = "velmora-cli";
    // Keeps references to `reporter` and `listed`, so both must stay in place while ExtractArchive
    // calls back into it.
    ExtractTeller teller(reporter, listed);
    const archive::ExtractOutcome outcome = archive::ExtractArchive(listed, request, teller, interrupted);
    if (!outcome.failure.Empty())
        return failed(outcome.failure);
    const Message said = ExtractedMessage(path, outcome, teller.dropped);
    // One object not made, or a stop, is enough for "partly_extracted". That is told as a failure
    // and gives kExitFailed, though what was made is still reported as made.
    const bool whole = outcome.notMade == 0 && !outcome.stopped;
    reporter.Archive(path, whole ? "extracted" : "partly_extracted", said, !whole);
    return whole;
}

} // namespace

int ExtractArchives(const CliOptions &options, CliOutput &output, const platform::Catalogue &texts,
                    const platform::Catalogue &english, const std::atomic<bool> &interrupted)
{
    ArchiveReporter reporter(output, texts, english, options);
    // Comes before the loop, so that even the first entry is told in the words of an extraction.
    reporter.Extracting();
    bool allWell = true;
    for (const std::u16string &path : options.paths) {
        // After a stop, each archive not reached is named: nothing of it was made.
        if (interrupted.load()) {
            reporter.Archive(path, "stopped", Said(MessageId::ZipNotExtracted, {Verbatim(path), Said(MessageId::ZipStopped)}),
                             true);
            allWell = false;
            continue;
        }
        // The call stands to the left of && so that it is made even when `allWell` is already
        // false. The other way round, the first failure would keep every later archive from being
        // extracted.
        allWell = ExtractOne(path, options, reporter, interrupted) && allWell;
    }
    return allWell ? kExitDone : kExitFailed;
}

int RepairArchives(const CliOptions &options, CliOutput &output, const platform::Catalogue &texts,
                   const platform::Catalogue &english, const std::atomic<bool> &interrupted)
{
    ArchiveReporter reporter(output, texts, english, options);
    bool allWell = true;
    for (const std::u16string &path : options.paths) {
        // The flag is looked at before each archive. The loop goes on after a stop rather than
        // breaking off, so that each remaining archive gets its "stopped" line.
        if (interrupted.load()) {
            reporter.Archive(path, "stopped", Said(MessageId::ZipNotRepaired, {Verbatim(path), Said(MessageId::ZipStopped)}),
                             true);
            allWell = false;
            continue;
        }
        allWell = RepairArchive(path, options, reporter, interrupted) && allWell;
    }
    return allWell ? kExitDone : kExitFailed;
}

} // namespace velmora::cli
