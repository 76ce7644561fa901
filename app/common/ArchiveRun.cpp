#include "ArchiveRun.h"

#include "model/Journal.h"
#include "platform/FileOperations.h"

namespace velmora {

using platform::Message;
using platform::MessageId;

RepairOutcome RepairJournaled(archive::ListedArchive &archive, const archive::RepairChoices &choices,
                              const std::optional<std::u16string> &journalFolder, std::string_view by)
{
    // Begun before the repair: a repair that cannot have a journal changes nothing.
    std::unique_ptr<RunJournal> journal = journalFolder ? RunJournal::Begin(*journalFolder, 1, by) : nullptr;
    bool planned = false;
    std::u16string keptPath;
    std::u16string repairedPath;
    const auto plan = [&](const archive::KeptOriginal &kept) {
        if (!journal)
            return false;
        planned = true;
        keptPath = kept.path;
        repairedPath = kept.repairedPath;
        // The original's name of ours, told before it exists: an undo or a
        // finish takes for ours only what names the archive's own object
        // there (or the copy claimed below), never a file another made.
        journal->Intend(0, kept.path, archive.path, kept.identity);
        std::string note;
        journal->AppendArchiveNote(note, 0, kept.originalDigest, kept.repairedDigest);
        // The repair beside the archive is ours: a finish gives it the
        // archive's name, an undo removes it.
        return journal->AppendPlan(note) && journal->CommitPlan(1)
               && journal->Claimed(0, kept.repairedPath, kept.repairedIdentity);
    };
    // A copy kept where the file system makes no second names, and a name
    // a move claims for it, are recorded as soon as they exist.
    const platform::ClaimListener claims(
        [&](std::u16string_view path, const platform::ObjectIdentity &made, std::optional<std::int64_t> mark) {
            return !journal || !planned || journal->Claimed(0, path, made, mark);
        });
    RepairOutcome outcome;
    outcome.failure = archive::RepairInPlace(archive, choices, plan);
    if (!outcome.failure.Empty()) {
        // Nothing planned, nothing done: the journal goes with the run. A
        // plan once written stays for the undo of what it began, unless the
        // repair took all of it back itself (a full disk, say): with neither
        // the original's name of ours nor the repair left, there is nothing
        // for an undo or a finish to do, and an open run would be offered
        // for ever.
        if (journal && (!planned || (!platform::IdentityOf(keptPath) && !platform::IdentityOf(repairedPath))))
            journal->End(false);
        return outcome;
    }
    journal->Done(0);
    journal->End(false);
    outcome.journal = journal->Path();
    return outcome;
}

RepairCounts CountRepair(const archive::ListedArchive &archive, const archive::RepairChoices &choices) noexcept
{
    RepairCounts counts;
    for (std::size_t i = 0; i < archive.directory.entries.size() && i < archive.names.entries.size(); ++i) {
        if (!archive::Kept(archive.directory.entries[i], choices))
            ++counts.dropped;
        else if (archive.names.entries[i].changes)
            ++counts.renamed;
    }
    return counts;
}

Message RepairedMessage(std::u16string_view path, const RepairCounts &counts)
{
    Message said = platform::Said(MessageId::ZipRepaired, {platform::Verbatim(std::u16string(path)), platform::Count(counts.renamed)});
    if (counts.dropped > 0)
        said = platform::Said(MessageId::NextSentence,
                              {std::move(said), platform::Said(MessageId::ZipMacDropped, {platform::Count(counts.dropped)})});
    return said;
}

Message ExtractedMessage(std::u16string_view path, const archive::ExtractOutcome &outcome, std::int64_t dropped)
{
    Message said = platform::Said(MessageId::ZipExtracted, {platform::Verbatim(std::u16string(path)),
                                                            platform::Verbatim(outcome.target),
                                                            platform::Count(outcome.made)});
    if (outcome.notMade > 0)
        said = platform::Said(MessageId::NextSentence,
                              {std::move(said), platform::Said(MessageId::ZipSomeNotExtracted, {platform::Count(outcome.notMade)})});
    if (outcome.stopped)
        said = platform::Said(MessageId::NextSentence, {std::move(said), platform::Said(MessageId::ZipExtractStopped)});
    if (dropped > 0)
        said = platform::Said(MessageId::NextSentence,
                              {std::move(said), platform::Said(MessageId::ZipMacDropped, {platform::Count(dropped)})});
    return said;
}

} // namespace velmora
