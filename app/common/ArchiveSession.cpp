/*
 * Lists the entries of zip archives beside the names they should have, and repairs, extracts or
 * undoes on worker threads. Archive records live in `archives_`, and `rows_` flattens their
 * entries into index pairs from which the cell, hint and summary methods read. Each job sets
 * `working_`, which makes the public methods that would change those records or start another job
 * return at once, so the worker can use the records without a lock. Results travel back as posted
 * calls, and a job ends by listing again, whose `Listed` call clears the flag and refreshes the
 * rows.
 */
#include "ArchiveSession.h"

#include "ArchiveRun.h"
#include "EncodingChoices.h"
#include "GridCells.h"
#include "WindowMessageIds.h"
#include "archive/ArchiveExtract.h"
#include "archive/ArchiveRepair.h"
#include "model/Journal.h"
#include "model/MainThreadCaller.h"
#include "model/OwnedThread.h"
#include "model/RecoveryRun.h"
#include "model/RunReport.h"
#include "platform/FileSystemEncoding.h"
#include "platform/FileUriList.h"
#include "platform/JournalFiles.h"
#include "platform/PathRules.h"

#include <algorithm>

namespace velmora {

using platform::Message;
using platform::MessageId;

namespace {

// Who repaired, as the history shows it.
constexpr std::string_view kWriter = "velmora";

// A path inside an archive ("資料/見積.txt", "資料/"): its last part, a
// folder's with its "/", and what is before it.
std::u16string_view LastPart(std::u16string_view path) noexcept
{
    std::u16string_view trimmed = path;
    // The closing "/" is dropped from the search copy only. For "a/b/" the last slash is then
    // found at 1 and the result is "b/"; for "a/" none is found and the whole path comes back.
    if (!trimmed.empty() && trimmed.back() == u'/')
        trimmed.remove_suffix(1);
    const std::size_t slash = trimmed.rfind(u'/');
    return slash == std::u16string_view::npos ? path : path.substr(slash + 1);
}

// What LastPart leaves over, so the two always join up to the whole path: "a/b/" has 4 characters,
// its last part 2, and "a/" remains. An entry at the top level gives an empty view.
std::u16string_view FolderPart(std::u16string_view path) noexcept
{
    return path.substr(0, path.size() - LastPart(path).size());
}

// Goes by the name stored in the entry, not by `names`, so the chosen decoding has no influence on
// it.
std::u16string RawName(const archive::ZipEntry &entry)
{
    return platform::FromFileSystemPath(entry.name);
}

} // namespace

// The listed archive's file opened again for its repair: only while its
// path names the object listed.
bool ArchiveSession::Reopen(archive::ListedArchive &listed)
{
    auto source = std::make_unique<archive::FileSource>(listed.path);
    // A path can name another file by now, and the entries listed earlier would not fit it. On a
    // mismatch the new source is closed on return and `listed.source` stays as it was.
    if (!source->Opened() || source->Identity() != listed.identity)
        return false;
    listed.source = std::move(source);
    return true;
}

// Each path read as an archive, on the worker's thread; or why not.
void ArchiveSession::ListAll(const std::vector<std::u16string> &paths, const NameDecoding &decoding, TwinChoice twins,
                             Listing &listed, std::vector<Message> &refused)
{
    for (const std::u16string &path : paths) {
        // A failed listing still yields a record; its `failure` decides below whether it joins the
        // list or becomes a log message.
        auto archive = std::make_unique<archive::ListedArchive>(archive::ListArchive(path, decoding, twins));
        // Not held open while it is only shown: Windows would let no other
        // program (nor an undo) replace or remove it meanwhile.
        archive->source.reset();
        if (archive->failure.Empty())
            listed.push_back(std::move(archive));
        else
            refused.push_back(platform::Said(WindowMessageId::ArchiveNotListed, {platform::Verbatim(path), archive->failure}));
    }
}

std::u16string ArchiveColumnTitle(ArchiveColumn column, const platform::Catalogue &texts)
{
    switch (column) {
    case ArchiveColumn::Mark: return {};
    case ArchiveColumn::Name: return texts.Template(WindowMessageId::ArchiveColumnName);
    case ArchiveColumn::NewName: return texts.Template(WindowMessageId::ArchiveColumnNewName);
    case ArchiveColumn::Folder: return texts.Template(WindowMessageId::ArchiveColumnWhere);
    }
    return {};
}

bool LooksLikeZip(std::u16string_view path) noexcept
{
    constexpr std::u16string_view kEnding = u".zip";
    // A bare ".zip" has no name before the ending and is refused; "a.zip", one character longer,
    // passes. The test also keeps the subtraction below from wrapping.
    if (path.size() <= kEnding.size())
        return false;
    const std::u16string_view ending = path.substr(path.size() - kEnding.size());
    // Only A to Z are folded, so the result does not depend on the locale.
    return std::equal(ending.begin(), ending.end(), kEnding.begin(), [](char16_t a, char16_t b) {
        return (a >= u'A' && a <= u'Z' ? static_cast<char16_t>(a - u'A' + u'a') : a) == b;
    });
}

std::vector<std::u16string> ArchivesDropped(std::string_view uriList, std::string_view localHost)
{
    std::vector<std::u16string> archives;
    // Lines are counted before any is parsed: 256 line ends are still read, 257 give an empty
    // result.
    if (static_cast<std::size_t>(std::count(uriList.begin(), uriList.end(), '\n')) > kArchivesDroppedAtMost)
        return archives;
    platform::ForEachDroppedUri(uriList, localHost, [&](platform::DroppedUri &item) {
        // An item counts only when its `refusal` is `Verbatim`; the others are passed over without
        // a message.
        if (item.refusal == platform::MessageId::Verbatim && LooksLikeZip(item.path))
            archives.push_back(std::move(item.path));
    });
    return archives;
}

ArchiveSession::ArchiveSession(MainThreadCaller &mainThread, ArchiveView &view, const platform::Catalogue &texts)
    : mainThread_(mainThread), view_(view), texts_(texts)
{
    decoding_.mode = NameDecoding::Mode::Auto;
}

ArchiveSession::~ArchiveSession()
{
    // A repair ends after the archive in hand, an extraction between two
    // objects; then the threads are joined.
    Stop();
}

// The flag changes before the view is told, so a view that asks CanRepair, CanExtract or CanUndo
// in reply gets the new answer.
void ArchiveSession::SetWorking(bool working)
{
    working_ = working;
    view_.ShowArchiveWorking(working);
}

void ArchiveSession::SetNameDecoding(NameDecoding decoding)
{
    // An archive's names are read as its tools wrote them: detected unless chosen.
    if (decoding.mode == NameDecoding::Mode::Refuse)
        decoding.mode = NameDecoding::Mode::Auto;
    // Compared after Refuse has become Auto, so choosing Refuse while Auto is set names nothing
    // again. While working, a change is ignored, not kept for later.
    if (working_ || decoding == decoding_)
        return;
    decoding_ = decoding;
    NameAll();
}

void ArchiveSession::SetKeepBoth(bool keepBoth)
{
    const TwinChoice twins = keepBoth ? TwinChoice::KeepBoth : TwinChoice::Skip;
    // Naming replaces the `names` of each record, which a running worker may be reading, hence the
    // refusal while working.
    if (working_ || twins == twins_)
        return;
    twins_ = twins;
    NameAll();
}

void ArchiveSession::SetDropMacMetadata(bool drop)
{
    if (working_ || drop == dropMacMetadata_)
        return;
    dropMacMetadata_ = drop;
    // This choice decides which entries are kept, not how they are named, so redrawing the rows
    // and counts is enough.
    ShowRows();
}

// Looks at the stored names whatever the drop choice is, so the answer stays the same when that
// choice is switched.
bool ArchiveSession::AnyMacMetadata() const noexcept
{
    for (const auto &listed : archives_) {
        for (const archive::ZipEntry &entry : listed->directory.entries) {
            if (archive::IsMacMetadata(entry.name))
                return true;
        }
    }
    return false;
}

// Every archive's names read again, as the choices are now.
void ArchiveSession::NameAll()
{
    for (auto &listed : archives_)
        listed->names = archive::NameEntries(listed->directory, decoding_, twins_);
    ShowRows();
}

void ArchiveSession::ShowRows()
{
    // Archives with two entries and one entry give the rows (0,0), (0,1), (1,0). The rows hold
    // indexes into `archives_`, so they must be rebuilt whenever that list changes.
    rows_.clear();
    for (std::size_t at = 0; at < archives_.size(); ++at) {
        for (std::size_t entry = 0; entry < archives_[at]->directory.entries.size(); ++entry)
            rows_.push_back(Row{static_cast<std::uint32_t>(at), static_cast<std::uint32_t>(entry)});
    }
    view_.ShowArchiveRows(RowCount());
    ShowSummary();
}

void ArchiveSession::ShowSummary()
{
    std::int64_t changes = 0;
    std::int64_t twins = 0;
    std::int64_t unread = 0;
    std::int64_t dropped = 0;
    for (int row = 0; row < RowCount(); ++row) {
        // A row has exactly one state, so the counts do not overlap: a dropped entry whose name
        // would also change counts as dropped alone. Unchanged rows are not counted.
        switch (StateAt(row)) {
        case ArchiveRowState::Changes: ++changes; break;
        case ArchiveRowState::Twin: ++twins; break;
        case ArchiveRowState::Unread: ++unread; break;
        case ArchiveRowState::Dropped: ++dropped; break;
        case ArchiveRowState::Unchanged: break;
        }
    }
    Message summary = platform::Said(WindowMessageId::ArchiveSummary,
                                     {platform::Count(static_cast<std::int64_t>(archives_.size())), platform::Count(changes),
                                      platform::Count(twins), platform::Count(unread), platform::Count(dropped)});
    // The encoding each archive's names were read in, where it was not UTF-8.
    for (const auto &listed : archives_) {
        // An archive without an `encoding` adds nothing; each of the others adds its own sentence
        // after the counts.
        if (listed->names.encoding) {
            summary = platform::FollowedBy(
                std::move(summary),
                platform::Said(WindowMessageId::ArchiveReadIn,
                               {platform::Verbatim(platform::ForDisplay(platform::HostPathRules().NamePart(listed->path))),
                                platform::Verbatim(EncodingLabel(*listed->names.encoding))}));
        }
    }
    view_.ShowArchiveStatus(platform::Rendered(summary, texts_));
}

ArchiveRowState ArchiveSession::StateAt(int row) const noexcept
{
    // A row out of range reads as Unchanged, so a view asking with an outdated index gets a
    // harmless answer.
    if (row < 0 || row >= RowCount())
        return ArchiveRowState::Unchanged;
    const Row &at = rows_[static_cast<std::size_t>(row)];
    const archive::ListedArchive &listed = ArchiveOf(at);
    const archive::ZipEntry &entry = listed.directory.entries[at.entry];
    const archive::EntryName &named = listed.names.entries[at.entry];
    archive::RepairChoices choices;
    choices.dropMacMetadata = dropMacMetadata_;
    // The order of these tests sets the precedence. Being left out wins over everything, and a
    // name that changes wins over being a twin or unread.
    if (!archive::Kept(entry, choices))
        return ArchiveRowState::Dropped;
    if (named.changes)
        return ArchiveRowState::Changes;
    // `twinOf` is the index of the other entry in the same archive, and a negative value means
    // there is none. Zero is therefore a real twin, the first entry.
    if (named.twinOf >= 0)
        return ArchiveRowState::Twin;
    if (named.source == archive::NameSource::Unread)
        return ArchiveRowState::Unread;
    return ArchiveRowState::Unchanged;
}

std::u16string ArchiveSession::Cell(int row, ArchiveColumn column) const
{
    if (row < 0 || row >= RowCount())
        return {};
    const Row &at = rows_[static_cast<std::size_t>(row)];
    const archive::ListedArchive &listed = ArchiveOf(at);
    const archive::EntryName &named = listed.names.entries[at.entry];
    switch (column) {
    case ArchiveColumn::Mark:
        switch (StateAt(row)) {
        case ArchiveRowState::Changes: return u"\u2714";
        case ArchiveRowState::Twin: return texts_.Template(WindowMessageId::MarkConflict);
        case ArchiveRowState::Unread: return texts_.Template(WindowMessageId::MarkNotConvertible);
        case ArchiveRowState::Dropped: return texts_.Template(WindowMessageId::ArchiveMarkDropped);
        case ArchiveRowState::Unchanged: return {};
        }
        // Reached only by a state outside the enumerators listed above.
        return {};
    case ArchiveColumn::Name: return platform::ForDisplay(LastPart(RawName(listed.directory.entries[at.entry])));
    case ArchiveColumn::NewName: return platform::ForDisplay(LastPart(named.name));
    case ArchiveColumn::Folder: {
        std::u16string where = platform::ForDisplay(platform::HostPathRules().NamePart(listed.path));
        // The folder comes from the right name, not the stored one, so this column agrees with the
        // new name beside it.
        const std::u16string_view folder = FolderPart(named.name);
        // Entries at the top level show the archive's name alone, without a dangling separator.
        if (!folder.empty())
            where += u" \u203A " + platform::ForDisplay(folder);
        return where;
    }
    }
    return {};
}

std::u16string ArchiveSession::Hint(int row) const
{
    if (row < 0 || row >= RowCount())
        return {};
    const Row &at = rows_[static_cast<std::size_t>(row)];
    const archive::ListedArchive &listed = ArchiveOf(at);
    const archive::EntryName &named = listed.names.entries[at.entry];
    Message said;
    switch (StateAt(row)) {
    case ArchiveRowState::Changes:
        said = platform::Said(WindowMessageId::ArchiveHintChanges, {platform::Verbatim(platform::ForDisplay(named.name))});
        break;
    case ArchiveRowState::Twin:
        // StateAt returns Twin only when `twinOf` is zero or more, so the cast and the index below
        // hold.
        said = platform::Said(MessageId::ZipTwinEntry,
                              {platform::Verbatim(platform::ForDisplay(
                                  RawName(listed.directory.entries[static_cast<std::size_t>(named.twinOf)])))});
        break;
    case ArchiveRowState::Unread: said = platform::Said(WindowMessageId::ArchiveHintUnread); break;
    case ArchiveRowState::Dropped: said = platform::Said(WindowMessageId::ArchiveHintDropped); break;
    case ArchiveRowState::Unchanged: said = platform::Said(WindowMessageId::StateUnchanged); break;
    }
    // Two lines: the state in words, then the archive's full path and the entry's whole stored
    // name, which the cells show only in part.
    return platform::Rendered(said, texts_) + u"\n" + platform::ForDisplay(listed.path) + u" \u203A "
           + platform::ForDisplay(RawName(listed.directory.entries[at.entry]));
}

bool ArchiveSession::CanRepair() const noexcept
{
    if (working_)
        return false;
    // Built just as Repair builds them, so this answers true exactly when Repair would find an
    // archive to work on. An empty list gives false.
    archive::RepairChoices choices;
    choices.dropMacMetadata = dropMacMetadata_;
    return std::any_of(archives_.begin(), archives_.end(), [&](const auto &listed) {
        return archive::NeedsRepair(listed->directory, listed->names, choices);
    });
}

void ArchiveSession::Log(const Message &message)
{
    view_.AppendArchiveLog(platform::OneLine(platform::Rendered(message, texts_)));
}

void ArchiveSession::Open(std::vector<std::u16string> paths)
{
    if (working_)
        return;
    std::vector<std::u16string> fresh;
    for (std::u16string &path : paths) {
        // Checked against the archives listed and against this same call: with b listed, {a, b, a}
        // leaves one a. The comparison is of exact text, so two spellings of one path count as
        // two. A path that was refused never enters `paths_` and can be tried again.
        if (std::find(paths_.begin(), paths_.end(), path) == paths_.end()
            && std::find(fresh.begin(), fresh.end(), path) == fresh.end())
            fresh.push_back(std::move(path));
    }
    if (!fresh.empty())
        StartListing(std::move(fresh), false);
}

void ArchiveSession::Clear()
{
    if (working_)
        return;
    // `repairs_` is left alone, so repairs made before the list was cleared can still be undone.
    paths_.clear();
    archives_.clear();
    ShowRows();
}

// On the worker's thread: the archives read as they are now, then handed
// to the window's thread to join the list, or (`replace`) to become it.
void ArchiveSession::ListAgain(const std::vector<std::u16string> &paths, const NameDecoding &decoding,
                               TwinChoice twins, bool replace)
{
    // A Listing holds unique pointers and cannot be copied; sharing it lets the posted call be
    // copied and keeps the records alive until that call has run.
    auto listed = std::make_shared<Listing>();
    auto refused = std::make_shared<std::vector<Message>>();
    ListAll(paths, decoding, twins, *listed, *refused);
    // The outer lambda makes the call to post, and the call holds everything by value, so nothing
    // in it refers to this function's locals.
    PostRetrying(mainThread_, [&] {
        return [this, listed, refused, replace] { Listed(listed, refused, replace); };
    });
}

// On the worker's thread: how one archive's repair or extraction ended, for
// the log and the progress bar; a repair's journal, for 元に戻す.
void ArchiveSession::PostOutcome(const Message &said, bool failed, int done, const std::u16string &journal)
{
    // Posting keeps `repairs_` and the view on the window's thread; the worker touches neither
    // itself.
    PostRetrying(mainThread_, [&] {
        return [this, said, failed, done, journal] {
            if (failed) {
                view_.AppendArchiveLog(Rendered(ErrorLine(said, u""), texts_));
            } else {
                Log(said);
                // Failed repairs never get this far and extractions pass an empty journal, so
                // `repairs_` collects successful repairs only, newest last.
                if (!journal.empty())
                    repairs_.push_back(journal);
            }
            // Only the number done is news here; the total was given when the job began, and -1
            // fills its place.
            view_.ShowArchiveProgress(done, -1);
        };
    });
}

void ArchiveSession::StartListing(std::vector<std::u16string> paths, bool replace)
{
    SetWorking(true);
    try {
        // Replacing `worker_` destroys the previous thread object, which is joined first. That one
        // has already posted its last call, since `working_` was clear when this job was let in.
        worker_ = std::make_unique<OwnedThread>();
        // The choices are copied into the thread, so it never reads the members that belong to the
        // window's thread.
        worker_->Start([this, paths = std::move(paths), decoding = decoding_, twins = twins_, replace] {
            ListAgain(paths, decoding, twins, replace);
        });
    } catch (...) {
        // With no thread running, no Listed call would come to clear the flag, and the session
        // would refuse all work from then on.
        SetWorking(false);
        throw;
    }
}

void ArchiveSession::Listed(std::shared_ptr<Listing> listed, std::shared_ptr<std::vector<Message>> refused,
                            bool replace)
{
    // After a repair or an undo the old records describe files that have since been replaced, so
    // the new listing takes their place instead of joining them. Paths that can no longer be
    // listed drop out of `paths_` as well.
    if (replace) {
        archives_.clear();
        paths_.clear();
    }
    for (const Message &why : *refused)
        view_.AppendArchiveLog(Rendered(ErrorLine(why, u""), texts_));
    for (auto &archive : *listed) {
        // The path is copied before the record is moved away; the two lists stay in step, one path
        // for each archive.
        paths_.push_back(archive->path);
        archives_.push_back(std::move(archive));
    }
    // The flag is cleared before the rows are shown, so a view that refreshes its buttons with the
    // rows finds them usable. ArchiveWorkDone comes last, when log, rows and status are up to
    // date.
    SetWorking(false);
    ShowRows();
    view_.ArchiveWorkDone();
}

void ArchiveSession::Repair()
{
    if (!CanRepair())
        return;
    archive::RepairChoices choices;
    choices.dropMacMetadata = dropMacMetadata_;
    // Plain pointers are enough: the records sit on the heap, and `archives_` is not altered while
    // `working_` is set. They go stale when the closing Listed call replaces the list.
    std::vector<archive::ListedArchive *> due;
    for (auto &listed : archives_) {
        if (archive::NeedsRepair(listed->directory, listed->names, choices))
            due.push_back(listed.get());
    }
    SetWorking(true);
    view_.ShowArchiveProgress(0, static_cast<int>(due.size()));
    try {
        worker_ = std::make_unique<OwnedThread>();
        // The thread asks its own object about stopping through this reference and leaves the
        // `worker_` member to the window's thread.
        OwnedThread &self = *worker_;
        worker_->Start([this, &self, due = std::move(due), choices, paths = paths_, decoding = decoding_, twins = twins_] {
            // The window's thread reads the names and the records meanwhile,
            // never the archive's file, which the repair closes.
            const std::optional<std::u16string> journals = platform::JournalFolder();
            // A separate copy carries the stop question into the repair; the plain `choices` serve
            // for the counting.
            archive::RepairChoices stoppable = choices;
            stoppable.stopRequested = [&self] { return self.StopRequested(); };
            int done = 0;
            for (archive::ListedArchive *listed : due) {
                // After 停止, each archive not reached is named: nothing of it changed.
                if (self.StopRequested()) {
                    PostOutcome(platform::Said(MessageId::ZipNotRepaired, {platform::Verbatim(listed->path),
                                                                           platform::Said(MessageId::ZipStopped)}),
                                true, ++done, {});
                    continue;
                }
                // Counted from the listing before the repair runs, so the message tells what was
                // due to change in the archive as it was.
                const RepairCounts counts = CountRepair(*listed, choices);
                RepairOutcome outcome;
                // ListAll let go of the file, so it is opened here again; if the path now names
                // another object, the archive is reported and left untouched.
                if (!Reopen(*listed))
                    outcome.failure = platform::Said(MessageId::ReplacedSinceListed);
                else
                    outcome = RepairJournaled(*listed, stoppable, journals, kWriter);
                const Message said = outcome.failure.Empty()
                                         ? RepairedMessage(listed->path, counts)
                                         : platform::Said(MessageId::ZipNotRepaired,
                                                          {platform::Verbatim(listed->path), outcome.failure});
                ++done;
                PostOutcome(said, !outcome.failure.Empty(), done, outcome.journal);
            }
            // Runs once, after the last archive, so no repair of this job is still under way when
            // old journals are pruned.
            if (journals)
                PruneJournals(*journals);
            // Also reached after a stop. The Listed call it posts is what ends the job, and it
            // comes after the outcomes posted above.
            ListAgain(paths, decoding, twins);
        });
    } catch (...) {
        SetWorking(false);
        throw;
    }
}

namespace {

// Tells the window each object an extraction did not make, and why, named
// as the archive holds it (the Finder's extras left out as asked only
// counted).
class ExtractLog final : public archive::ExtractListener {
public:
    ExtractLog(MainThreadCaller &mainThread, const archive::ListedArchive &listed,
               std::function<void(platform::Message, std::u16string)> tell)
        : mainThread_(mainThread), listed_(listed), tell_(std::move(tell))
    {
    }
    void Told(const archive::ExtractedObject &object) override
    {
        if (object.made)
            return;
        // Left out on request, so it is no failure to report. The count goes into the closing
        // message once the extraction has returned.
        if (object.planned->refusal == archive::Refusal::MacMetadata) {
            ++dropped;
            return;
        }
        // An object with a negative `entry` has no entry to take a name from, so its own path is
        // shown. Otherwise the line reads as archive path, separator, stored name.
        const std::u16string named =
            object.planned->entry >= 0
                ? listed_.path + u" \u203A "
                      + RawName(listed_.directory.entries[static_cast<std::size_t>(object.planned->entry)])
                : object.path;
        // `tell_` is copied into the call because this listener lives for one archive only and may
        // be gone before the window's thread gets to it.
        PostRetrying(mainThread_, [&] { return [tell = tell_, why = object.why, named] { tell(why, named); }; });
    }
    std::int64_t dropped = 0;

private:
    MainThreadCaller &mainThread_;
    const archive::ListedArchive &listed_;
    std::function<void(platform::Message, std::u16string)> tell_;
};

} // namespace

void ArchiveSession::Extract()
{
    if (!CanExtract())
        return;
    std::vector<archive::ListedArchive *> all;
    for (auto &listed : archives_)
        all.push_back(listed.get());
    SetWorking(true);
    view_.ShowArchiveProgress(0, static_cast<int>(all.size()));
    archive::ExtractRequest request;
    request.choices.dropMacMetadata = dropMacMetadata_;
    // Decided by the host's path separator: a backslash turns it on.
    request.choices.windowsNames = platform::kHostSeparator == u'\\';
    request.twins = twins_;
    request.by = std::string(kWriter);
    try {
        worker_ = std::make_unique<OwnedThread>();
        OwnedThread &self = *worker_;
        // `mutable` because the journal folder is written into the thread's own copy of `request`
        // further down.
        worker_->Start([this, &self, all = std::move(all), request, paths = paths_, decoding = decoding_,
                        twins = twins_]() mutable {
            const std::optional<std::u16string> journals = platform::JournalFolder();
            int done = 0;
            for (archive::ListedArchive *listed : all) {
                if (self.StopRequested()) {
                    PostOutcome(platform::Said(MessageId::ZipNotExtracted, {platform::Verbatim(listed->path),
                                                                            platform::Said(MessageId::ZipStopped)}),
                                true, ++done, {});
                    continue;
                }
                // Built on the worker's thread but run on the window's, as ExtractLog posts it;
                // that is why it may use the view directly.
                ExtractLog log(mainThread_, *listed, [this](const Message &why, const std::u16string &path) {
                    view_.AppendArchiveLog(Rendered(ErrorLine(why, path), texts_));
                });
                Message said;
                // Stays true on each path that does not reach ExtractArchive, so those messages
                // are logged as errors.
                bool failed = true;
                // Tested before the archive is opened: without a journal folder nothing is
                // extracted, and every archive is named as not extracted.
                if (!journals) {
                    said = platform::Said(MessageId::ZipNotExtracted, {platform::Verbatim(listed->path),
                                                                       platform::Said(MessageId::JournalUnwritable)});
                } else if (!Reopen(*listed)) {
                    said = platform::Said(MessageId::ZipNotExtracted, {platform::Verbatim(listed->path),
                                                                       platform::Said(MessageId::ReplacedSinceListed)});
                } else {
                    request.journalFolder = *journals;
                    const archive::ExtractOutcome outcome =
                        archive::ExtractArchive(*listed, request, log, self.StopFlag());
                    // Only a failure of the whole run counts here. Single objects that were not
                    // made have already been named through `log`.
                    failed = !outcome.failure.Empty();
                    said = failed ? platform::Said(MessageId::ZipNotExtracted,
                                                   {platform::Verbatim(listed->path), outcome.failure})
                                  : ExtractedMessage(listed->path, outcome, log.dropped);
                }
                ++done;
                // No journal is passed on, so Undo in this session never takes back an extraction.
                PostOutcome(said, failed, done, {});
            }
            if (journals)
                PruneJournals(*journals);
            ListAgain(paths, decoding, twins);
        });
    } catch (...) {
        SetWorking(false);
        throw;
    }
}

void ArchiveSession::Undo()
{
    if (!CanUndo())
        return;
    // Copied and left in the list for now; it is removed only once the undo has succeeded.
    const std::u16string journal = repairs_.back();
    SetWorking(true);
    try {
        undo_ = std::make_unique<RecoveryRun>(
            journal, RecoveryRun::Kind::Undo, mainThread_, [this](const std::vector<RecoveryOutcome> &outcomes) {
                bool allBack = true;
                for (const RecoveryOutcome &outcome : outcomes) {
                    // A noted outcome is logged as a warning and does not count against the undo;
                    // only a failed one clears `allBack`.
                    if (outcome.failed || outcome.noted) {
                        allBack = allBack && !outcome.failed;
                        view_.AppendArchiveLog(Rendered(
                            outcome.failed ? ErrorLine(outcome.message, outcome.from)
                                           : WarningLine(outcome.message, outcome.from),
                            texts_));
                    } else if (outcome.moved) {
                        Log(platform::Said(WindowMessageId::ArchiveUndone, {platform::Verbatim(outcome.to)}));
                    }
                }
                // After a failure the journal stays last in the list, so the next Undo tries the
                // same repair again before any older one.
                if (allBack)
                    repairs_.pop_back();
                // `working_` is still set and stays so until this listing ends. `undo_` is not
                // reset here, because this callback belongs to the run it owns.
                StartListing(paths_, true);
            });
        undo_->Start();
    } catch (...) {
        undo_.reset();
        SetWorking(false);
        throw;
    }
}

void ArchiveSession::Stop() noexcept
{
    // Only asks, without waiting. `working_` remains set until the job has named what it did not
    // reach and listed the archives again.
    if (worker_)
        worker_->RequestStop();
    if (undo_)
        undo_->RequestStop();
}

} // namespace velmora
