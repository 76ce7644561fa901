#include "RenameSessionImpl.h"

#include "LeftAlone.h"
#include "WindowMessageIds.h"
#include "WindowPlan.h"

#include "model/FollowedFolders.h"
#include "model/MainThreadCaller.h"
#include "model/RenameRun.h"
#include "model/RunReport.h"
#include "model/TreeScan.h"
#include "model/Twins.h"
#include "platform/EntryFacts.h"
#include "platform/Exceptions.h"
#include "platform/FileSystemEncoding.h"
#include "platform/FileOperations.h"
#include "platform/FileUriList.h"
#include "platform/JournalFiles.h"
#include "platform/SystemErrorText.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <new>
#include <optional>
#include <utility>
#include <variant>

namespace velmora {

namespace {

// A twin's two files are compared on hover only up to a size that reads in
// a moment; beyond it the hint says nothing of their bytes, and moving one
// to the trash compares them all the same.
constexpr std::uint64_t kLargestComparedOnHover = 8ULL << 20;

// The rows are read again however the change ends, an error included.
class RowsShownAfter {
public:
    explicit RowsShownAfter(std::function<void()> show) : show_(std::move(show)) {}
    ~RowsShownAfter()
    {
        try {
            show_();
        } catch (...) {
            // The error that ended the change is the one to report.
        }
    }
    RowsShownAfter(const RowsShownAfter &) = delete;
    RowsShownAfter &operator=(const RowsShownAfter &) = delete;

private:
    std::function<void()> show_;
};

} // namespace

RenameSessionImpl::RenameSessionImpl(MainThreadCaller &mainThread, SessionView &view, const platform::Catalogue &texts)
    : mainThread_(mainThread), view_(view), texts_(texts)
{
}

RenameSessionImpl::~RenameSessionImpl()
{
    StopAndWait();
}

void RenameSessionImpl::StopAndWait() noexcept
{
    walked_.reset();
    scan_.reset();
    run_.reset();
    recovery_.reset();
    trash_.reset();
    lookout_.reset();
    comparer_.reset();
    journalsLook_.reset();
}

void RenameSessionImpl::SetRunning(bool running)
{
    running_ = running;
    view_.ShowRunning(running);
}

void RenameSessionImpl::ShowRows()
{
    // The entries that joined the list since: their state is read from them
    // and from the disk (a twin in the way) once, as they join.
    for (int position = rows_.Count(); position < list_.Count(); ++position) {
        std::optional<std::u16string> twin = TwinOf(list_.Items(position));
        const RowState state = StateOf(position, twin);
        rows_.Append(state, std::move(twin));
    }
    shownRows_.clear();
    if (Reordered())
        shownRows_ = OrderedRows(list_, rows_.States(), filter_, sort_);
    view_.ShowRows(RowCount());
}

// A twin counts only for an entry still to rename: `twin` is emptied otherwise.
RowState RenameSessionImpl::StateOf(int position, std::optional<std::u16string> &twin) const
{
    const TRenameFile &entry = list_.Items(position);
    RowState state = RowState::Pending;
    if (entry.NameIsNotUtf8() && !entry.IsRead())
        state = RowState::NotConvertible;
    else if (!entry.IsDifferent())
        state = RowState::Unchanged;
    else if (twin)
        state = RowState::Conflict;
    if (state != RowState::Conflict)
        twin.reset();
    return state;
}

void RenameSessionImpl::SetNameDecoding(const NameDecoding &decoding)
{
    if (running_ || decoding == decoding_)
        return;
    decoding_ = decoding;
    // A row renamed or moved to the trash is settled: its entry names a
    // path that is no longer the user's to act on.
    for (int position = 0; position < rows_.Count(); ++position) {
        if (rows_.Settled(position))
            continue;
        list_.Items(position).Reconsider(decoding_);
        std::optional<std::u16string> twin = TwinOf(list_.Items(position));
        const RowState state = StateOf(position, twin);
        rows_.Reconsidered(position, state, std::move(twin));
    }
    ShowRows();
    ShowStatus(ListSummary());
}

bool RenameSessionImpl::Add(std::unique_ptr<TRenameFile> entry)
{
    const ListedKeys keys{ListedPaths::KeyOf(entry->SourceName()), SameObjects::KeyOf(*entry)};
    return Add(std::move(entry), keys);
}

bool RenameSessionImpl::Add(std::unique_ptr<TRenameFile> entry, const ListedKeys &keys)
{
    // One entry for each name of each object, however its path is spelled.
    if (listed_.Contains(entry->SourceName(), keys.path))
        return false;
    if (entry->NeedsReconsidering(decoding_))
        entry->Reconsider(decoding_);
    if (!AddOnce(list_, objects_, std::move(entry), keys.object))
        return false;
    listed_.Added(list_.Count() - 1, keys.path);
    return true;
}

platform::Message RenameSessionImpl::ListSummary() const
{
    const RowStateCounts counts = rows_.Counts();
    const auto count = [&counts](RowState state) { return platform::Count(counts[RowStateIndex(state)]); };
    platform::Message summary =
        platform::Said(WindowMessageId::ListSummary, {count(RowState::Pending), count(RowState::Conflict),
                                                          count(RowState::NotConvertible), count(RowState::Unchanged)});
    // Twins listed and "keep both" off, names left unread: where the choice
    // is, said once here.
    if (counts[RowStateIndex(RowState::Conflict)] > 0 && !keepBoth_)
        summary = platform::FollowedBy(std::move(summary), platform::Said(WindowMessageId::ConflictHint));
    if (counts[RowStateIndex(RowState::NotConvertible)] > 0 && decoding_.mode == NameDecoding::Mode::Refuse)
        summary = platform::FollowedBy(std::move(summary), platform::Said(WindowMessageId::EncodingHint));
    return summary;
}

void RenameSessionImpl::AddChosen(const std::vector<std::u16string> &paths, bool walk)
{
    if (running_)
        return;
    if (walk)
        return StartWalk(paths);
    // A single folder whose name needs no change, listed by itself, says
    // so: what is inside it is left unlooked at until サブフォルダー is on.
    std::optional<std::u16string> alone;
    const RowsShownAfter rows([this, &alone] {
        ShowRows();
        ShowStatus(alone ? platform::Said(WindowMessageId::StatusFolderAlone,
                                          {platform::Verbatim(platform::ForDisplay(
                                              platform::HostPathRules().NamePart(*alone)))})
                         : ListSummary());
    });
    for (const std::u16string &path : paths) {
        if (listed_.Contains(path))
            continue;
        std::unique_ptr<TRenameFile> entry = TRenameFile::Chosen(path);
        const std::optional<platform::EntryFacts> facts = platform::FactsOf(entry->SourceName());
        if (facts && facts->folder && !entry->IsDifferent() && !entry->NameIsNotUtf8()) {
            foldersAlone_.insert(entry->SourceName());
            if (paths.size() == 1)
                alone = entry->SourceName();
        }
        Add(std::move(entry));
    }
}

// A single folder handed over whose name is already right: the user wants
// what is inside it (a folder opened from the file manager, say).
bool RenameSessionImpl::WantsContentsOf(const std::vector<DroppedItem> &items) const
{
    if (items.size() != 1 || items.front().refusal != platform::MessageId::Verbatim)
        return false;
    const std::optional<platform::EntryFacts> facts = platform::FactsOf(items.front().path);
    if (!facts || !facts->folder)
        return false;
    try {
        const std::unique_ptr<TRenameFile> entry = TRenameFile::Chosen(items.front().path);
        if (entry->NameIsNotUtf8() || decoding_.fixMojibake || decoding_.keepCjkCompat)
            entry->Reconsider(decoding_);
        return !entry->IsDifferent() && !entry->NameIsNotUtf8();
    } catch (const platform::Exception &) {
        return false;  // added as it is, and refused with its reason
    }
}

std::u16string RenameSessionImpl::AddDropped(const std::vector<DroppedItem> &items, bool walk)
{
    std::u16string refused;
    // Nothing joins the list while a run or a walk reads it, and nothing
    // handed over is dropped without a word.
    if (running_) {
        for (const DroppedItem &item : items)
            AppendRefusal(refused, platform::Said(WindowMessageId::AddedDuringRun),
                          item.refusal != platform::MessageId::Verbatim ? item.what : item.path, texts_);
        return refused;
    }
    // Many paths at once (a whole folder's selection) are looked at on the
    // disk off the window's thread, as a walk's are; a few are added now.
    const bool many = items.size() >= kManyDropped;
    if (walk || many || WantsContentsOf(items)) {
        // The walk names what it refuses in the log, as it goes.
        std::vector<std::u16string> roots;
        for (const DroppedItem &item : items) {
            if (item.refusal != platform::MessageId::Verbatim)
                AppendRefusal(refused, platform::Said(item.refusal), item.what, texts_);
            else
                roots.push_back(item.path);
        }
        if (!roots.empty())
            StartWalk(std::move(roots), walk || !many ? TreeScan::Depth::Whole : TreeScan::Depth::RootsOnly);
        return refused;
    }
    const RowsShownAfter rows([this] {
        ShowRows();
        ShowStatus(ListSummary());
    });
    for (const DroppedItem &item : items) {
        if (item.refusal != platform::MessageId::Verbatim) {
            AppendRefusal(refused, platform::Said(item.refusal), item.what, texts_);
            continue;
        }
        if (listed_.Contains(item.path))
            continue;
        try {
            Add(TRenameFile::Chosen(item.path));
        } catch (const platform::Exception &e) {
            AppendRefusal(refused, e.Text(), item.path, texts_);
        }
    }
    return refused;
}

namespace {

// Whether `text` holds `lines` line ends or more: read only as far as that.
bool HasLines(std::string_view text, std::size_t lines)
{
    for (std::size_t at = 0, found = 0; found < lines; ++at, ++found) {
        at = text.find('\n', at);
        if (at == std::string_view::npos)
            return false;
    }
    return true;
}

// Each item of a "text/uri-list": its path, or why it is refused and the
// item as given.
std::vector<DroppedItem> DroppedItemsOf(std::string_view uriList, std::string_view localHost)
{
    std::vector<DroppedItem> items;
    platform::ForEachDroppedUri(uriList, localHost, [&](platform::DroppedUri &item) {
        DroppedItem dropped;
        if (item.refusal == platform::MessageId::Verbatim) {
            dropped.path = std::move(item.path);
        } else {
            dropped.refusal = item.refusal;
            dropped.what = platform::FromFileSystemPath(item.uri);
        }
        items.push_back(std::move(dropped));
    });
    return items;
}

} // namespace

std::u16string RenameSessionImpl::AddDroppedUris(std::string_view uriList, std::shared_ptr<const void> owner,
                                             std::string localHost, bool walk)
{
    if (running_ || !HasLines(uriList, kManyDropped))
        return AddDropped(DroppedItemsOf(uriList, localHost), walk);
    StartWalk({}, walk ? TreeScan::Depth::Whole : TreeScan::Depth::RootsOnly,
              [list = uriList, owner = std::move(owner), host = std::move(localHost)](std::vector<LogLine> &refused) {
                  std::vector<std::u16string> roots;
                  for (DroppedItem &item : DroppedItemsOf(list, host)) {
                      if (item.refusal == platform::MessageId::Verbatim)
                          roots.push_back(std::move(item.path));
                      else
                          refused.push_back(ErrorLine(platform::Said(item.refusal), item.what));
                  }
                  return roots;
              });
    return {};
}

void RenameSessionImpl::IncludeSubfolders(bool on)
{
    if (!on || running_)
        return;
    // Every listed path still to do or already right goes to the walk, which
    // tells folders from files off the window's thread; what is on the list
    // already is not added twice. A settled row (renamed, in the trash) and
    // a failed one are not walked again.
    std::vector<std::u16string> roots;
    for (int position = 0; position < list_.Count(); ++position) {
        if (!rows_.Settled(position) && rows_.State(position) != RowState::Failed)
            roots.push_back(list_.Items(position).SourceName());
    }
    if (!roots.empty())
        StartWalk(std::move(roots));
}

void RenameSessionImpl::Clear()
{
    if (running_)
        return;
    ForgetEntries();
    HideStatus();
    ShowRows();
}

void RenameSessionImpl::ForgetEntries() noexcept
{
    list_.Clear();
    foldersAlone_.clear();
    listed_.Rebuild();
    objects_.Clear();
    rows_.Clear();
    ++listGeneration_;
}

void RenameSessionImpl::StartWalk(std::vector<std::u16string> roots, TreeScan::Depth depth,
                              TreeScan::RootSource rootSource)
{
    SetRunning(true);
    // A walk cannot know its length: it shows its counts instead of a bar.
    ShowStatus(ScanProgressText(0, 0));
    try {
        scan_.reset();
        scan_ = std::make_unique<TreeScan>(
            std::move(roots), mainThread_,
            TreeScan::Procedures{[this](std::int64_t examined, std::int64_t listed) {
                                     ShowStatus(ScanProgressText(examined, listed));
                                 },
                                 [this](ScanResult &result) { WalkCompleted(result); }},
            decoding_, depth);
        if (rootSource)
            scan_->ReadRootsFrom(std::move(rootSource));
        scan_->Start();
    } catch (...) {
        scan_.reset();
        HideStatus();
        SetRunning(false);
        throw;
    }
}

void RenameSessionImpl::WalkCompleted(ScanResult &result)
{
    walked_ = std::make_unique<ScanResult>(std::move(result));
    walkedAdded_ = 0;
    walkedTwin_ = 0;
    walkedShown_ = {};
    // A folder handed in is listed whatever its name; only names that
    // change are counted as such.
    walkedChanging_ = walked_->changing;
    for (const LogLine &line : walked_->errorLines)
        ShowLogLine(line);
    listed_.Reserve(static_cast<std::size_t>(list_.Count()) + walked_->entries.size());
    objects_.Reserve(static_cast<std::size_t>(list_.Count()) + walked_->entries.size());
    rows_.Reserve(static_cast<std::size_t>(list_.Count()) + walked_->entries.size());
    AddWalkedSlice();
}

// A walk's entries join the list a slice at a time, each slice in a turn
// of the window's own: a million of them never hold the window up for
// long, and the rows show as they join.
void RenameSessionImpl::AddWalkedSlice()
{
    // The window went before its session: what was left is not added.
    if (!walked_)
        return;
    ScanResult &result = *walked_;
    try {
        const std::size_t end = std::min(result.entries.size(), walkedAdded_ + kWalkedSlice);
        for (; walkedAdded_ < end; ++walkedAdded_) {
            std::optional<std::u16string> twinOfEntry;
            if (walkedTwin_ < result.twins.size() && result.twins[walkedTwin_].first == walkedAdded_)
                twinOfEntry = std::move(result.twins[walkedTwin_++].second);
            // The walk has looked for twins already: the rows it lists get
            // their state without another look at the disk.
            if (Add(std::move(result.entries[walkedAdded_]), result.keys[walkedAdded_])
                && rows_.Count() + 1 == list_.Count()) {
                const RowState state = StateOf(list_.Count() - 1, twinOfEntry);
                rows_.Append(state, std::move(twinOfEntry));
            }
        }
        if (walkedAdded_ < result.entries.size()) {
            const auto now = std::chrono::steady_clock::now();
            if (now - walkedShown_ >= kWalkedShowInterval) {
                walkedShown_ = now;
                if (!Reordered())
                    view_.ShowRows(RowCount());
                ShowStatus(ScanProgressText(result.examined, static_cast<std::int64_t>(walkedAdded_)));
            }
            mainThread_.Post([this] { AddWalkedSlice(); });
            return;
        }
    } catch (...) {
        // Should adding fail (memory, the list's limit), the window is not
        // left frozen, and shows what was added.
        FinishWalk();
        throw;
    }
    FinishWalk();
}

void RenameSessionImpl::FinishWalk()
{
    const std::unique_ptr<ScanResult> result = std::move(walked_);
    SetRunning(false);
    ShowRows();
    const platform::Message walked = ScanSummaryText(result->examined, walkedChanging_, result->stopped);
    ShowStatus(result->stopped ? walked : platform::FollowedBy(walked, ListSummary()));
    view_.Completed(SessionView::Work::Walk);
}

void RenameSessionImpl::Start()
{
    if (running_)
        return;
    // The run reads the list and its entries until its completion: until
    // then nothing may add to the list or free what it holds.
    SetRunning(true);
    JournalsMayChange();
    HideStatus();
    view_.ShowRunStarted(list_.Count());
    try {
        // The previous run and walk have ended; their threads are joined here.
        run_.reset();
        scan_.reset();
        recovery_.reset();
        // Journaled, so that it can be undone: a run whose journal cannot be
        // written would rename what no undo could take back, so it does not
        // begin, and says why in the system's words.
        const std::optional<std::u16string> folder = platform::JournalFolder();
        platform::Message why = folder ? platform::Message{} : platform::LastSystemErrorText();
        journal_ = folder ? RunJournal::Begin(*folder, list_.Count(), "velmora", &why) : nullptr;
        if (!journal_) {
            if (why.Empty())
                why = platform::LastSystemErrorText();
            const std::u16string place = folder ? *folder : platform::JournalFolderPlace().value_or(u"?");
            const platform::Message refused = platform::Said(
                platform::MessageId::JournalCannotBegin, {platform::Verbatim(platform::ForDisplay(place)), why});
            ShowLogLine(ErrorLine(refused, u""));
            view_.ShowRunEnded();
            SetRunning(false);
            ShowStatus(refused);
            view_.Completed(SessionView::Work::Run);
            return;
        }
        // Two movers: a long run takes less time, with the same outcome
        // for every entry.
        runTwins_ = keepBoth_ ? TwinChoice::KeepBoth : TwinChoice::Skip;
        leftTwins_ = 0;
        leftNotUtf8_ = 0;
        run_ = std::make_unique<RenameRun>(
            list_, mainThread_,
            RenameRun::Procedures{[this](RunProgress &progress) { RunProgressed(progress); },
                                  [this](const LogLine &line) { ShowRunLogLine(line); },
                                  [this](const RunSummary &summary) { RunCompleted(summary); },
                                  {},
                                  [](const TRenameFile &entry, const platform::Message &failure) {
                                      return WithTwinFacts(failure, entry.SourceName(), entry.DestName());
                                  }},
            runTwins_, journal_.get(), 2);
        run_->Start();
    } catch (...) {
        // Should the thread not start, the window is as it was before.
        run_.reset();
        journal_.reset();
        view_.ShowRunEnded();
        SetRunning(false);
        throw;
    }
    // The list as it is before the run, for an undo to list again: read
    // once the run has begun, as the run only reads the list too.
    runSources_.clear();
    try {
        runSources_.reserve(static_cast<std::size_t>(list_.Count()));
        for (int position = 0; position < list_.Count(); ++position)
            runSources_.push_back(list_.Items(position).SourceName());
    } catch (const std::bad_alloc &) {
        // Without memory for it, an undo still puts the names back; it
        // lists nothing again.
        runSources_.clear();
    }
}

void RenameSessionImpl::RunProgressed(const RunProgress &progress)
{
    for (const int position : progress.renamed)
        rows_.Renamed(position);
    for (const auto &[position, why] : progress.failed) {
        if (!rows_.Known(position))
            continue;
        // An entry left as it is by the user's choice keeps the mark it had
        // before the run, and is counted apart from failures.
        RowState state = RowState::Failed;
        switch (WhyLeftAlone(why, runTwins_, decoding_)) {
        case LeftAlone::Twin:
            state = RowState::Conflict;
            ++leftTwins_;
            break;
        case LeftAlone::NotUtf8:
            state = RowState::NotConvertible;
            ++leftNotUtf8_;
            break;
        case LeftAlone::No: break;
        }
        rows_.Failed(position, state, why);
    }
    for (const auto &[position, path] : progress.keptAs)
        rows_.KeptAs(position, path);
    view_.ShowProgress(progress.taken);
}

void RenameSessionImpl::RunCompleted(const RunSummary &summary)
{
    view_.ShowRunEnded();
    SetRunning(false);
    if (journal_) {
        // A run that renamed nothing leaves no journal, and the last run
        // that did stays the one to undo.
        if (summary.renamed > 0)
            Undoable(journal_->Path(), std::move(runSources_));
        runSources_.clear();
        journal_.reset();
        LookAtJournals(true);
    }
    // The entries below a renamed folder go by its new name from now on.
    if (!summary.relocations.empty()) {
        Relocate(list_, summary.relocations);
        listed_.Rebuild();
    }
    ShowRows();
    // What was left as it was by choice is not a failure: said apart, with
    // where the choice that would act on it is.
    RunSummary shown = summary;
    const int left = leftTwins_ + leftNotUtf8_;
    shown.failed = std::max(0, shown.failed - left);
    platform::Message status = SummaryText(shown);
    if (left > 0)
        status = platform::FollowedBy(std::move(status),
                                      platform::Said(WindowMessageId::LeftAsTheyAre,
                                                     {platform::Count(left), platform::Count(leftTwins_),
                                                      platform::Count(leftNotUtf8_)}));
    if (leftTwins_ > 0 && !keepBoth_)
        status = platform::FollowedBy(std::move(status), platform::Said(WindowMessageId::ConflictHint));
    if (leftNotUtf8_ > 0 && decoding_.mode == NameDecoding::Mode::Refuse)
        status = platform::FollowedBy(std::move(status), platform::Said(WindowMessageId::EncodingHint));
    ShowStatus(status);
    view_.Completed(SessionView::Work::Run);
}

void RenameSessionImpl::ShowLogLine(const LogLine &line)
{
    const std::u16string text = Rendered(line, texts_);
    logFailures_.Appended(text, line.kind == LogLine::Kind::Error, line.path);
    view_.AppendLogLine(text);
}

// A run's line for an entry it did not rename: a warning, not an error,
// when the entry was left as it is by the user's choice. Named all the same.
void RenameSessionImpl::ShowRunLogLine(LogLine line)
{
    if (line.kind == LogLine::Kind::Error && WhyLeftAlone(line.message, runTwins_, decoding_) != LeftAlone::No)
        line.kind = LogLine::Kind::Warning;
    ShowLogLine(line);
}

namespace {

// A status of several parts (counts, then a hint) read as several: each
// part rendered alone, the parts set apart.
void AppendStatusParts(std::u16string &text, const platform::Message &status, const platform::Catalogue &texts)
{
    if (status.id == platform::MessageId::FollowedBy && status.args.size() == 2) {
        AppendStatusParts(text, status.args[0], texts);
        AppendStatusParts(text, status.args[1], texts);
        return;
    }
    if (!text.empty())
        text += kStatusSeparator;
    text += platform::Rendered(status, texts);
}

} // namespace

void RenameSessionImpl::ShowStatus(const platform::Message &status)
{
    std::u16string text;
    AppendStatusParts(text, status, texts_);
    view_.ShowStatus(text);
    view_.ShowFailures(logFailures_.Count() == 0
                           ? std::u16string()
                           : platform::Rendered(platform::Said(WindowMessageId::LogFailures,
                                                               {platform::Count(logFailures_.Count()),
                                                                platform::Verbatim(plan::ShortcutText(plan::Command::FirstFailure))}),
                                                texts_));
}

void RenameSessionImpl::HideStatus()
{
    logFailures_.Restart();
    view_.HideStatus();
    view_.ShowFailures({});
}

std::optional<RenameSessionImpl::FailureAt> RenameSessionImpl::FirstFailure() const
{
    const std::optional<LogFailures::Place> &first = logFailures_.First();
    if (!first)
        return std::nullopt;
    FailureAt at{*first, std::nullopt};
    if (!first->path.empty()) {
        for (int row = 0; row < RowCount(); ++row) {
            if (const TRenameFile *entry = EntryAt(row); entry && entry->SourceName() == first->path) {
                at.row = row;
                break;
            }
        }
    }
    return at;
}

void RenameSessionImpl::Stop() noexcept
{
    if (scan_)
        scan_->RequestStop();
    if (run_)
        run_->RequestStop();
    if (recovery_)
        recovery_->RequestStop();
    if (trash_)
        trash_->RequestStop();
}

void RenameSessionImpl::Undoable(std::u16string journal, std::vector<std::u16string> sources)
{
    undoSteps_.push_back(UndoStep{std::move(journal), std::move(sources)});
    // The lists before older runs are not kept: a list of a million paths
    // for each of twenty runs would be more than an undo is worth.
    if (undoSteps_.size() > kStepsWithSources)
        std::vector<std::u16string>().swap(undoSteps_[undoSteps_.size() - kStepsWithSources - 1].sources);
}

const KeptRun *RenameSessionImpl::NewestUndoable() const noexcept
{
    for (const KeptRun &run : history_) {
        // Nothing older goes back while a run is still going.
        if (run.state == KeptRun::State::Running)
            return nullptr;
        if (run.undoable)
            return &run;
    }
    return nullptr;
}

bool RenameSessionImpl::CanUndo() const noexcept
{
    if (running_)
        return false;
    // Until the journals have been read again since the last change, the
    // newest run is this session's last.
    return historyRead_ ? NewestUndoable() != nullptr : !undoSteps_.empty();
}

void RenameSessionImpl::Undo()
{
    if (!CanUndo())
        return;
    if (historyRead_)
        UndoRun(NewestUndoable()->path);
    else
        UndoRun(undoSteps_.back().journal);
}

void RenameSessionImpl::UndoRun(std::u16string journal)
{
    if (running_ || journal.empty())
        return;
    Relist relist = list_.Count() > 0 ? Relist::Again : Relist::None;
    relistSources_.clear();
    const auto step = std::find_if(undoSteps_.begin(), undoSteps_.end(),
                                   [&journal](const UndoStep &each) { return each.journal == journal; });
    if (step != undoSteps_.end()) {
        // The list now is what this session's last run left: it goes back
        // to what it was before that run.
        if (step + 1 == undoSteps_.end() && !step->sources.empty()) {
            relist = Relist::FromSources;
            relistSources_ = std::move(step->sources);
        }
        undoSteps_.erase(step);
    }
    // Read on the recovery's thread: the window never waits for a journal.
    StartRecovery(std::move(journal), RecoveryRun::Kind::Undo, relist);
}

// What the journals were read to hold may be changed by what begins now:
// a read under way is not taken, and its completion reads them again.
void RenameSessionImpl::JournalsMayChange() noexcept
{
    ++journalsChanged_;
    historyRead_ = false;
}

void RenameSessionImpl::ReadHistory()
{
    LookAtJournals(false);
}

void RenameSessionImpl::LookAtJournals(bool prune)
{
    historyRead_ = false;
    ++journalsChanged_;
    pruneWanted_ = pruneWanted_ || prune;
    // One look at a time; what is asked meanwhile is done right after it.
    if (journalsLook_) {
        historyAgain_ = true;
        return;
    }
    const std::optional<std::u16string> folder = platform::JournalFolder();
    if (!folder) {
        HistoryRead({}, journalsChanged_);
        return;
    }
    const bool pruneNow = std::exchange(pruneWanted_, false);
    journalsLook_ = std::make_unique<OwnedThread>();
    try {
        journalsLook_->Start([this, folder = *folder, pruneNow, asked = journalsChanged_]() noexcept {
            auto runs = std::make_shared<std::vector<KeptRun>>();
            try {
                if (pruneNow)
                    PruneJournals(folder);
                *runs = KeptRuns(folder);
            } catch (...) {
                // A journal not removed now is removed by a later prune; the
                // history shows what was read.
            }
            try {
                PostRetrying(mainThread_, [&] {
                    return [this, runs, asked] {
                        journalsLook_.reset();
                        HistoryRead(std::move(*runs), asked);
                    };
                });
            } catch (...) {
                // The window's queue is gone, and the window with it.
            }
        });
    } catch (...) {
        // No thread for it: the journals are looked at after a later run.
        journalsLook_.reset();
    }
}

void RenameSessionImpl::HistoryRead(std::vector<KeptRun> runs, std::uint64_t asked)
{
    // Read before the last change (a run or an undo began since, or is
    // going): not what the journals hold now. The completion of what is
    // going looks again.
    const bool again = std::exchange(historyAgain_, false);
    if (asked != journalsChanged_) {
        if (!running_)
            LookAtJournals(false);
        return;
    }
    if (again) {
        LookAtJournals(false);
        return;
    }
    history_ = std::move(runs);
    historyRead_ = true;
    view_.HistoryChanged();
}

std::optional<JournalRecord> RenameSessionImpl::UnfinishedRun() const
{
    const std::optional<std::u16string> folder = platform::JournalFolder();
    if (!folder)
        return std::nullopt;
    // A settled journal is told by its last line: only the others are read whole.
    for (const std::u16string &path : JournalsNewestFirst(*folder)) {
        if (JournalSettled(path))
            continue;
        JournalRecord record = ReadJournal(path);
        if (record.Unfinished())
            return record;
    }
    return std::nullopt;
}

void RenameSessionImpl::LookForUnfinishedRun(std::function<void(const JournalRecord &)> found)
{
    if (lookout_)
        return;
    lookout_ = std::make_unique<OwnedThread>();
    try {
        lookout_->Start([this, found = std::move(found)]() noexcept {
            auto record = std::make_shared<std::optional<JournalRecord>>();
            try {
                *record = UnfinishedRun();
            } catch (...) {
                // Not even the journals' names could be held (memory): no
                // offer now; the next start looks again.
            }
            PostRetrying(mainThread_, [&] {
                return [this, found, record] {
                    lookout_.reset();
                    if (*record && !running_)
                        found(**record);
                };
            });
        });
    } catch (...) {
        lookout_.reset();
        throw;
    }
}

void RenameSessionImpl::Recover(const JournalRecord &record, bool undo)
{
    if (running_)
        return;
    StartRecovery(record, undo ? RecoveryRun::Kind::Undo : RecoveryRun::Kind::Finish, Relist::None);
}

std::u16string RenameSessionImpl::JournalFolderPath() const
{
    return platform::JournalFolder().value_or(u"");
}

void RenameSessionImpl::StartRecovery(std::variant<JournalRecord, std::u16string> run, RecoveryRun::Kind kind,
                                  Relist relist)
{
    SetRunning(true);
    JournalsMayChange();
    HideStatus();
    try {
        recovery_.reset();
        auto completion = [this, kind, relist](const std::vector<RecoveryOutcome> &outcomes) {
            RecoveryCompleted(outcomes, kind, relist);
        };
        if (auto *record = std::get_if<JournalRecord>(&run))
            recovery_ = std::make_unique<RecoveryRun>(std::move(*record), kind, mainThread_, std::move(completion));
        else
            recovery_ = std::make_unique<RecoveryRun>(std::get<std::u16string>(std::move(run)), kind, mainThread_,
                                                      std::move(completion));
        recovery_->Start();
    } catch (...) {
        recovery_.reset();
        SetRunning(false);
        throw;
    }
}

void RenameSessionImpl::RecoveryCompleted(const std::vector<RecoveryOutcome> &outcomes, RecoveryRun::Kind kind,
                                      Relist relist)
{
    SetRunning(false);
    int moved = 0;
    int failed = 0;
    for (const RecoveryOutcome &outcome : outcomes) {
        if (outcome.failed) {
            ++failed;
            ShowLogLine(ErrorLine(outcome.message, outcome.from));
        } else if (outcome.noted) {
            ShowLogLine(WarningLine(outcome.message, outcome.from));
        } else if (outcome.moved) {
            ++moved;
        }
    }
    if (relist == Relist::FromSources) {
        // The list as it was before the run, read again from the disk.
        const std::vector<std::u16string> sources = std::move(relistSources_);
        relistSources_.clear();
        ForgetEntries();
        for (const std::u16string &source : sources) {
            try {
                Add(TRenameFile::Create(source));
            } catch (const platform::Exception &) {
                // A path the rules refuse now was refused before: not listed.
            }
        }
    } else if (relist == Relist::Again) {
        ListAgain();
    }
    LookAtJournals(false);
    ShowRows();
    ShowStatus(platform::Said(kind == RecoveryRun::Kind::Undo ? platform::MessageId::UndoSummary
                                                               : platform::MessageId::FinishSummary,
                              {platform::Count(moved), platform::Count(failed)}));
    view_.Completed(SessionView::Work::Run);
}

// An undo of a run other than this session's last: each entry on the list
// is looked at again where it is now, under its own path or the new one a
// run gave it, so that no row tells of a rename the undo took back.
void RenameSessionImpl::ListAgain()
{
    std::vector<std::u16string> paths;
    paths.reserve(static_cast<std::size_t>(list_.Count()));
    for (int position = 0; position < list_.Count(); ++position) {
        const TRenameFile &entry = list_.Items(position);
        const RowFacts facts = rows_.Facts(position);
        if (platform::FactsOf(entry.SourceName()))
            paths.push_back(entry.SourceName());
        else if (facts.state == RowState::Renamed)
            paths.push_back(facts.keptAs ? *facts.keptAs : entry.DestName());
    }
    ForgetEntries();
    for (std::u16string &path : paths) {
        if (listed_.Contains(path) || !platform::FactsOf(path))
            continue;
        try {
            Add(TRenameFile::Create(std::move(path)));
        } catch (const platform::Exception &) {
            // A path the rules refuse now was refused before: not listed.
        }
    }
}

bool RenameSessionImpl::RequestClose() noexcept
{
    if (!running_)
        return true;
    closeRequested_ = true;
    Stop();
    return false;
}

void RenameSessionImpl::SetFilter(RowFilter filter)
{
    filter_ = filter;
    ShowRows();
}

void RenameSessionImpl::SetSort(const GridSort &sort)
{
    sort_ = sort;
    ShowRows();
}

bool RenameSessionImpl::Reordered() const noexcept
{
    return filter_ != RowFilter::All || sort_.column.has_value();
}

int RenameSessionImpl::RowCount() const noexcept
{
    return Reordered() ? static_cast<int>(shownRows_.size()) : list_.Count();
}

int RenameSessionImpl::PositionOf(int row) const noexcept
{
    int position = row;
    if (Reordered())
        position = row >= 0 && static_cast<std::size_t>(row) < shownRows_.size()
                       ? shownRows_[static_cast<std::size_t>(row)]
                       : -1;
    if (position < 0 || position >= list_.Count())
        return -1;
    return position;
}

const TRenameFile *RenameSessionImpl::EntryAt(int row) const
{
    const int position = PositionOf(row);
    return position < 0 ? nullptr : &list_.Items(position);
}

RowState RenameSessionImpl::StateAt(int row) const noexcept
{
    return rows_.State(PositionOf(row));
}

bool RenameSessionImpl::PendingAt(int row) const noexcept
{
    return IsStillToDo(StateAt(row));
}

RowFacts RenameSessionImpl::FactsAt(int position) const
{
    RowFacts facts = rows_.Facts(position);
    if (!rows_.Known(position))
        return facts;
    facts.comparing = position == comparing_ || position == compareNext_;
    facts.decoding = &decoding_;
    facts.folderAlone = facts.state == RowState::Unchanged && !foldersAlone_.empty()
                        && foldersAlone_.contains(list_.Items(position).SourceName());
    return facts;
}

std::u16string RenameSessionImpl::Cell(int row, GridColumn column) const
{
    const TRenameFile *entry = EntryAt(row);
    return entry ? GridCellText(*entry, FactsAt(PositionOf(row)), column, texts_) : std::u16string();
}

std::u16string RenameSessionImpl::Hint(int row)
{
    const TRenameFile *entry = EntryAt(row);
    if (!entry)
        return {};
    const int position = PositionOf(row);
    CompareTwinAt(position);
    return GridHintText(*entry, FactsAt(position), texts_);
}

void RenameSessionImpl::CompareTwinAt(int position)
{
    if (rows_.State(position) != RowState::Conflict || rows_.ComparedAlready(position) || position == comparing_)
        return;
    const std::u16string *twin = rows_.TwinAt(position);
    if (!twin)
        return;
    const std::u16string &path = list_.Items(position).SourceName();
    // Only two files of one size are read; the rest their facts tell.
    const std::optional<platform::EntryFacts> own = platform::FactsOf(path);
    const std::optional<platform::EntryFacts> standing = platform::FactsOf(*twin);
    if (!own || !standing || own->folder || standing->folder || own->size != standing->size
        || own->size > kLargestComparedOnHover)
        return;
    // One comparison at a time; of those asked for meanwhile, the last.
    if (comparer_) {
        compareNext_ = position;
        return;
    }
    comparing_ = position;
    comparer_ = std::make_unique<OwnedThread>();
    try {
        comparer_->Start([this, position, generation = listGeneration_, first = path, second = *twin]() noexcept {
            std::optional<bool> same;
            try {
                same = platform::SameContents(first, second);
            } catch (...) {
                // Not read to the end: nothing is said of their bytes.
            }
            try {
                PostRetrying(mainThread_, [&] {
                    return [this, position, generation, same] { TwinCompared(position, generation, same); };
                });
            } catch (...) {
                // The window's queue is gone, and the window with it.
            }
        });
    } catch (...) {
        // No thread for it: the hint says nothing of their bytes.
        comparer_.reset();
        comparing_ = -1;
    }
}

void RenameSessionImpl::TwinCompared(int position, std::uint64_t generation, std::optional<bool> same)
{
    comparer_.reset();
    comparing_ = -1;
    if (generation != listGeneration_) {
        compareNext_ = -1;
        return;
    }
    rows_.Compared(position, same);
    if (const int next = std::exchange(compareNext_, -1); next >= 0)
        CompareTwinAt(next);
}

std::vector<std::u16string> RenameSessionImpl::FoldersAtRows(const std::vector<int> &rows) const
{
    std::vector<std::u16string> folders;
    for (const int row : rows) {
        const TRenameFile *entry = EntryAt(row);
        if (!entry)
            continue;
        // The row's own folder, where it is now: its new name only once a
        // run gave it that name (or the numbered one), never the NFC name
        // while that is still a twin's.
        const RowFacts facts = FactsAt(PositionOf(row));
        if (facts.state == RowState::Trashed)
            continue;
        const std::u16string path = facts.state != RowState::Renamed ? entry->SourceName()
                                    : facts.keptAs                   ? *facts.keptAs
                                                                     : entry->DestName();
        if (platform::IsFolderItself(path))
            folders.push_back(path);
    }
    return folders;
}

bool RenameSessionImpl::AnyTwin() const noexcept
{
    return rows_.Any(RowState::Conflict);
}

void RenameSessionImpl::MoveSameTwinsToTrash()
{
    if (running_)
        return;
    std::vector<TrashRun::Pair> pairs;
    for (int position = 0; position < rows_.Count(); ++position) {
        if (rows_.State(position) != RowState::Conflict)
            continue;
        const TRenameFile &entry = list_.Items(position);
        const std::u16string *twin = rows_.TwinAt(position);
        // Only an entry whose object is known is ever moved.
        if (twin && entry.Listed())
            pairs.push_back(TrashRun::Pair{position, entry.SourceName(), *twin, *entry.Listed()});
    }
    if (pairs.empty())
        return;
    // The list as it is now, for an undo to list again.
    auto sources = std::make_shared<std::vector<std::u16string>>();
    sources->reserve(static_cast<std::size_t>(list_.Count()));
    for (int position = 0; position < list_.Count(); ++position)
        sources->push_back(list_.Items(position).SourceName());
    SetRunning(true);
    JournalsMayChange();
    HideStatus();
    try {
        run_.reset();
        scan_.reset();
        recovery_.reset();
        trash_.reset();
        trash_ = std::make_unique<TrashRun>(std::move(pairs), platform::JournalFolder().value_or(u""), mainThread_,
                                            [this, sources](const TrashRun::Summary &summary) {
                                                TrashCompleted(summary, std::move(*sources));
                                            });
        trash_->Start();
    } catch (...) {
        trash_.reset();
        SetRunning(false);
        throw;
    }
}

namespace {

// A copy that stays because it is not, or is no longer, the same bytes as
// the twin keeping the name, or is a folder: the rule at work, told as a
// warning. The rest did not go as asked.
bool KeptByTheRule(const platform::Message &why) noexcept
{
    switch (why.id) {
    case platform::MessageId::TrashContentsDiffer:
    case platform::MessageId::TrashContentsChanged:
    case platform::MessageId::TrashFolderKept:
    case platform::MessageId::TrashTwinGone:
    case platform::MessageId::TrashTwinReplaced: return true;
    default: return false;
    }
}

} // namespace

void RenameSessionImpl::TrashCompleted(const TrashRun::Summary &summary, std::vector<std::u16string> sources)
{
    SetRunning(false);
    int moved = 0;
    int kept = 0;
    for (const TrashRun::Outcome &outcome : summary.outcomes) {
        if (outcome.moved) {
            ++moved;
            // Settled: the entry's own name is free now, and nothing later
            // (a run, another encoding, a walk) takes the row on again.
            if (rows_.Known(outcome.position)) {
                rows_.Trashed(outcome.position, outcome.where);
                list_.Items(outcome.position).SettleAsTrashed();
            }
            ShowLogLine(WarningLine(platform::Said(WindowMessageId::Trashed,
                                                   {platform::Verbatim(platform::ForDisplay(outcome.twin))}),
                                    outcome.path));
            continue;
        }
        ++kept;
        ShowLogLine(KeptByTheRule(outcome.why) ? WarningLine(outcome.why, outcome.path)
                                               : ErrorLine(outcome.why, outcome.path));
    }
    if (!summary.journal.empty()) {
        Undoable(summary.journal, std::move(sources));
        LookAtJournals(true);
    }
    ShowRows();
    ShowStatus(platform::Said(WindowMessageId::TrashSummary, {platform::Count(moved), platform::Count(kept)}));
    view_.Completed(SessionView::Work::Run);
}

} // namespace velmora
