#include "CliZip.h"

#include "CliRun.h"
#include "JsonText.h"
#include "app/common/ArchiveRun.h"
#include "archive/ArchiveRepair.h"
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

std::string Utf8(std::u16string_view text)
{
    return platform::Utf16ToUtf8Lossy(text);
}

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
        if (options_.quiet > 0)
            return;
        if (options_.json) {
            std::string line = "{\"archive\":" + JsonString(archive) + ",\"entry\":" + JsonString(entry);
            line += std::string(",\"status\":\"") + (newName ? (options_.dryRun ? "would_rename" : "renamed")
                                                             : (options_.dryRun ? "would_skip" : "skipped")) + '"';
            if (reason)
                line += std::string(",\"reason\":\"") + reason + '"';
            if (newName)
                line += ",\"new_entry\":" + JsonString(*newName);
            if (why)
                line += Said(*why);
            output_.Line(line + '}');
            return;
        }
        const std::u16string shown = platform::ForDisplay(archive) + u" \u203A " + platform::ForDisplay(entry);
        if (newName)
            output_.Line(Utf8(shown) + " \u2192 " + Utf8(platform::ForDisplay(*newName)));
        else
            output_.Line(Utf8(shown) + ": " + Text(*why));
    }

    // The archive's own outcome: always told when it failed.
    void Archive(std::u16string_view archive, const char *status, const Message &said, bool failed)
    {
        if (options_.json) {
            output_.Line("{\"archive\":" + JsonString(archive) + ",\"status\":\"" + status + '"' + Said(said) + '}');
            if (!failed)
                return;
        }
        if (options_.quiet > 1 || (options_.quiet == 1 && !failed))
            return;
        const std::string line = Text(said);
        failed ? output_.ErrorLine(line) : (options_.json ? output_.ErrorLine(line) : output_.Line(line));
    }

private:
    std::string Text(const Message &message) const { return Utf8(platform::Rendered(message, texts_)); }

    std::string Said(const Message &message) const
    {
        const std::u16string said = platform::Rendered(message, english_);
        std::string fields = ",\"message\":" + JsonString(said)
                             + ",\"message_id\":" + std::to_string(static_cast<unsigned>(message.id));
        const std::u16string localized = platform::Rendered(message, texts_);
        if (localized != said)
            fields += ",\"message_localized\":" + JsonString(localized);
        return fields;
    }

    CliOutput &output_;
    const platform::Catalogue &texts_;
    const platform::Catalogue &english_;
    const CliOptions &options_;
};

// Repairs one archive; true when it ended well (repaired, or nothing to do).
bool RepairArchive(const std::u16string &path, const CliOptions &options, ArchiveReporter &reporter)
{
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
    const RepairCounts counts = CountRepair(listed, choices);
    for (std::size_t i = 0; i < listed.directory.entries.size(); ++i) {
        const archive::ZipEntry &entry = listed.directory.entries[i];
        const archive::EntryName &named = listed.names.entries[i];
        const std::u16string old = platform::FromFileSystemPath(entry.name);
        if (!archive::Kept(entry, choices))
            continue;
        if (named.changes) {
            reporter.Entry(path, old, &named.name, nullptr, nullptr);
        } else if (named.twinOf >= 0) {
            const Message why = Said(MessageId::ZipTwinEntry, {Verbatim(platform::ForDisplay(platform::FromFileSystemPath(
                                                                   listed.directory.entries[static_cast<std::size_t>(named.twinOf)].name)))});
            reporter.Entry(path, old, nullptr, &why, "twin");
        } else if (named.source == archive::NameSource::Unread) {
            const Message why = Said(MessageId::ZipNameUnread);
            reporter.Entry(path, old, nullptr, &why, "not_read");
        }
    }
    if (!archive::NeedsRepair(listed.directory, listed.names, choices)) {
        reporter.Archive(path, "unchanged", Said(MessageId::ZipNothingToRepair, {Verbatim(path)}), false);
        return true;
    }
    if (options.dryRun) {
        reporter.Archive(path, "would_repair", Said(MessageId::ZipWouldRepair, {Verbatim(path), platform::Count(counts.renamed)}),
                         false);
        return true;
    }
    // The repair is a run of its own in the journal, so that it can be undone.
    const std::optional<std::u16string> journals = platform::JournalFolder();
    if (const RepairOutcome outcome = RepairJournaled(listed, choices, journals, "velmora-cli");
        !outcome.failure.Empty()) {
        reporter.Archive(path, "failed", Said(MessageId::ZipNotRepaired, {Verbatim(path), outcome.failure}), true);
        return false;
    }
    PruneJournals(*journals);
    reporter.Archive(path, "repaired", RepairedMessage(path, counts), false);
    return true;
}

} // namespace

int RepairArchives(const CliOptions &options, CliOutput &output, const platform::Catalogue &texts,
                   const platform::Catalogue &english)
{
    ArchiveReporter reporter(output, texts, english, options);
    bool allWell = true;
    for (const std::u16string &path : options.paths)
        allWell = RepairArchive(path, options, reporter) && allWell;
    return allWell ? kExitDone : kExitFailed;
}

} // namespace velmora::cli
