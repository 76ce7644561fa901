/*
 * Turns an entry and the RowFacts known of it into what its grid row shows: the cell texts, the
 * marked stretches of the names, the tooltip, and the facts a log adds about a twin. No function
 * keeps state between calls; the row's state picks the wording, and the pointers in RowFacts fill
 * it in when they are set. Names travel as whole paths, are cut to their name part and pass
 * through ForDisplay before they are shown. The mark and the tooltip ask the same helper about
 * compatibility ideographs, so the two agree. TwinFacts reads the disk when called, which makes
 * the hint of a conflict row depend on the files as they stand then.
 */
#include "GridCells.h"

#include "LeftAlone.h"
#include "LocalTime.h"
#include "NameChange.h"
#include "WindowMessageIds.h"
#include "platform/EntryFacts.h"
#include "platform/FileSystemEncoding.h"
#include "normalize/Velmorize.h"
#include "platform/PathRules.h"

#include <optional>

namespace velmora {

using platform::MessageId;

std::u16string GridColumnTitle(GridColumn column, const platform::Catalogue &texts)
{
    switch (column) {
    case kColumnSource: return texts.Template(WindowMessageId::ColumnSource);
    case kColumnDest: return texts.Template(WindowMessageId::ColumnDest);
    case kColumnFolder: return texts.Template(WindowMessageId::ColumnFolder);
    default: return {};
    }
}

// Finds the last separator, then drops any that stand directly before it: "a/b//c" stops with last
// at 5, end goes from 4 to 3, and "a/b" is left. The result is a view into `path`, so it must not
// outlive that string.
std::u16string_view FolderOf(std::u16string_view path) noexcept
{
    std::size_t last = path.size();
    while (last > 0 && !platform::IsHostSeparator(path[last - 1]))
        --last;
    // A bare name has no folder. Returning here also keeps last - 1 from wrapping round, as the
    // type is unsigned.
    if (last == 0)
        return {};
    std::size_t end = last - 1;
    // Several separators in a row end the folder as one does.
    while (end > 0 && platform::IsHostSeparator(path[end - 1]))
        --end;
    // A root ("/", "C:\\") keeps its separator.
    if (end == 0)
        return path.substr(0, 1);
#ifdef _WIN32
    // For "C:\x" the separator is at 2, so end is 2 and three characters are returned. Without it
    // "C:\" would lose the separator and read as "C:".
    if (end == 2 && path[1] == u':')
        return path.substr(0, 3);
#endif
    return path.substr(0, end);
}

namespace {

MessageId MarkOf(RowState state) noexcept
{
    switch (state) {
    case RowState::Renamed: return WindowMessageId::MarkRenamed;
    case RowState::Failed: return WindowMessageId::MarkFailed;
    case RowState::Conflict: return WindowMessageId::MarkConflict;
    case RowState::NotConvertible: return WindowMessageId::MarkNotConvertible;
    case RowState::Trashed: return WindowMessageId::MarkTrashed;
    // Verbatim stands for "no mark", which GridCellText tests for. Pending and Unchanged both end
    // here, but a pending row has its own sign before MarkOf is asked.
    default: return MessageId::Verbatim;
    }
}

// "File, 4 bytes, modified …" or "Folder, modified …".
platform::Message FactsText(const platform::EntryFacts &facts)
{
    const platform::Message date = platform::Verbatim(LocalTimeText(facts.modified));
    return facts.folder ? platform::Said(WindowMessageId::TwinFolderFacts, {date})
                        : platform::Said(WindowMessageId::TwinFileFacts,
                                         {platform::Count(static_cast<std::int64_t>(facts.size)), date});
}

// What stands in a conflict row's way: the twin, and what each of the two
// is (TwinFacts).
std::u16string TwinText(const TRenameFile &entry, const std::u16string &twin, const RowFacts &row,
                        const platform::Catalogue &texts)
{
    std::u16string text = platform::Rendered(platform::Said(WindowMessageId::StateConflict,
                                                            {platform::Verbatim(platform::ForDisplay(twin))}),
                                             texts);
    // The line break goes before a fact, not after it, so the text ends without one and
    // GridHintText can add its own. When the twin is gone there are no facts and the first line
    // stands alone.
    for (const platform::Message &fact : TwinFacts(entry.SourceName(), twin, row))
        text += u'\n' + platform::Rendered(fact, texts);
    return text;
}

// How an entry's name was read, for its cell: "cp932", or "cp437→UTF-8"
// for a repaired one.
std::u16string ReadingLabel(const TRenameFile &entry)
{
    // An entry without ReadIn counts as UTF-8. A repaired one puts ShownAs first: cp437 with no
    // ReadIn gives "cp437→UTF-8", and with ReadIn cp932 it gives "cp437→cp932".
    const std::optional<platform::LegacyEncoding> readIn = entry.ReadIn();
    const std::u16string original = readIn ? std::u16string(platform::NameOf(*readIn)) : u"UTF-8";
    if (const std::optional<platform::LegacyEncoding> shownAs = entry.ShownAs())
        return std::u16string(platform::NameOf(*shownAs)) + u"\u2192" + original;
    return original;
}

// Why a name that is not UTF-8 is left as it is, when the user asked for
// it to be read: no encoding reads it, or more than one might.
std::u16string UnreadText(const TRenameFile &entry, const platform::Catalogue &texts)
{
    const std::vector<platform::LegacyEncoding> plausible =
        PlausibleEncodings(platform::HostPathRules().NamePart(entry.SourceName()));
    // No candidate and several candidates are different messages: the first says that nothing
    // reads the name, the second lists the candidates, joined by commas, for the user to choose
    // from.
    if (plausible.empty())
        return texts.Template(WindowMessageId::StateNoReading);
    std::u16string names;
    for (const platform::LegacyEncoding encoding : plausible)
        names += (names.empty() ? u"" : u", ") + std::u16string(platform::NameOf(encoding));
    return platform::Rendered(platform::Said(WindowMessageId::StateUndecided, {platform::Verbatim(names)}), texts);
}

// How the name was read, as the hint says it.
std::u16string ReadingText(const TRenameFile &entry, const platform::Catalogue &texts)
{
    const std::optional<platform::LegacyEncoding> readIn = entry.ReadIn();
    if (const std::optional<platform::LegacyEncoding> shownAs = entry.ShownAs()) {
        const std::u16string original = readIn ? std::u16string(platform::NameOf(*readIn)) : u"UTF-8";
        return platform::Rendered(
            platform::Said(WindowMessageId::StateRepaired, {platform::Verbatim(std::u16string(platform::NameOf(*shownAs))),
                                                      platform::Verbatim(original)}),
            texts);
    }
    // Reached only without ShownAs, and then readIn must hold a value, as it is dereferenced
    // unchecked. GridHintText calls this only for an entry that IsRead().
    return platform::Rendered(
        platform::Said(WindowMessageId::StateReadIn, {platform::Verbatim(std::u16string(platform::NameOf(*readIn)))}),
        texts);
}

// A rename still to do that turns a CJK compatibility ideograph into its
// unified twin: shown apart, as it may change how a name is drawn.
bool UnifiesCompatibilityIdeographs(const TRenameFile &entry, const RowFacts &row)
{
    // A null `decoding` counts as not keeping the ideographs. Rows in other states are left out,
    // so their own mark and text are not displaced by this one.
    if (row.state != RowState::Pending || entry.NameIsNotUtf8() || (row.decoding && row.decoding->keepCjkCompat))
        return false;
    return NfcChangesCjkCompatibility(platform::HostPathRules().NamePart(entry.SourceName()));
}

// The first line of a row's hint: its state, when there is more to say
// than the change itself.
std::u16string StateText(const TRenameFile &entry, const RowFacts &row, const platform::Catalogue &texts)
{
    const platform::PathRules &paths = platform::HostPathRules();
    switch (row.state) {
    case RowState::Renamed: {
        // keptAs, when set, is the numbered path the entry was really given, so it wins over the
        // name that was planned.
        const std::u16string dest = row.keptAs ? *row.keptAs : entry.DestName();
        const std::u16string_view now = paths.NamePart(dest);
        return platform::Rendered(
            platform::Said(WindowMessageId::StateRenamed, {platform::Verbatim(platform::ForDisplay(now))}), texts);
    }
    case RowState::Failed:
        if (row.failure)
            return platform::Rendered(platform::Said(WindowMessageId::StateFailed, {*row.failure}), texts);
        return {};
    case RowState::Unchanged:
        return texts.Template(row.folderAlone ? WindowMessageId::StateFolderAlone : WindowMessageId::StateUnchanged);
    case RowState::Trashed:
        // Here keptAs is where the copy lies in the trash. It is shown as a whole path, unlike the
        // renamed case, which shows the name part only.
        return platform::Rendered(
            platform::Said(WindowMessageId::StateTrashed,
                           {platform::Verbatim(platform::ForDisplay(row.keptAs ? *row.keptAs : std::u16string()))}),
            texts);
    case RowState::Conflict: return row.twin ? TwinText(entry, *row.twin, row, texts) : std::u16string();
    case RowState::NotConvertible:
        // Under Refuse, or with no decoding known, no reading was asked for and there is no failed
        // one to explain. GridHintText still describes the undecodable name itself.
        if (row.decoding && row.decoding->mode != NameDecoding::Mode::Refuse)
            return UnreadText(entry, texts);
        return {};
    case RowState::Pending:
        if (UnifiesCompatibilityIdeographs(entry, row))
            return texts.Template(WindowMessageId::StateCjkCompat);
        return {};
    }
    return {};
}

} // namespace

// Builds the lines from the most to the least important and stops as soon as a fact needed for the
// next is lacking. The twin comes first, then the entry's own file, then the verdict on their
// contents.
std::vector<platform::Message> TwinFacts(std::u16string_view path, std::u16string_view twin, const RowFacts &row)
{
    std::vector<platform::Message> facts;
    const std::optional<platform::EntryFacts> standing = platform::FactsOf(twin);
    if (!standing)
        return facts;
    facts.push_back(platform::Said(WindowMessageId::TwinExisting, {FactsText(*standing)}));
    const std::optional<platform::EntryFacts> own = platform::FactsOf(path);
    if (!own)
        return facts;
    facts.push_back(platform::Said(WindowMessageId::TwinOwn, {FactsText(*own)}));
    // Folders are described but get no verdict on contents: sizes and bytes are compared between
    // two files only.
    if (standing->folder || own->folder)
        return facts;
    // Sizes are asked first because they settle the matter without reading contents: 4 bytes
    // against 6 are different whatever `row` says. With equal sizes a finished comparison wins
    // over one still marked as running, and when neither is known no verdict is added.
    if (own->size != standing->size)
        facts.push_back(platform::Said(WindowMessageId::TwinDifferentContents));
    else if (row.sameBytes)
        facts.push_back(platform::Said(*row.sameBytes ? WindowMessageId::TwinSameContents : WindowMessageId::TwinDifferentContents));
    else if (row.comparing)
        facts.push_back(platform::Said(WindowMessageId::TwinComparing));
    return facts;
}

platform::Message WithTwinFacts(const platform::Message &failure, std::u16string_view path, std::u16string_view twin)
{
    if (!SaysTwin(failure))
        return failure;
    // The empty RowFacts means no byte comparison is known, so two files of equal size get no line
    // about their contents.
    std::vector<platform::Message> facts = TwinFacts(path, twin, RowFacts{});
    if (facts.empty())
        return failure;
    platform::Message listed = std::move(facts.front());
    // Folds the list from the left into one message: facts A, B and C become FactThen(FactThen(A,
    // B), C). The first was taken out above, which the check for an empty list allows.
    for (std::size_t at = 1; at < facts.size(); ++at)
        listed = platform::Said(WindowMessageId::FactThen, {std::move(listed), std::move(facts[at])});
    // A failure that is already FollowedBy(X, Y) becomes FollowedBy(X, FollowedBy(Y, aside)), so X
    // stays the first argument of the outer message. Any other failure is wrapped as a whole.
    platform::Message aside = platform::Said(WindowMessageId::TwinLogFacts, {std::move(listed)});
    // After all the failure says, so that it still begins with the twin.
    if (failure.id == MessageId::FollowedBy && failure.args.size() == 2)
        return platform::FollowedBy(failure.args[0], platform::FollowedBy(failure.args[1], std::move(aside)));
    return platform::FollowedBy(failure, std::move(aside));
}

std::u16string GridCellText(const TRenameFile &entry, const RowFacts &row, GridColumn column,
                            const platform::Catalogue &texts)
{
    const platform::PathRules &paths = platform::HostPathRules();
    switch (column) {
    case kColumnDifferent:
        // Asked before the check mark because such a row is Pending too; in the other order this
        // mark would never show.
        if (UnifiesCompatibilityIdeographs(entry, row))
            return texts.Template(WindowMessageId::MarkCjkCompat);
        if (row.state == RowState::Pending)
            return u"\u2714";
        // Of the states left at this point only Unchanged has no mark, and its cell stays empty.
        if (const MessageId mark = MarkOf(row.state); mark != MessageId::Verbatim)
            return texts.Template(mark);
        return {};
    case kColumnSource:
        return platform::ForDisplay(paths.NamePart(entry.SourceName()));
    case kColumnFolder:
        return platform::ForDisplay(FolderOf(entry.SourceName()));
    case kColumnDest: {
        // A name that is not UTF-8 has no NFC form; saying so beats showing
        // the same name twice.
        if (entry.NameIsNotUtf8() && !entry.IsRead())
            return texts.Template(WindowMessageId::CellNotUtf8);
        // A copy in the trash left the NFC name to its twin.
        const std::u16string dest = row.keptAs && row.state != RowState::Trashed ? *row.keptAs : entry.DestName();
        // Both DestName and keptAs are paths, so the folder is cut off here. `dest` is a named
        // variable because NamePart's result may refer into it.
        const std::u16string shown = platform::ForDisplay(paths.NamePart(dest));
        // A name read in an older encoding says which, beside the name.
        if (entry.IsRead())
            return platform::Rendered(
                platform::Said(WindowMessageId::CellRead, {platform::Verbatim(shown), platform::Verbatim(ReadingLabel(entry))}),
                texts);
        return shown;
    }
    }
    return {};
}

// Offsets count code units of the displayed name part, not of the stored name or the whole path.
// For a name that was read in an older encoding, the new name's cell carries extra text but gets
// no marks, as names that are not UTF-8 are marked in the source column only.
std::vector<CellMark> GridCellMarks(const TRenameFile &entry, GridColumn column)
{
    const platform::PathRules &paths = platform::HostPathRules();
    const std::u16string_view source = paths.NamePart(entry.SourceName());
    std::vector<CellMark> marks;
    if (entry.NameIsNotUtf8()) {
        if (column != kColumnSource)
            return marks;
        for (const platform::UndecodableRun &run : platform::UndecodableRuns(source)) {
            // ForDisplay may change the length of what it is given, so the start is the displayed
            // length of everything before the run, and the length is that of the run displayed.
            // Raw offsets could mark the wrong characters.
            const std::size_t start = platform::ForDisplay(source.substr(0, run.start)).size();
            marks.push_back({start, platform::ForDisplay(source.substr(run.start, run.length)).size()});
        }
        return marks;
    }
    if (column != kColumnSource && column != kColumnDest)
        return marks;
    const std::u16string dest = entry.DestName();
    // One list of changes serves both columns, so a mark in the old name has its counterpart in
    // the new one. The offsets are taken over unchanged and must therefore already count displayed
    // text.
    for (const NameChange &change : ShownChangesBetween(source, paths.NamePart(dest))) {
        if (column == kColumnSource)
            marks.push_back({change.sourceStart, change.sourceLength});
        else
            marks.push_back({change.destStart, change.destLength});
    }
    return marks;
}

// Puts the hint together from optional parts, state, reading and change, which end in a line break
// when present. The path comes last without one, so a row with nothing to say shows just its path.
std::u16string GridHintText(const TRenameFile &entry, const RowFacts &row, const platform::Catalogue &texts)
{
    const platform::PathRules &paths = platform::HostPathRules();
    const std::u16string_view source = paths.NamePart(entry.SourceName());
    std::u16string hint = StateText(entry, row, texts);
    if (!hint.empty())
        hint += u'\n';
    if (entry.IsRead())
        hint += ReadingText(entry, texts) + u'\n';
    // A repaired name changes throughout: its reading says it all.
    const bool repaired = entry.IsRead() && entry.ShownAs();
    // This does not ask IsRead(): a name that is not UTF-8 but was read gets both its reading and
    // the description of its undecodable parts.
    if (entry.NameIsNotUtf8())
        hint += platform::Rendered(DescribeUndecodedName(source), texts) + u'\n';
    else if (const std::u16string change = DescribeChange(source, paths.NamePart(entry.DestName()));
             !repaired && !change.empty())
        hint += change + u'\n';
    return hint + platform::ForDisplay(entry.SourceName());
}

void AppendRefusal(std::u16string &report, const platform::Message &why, std::u16string_view what,
                   const platform::Catalogue &texts)
{
    // Only a report that already has text needs a separator, so it neither begins nor ends with an
    // empty line.
    if (!report.empty())
        report += u'\n';
    // The reason is rendered first and then put through OneLine, so that a reason of several lines
    // does not break up the report.
    const platform::Message line =
        platform::Said(WindowMessageId::Refusal, {platform::Verbatim(platform::OneLine(platform::Rendered(why, texts))),
                                            platform::Verbatim(platform::ForDisplay(what))});
    report += platform::Rendered(line, texts);
}

} // namespace velmora
