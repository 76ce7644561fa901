#include "RenameSession.h"

#include "model/RenameRun.h"
#include "model/RunReport.h"
#include "model/TreeScan.h"
#include "platform/Exceptions.h"

#include <functional>
#include <utility>

namespace velmora {

namespace {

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

RenameSession::RenameSession(MainThreadCaller &mainThread, SessionView &view, const platform::Catalogue &texts)
    : mainThread_(mainThread), view_(view), texts_(texts)
{
}

RenameSession::~RenameSession()
{
    StopAndWait();
}

void RenameSession::StopAndWait() noexcept
{
    scan_.reset();
    run_.reset();
}

void RenameSession::SetRunning(bool running)
{
    running_ = running;
    view_.ShowRunning(running);
}

void RenameSession::ShowRows()
{
    // Without a run, nothing else writes the entries: the marks are read again.
    if (!running_) {
        pending_.assign(static_cast<std::size_t>(list_.Count()), false);
        for (const int position : PendingPositions(list_))
            pending_[static_cast<std::size_t>(position)] = true;
    }
    shownRows_.clear();
    if (pendingOnly_) {
        for (std::size_t position = 0; position < pending_.size(); ++position) {
            if (pending_[position])
                shownRows_.push_back(static_cast<int>(position));
        }
    }
    view_.ShowRows(RowCount());
}

void RenameSession::AddChosen(const std::vector<std::u16string> &paths, bool walk)
{
    if (running_)
        return;
    if (walk)
        return StartWalk(paths);
    const RowsShownAfter rows([this] { ShowRows(); });
    for (const std::u16string &path : paths)
        list_.Add(TRenameFile::Create(path));
}

std::u16string RenameSession::AddDropped(const std::vector<DroppedItem> &items, bool walk)
{
    std::u16string refused;
    // Nothing joins the list while a run or a walk reads it, and nothing
    // handed over is dropped without a word.
    if (running_) {
        for (const DroppedItem &item : items)
            AppendRefusal(refused, platform::Said(platform::MessageId::AddedDuringRun),
                          item.refusal != platform::MessageId::Verbatim ? item.what : item.path, texts_);
        return refused;
    }
    if (walk) {
        // The walk names what it refuses in the log, as it goes.
        std::vector<std::u16string> roots;
        for (const DroppedItem &item : items) {
            if (item.refusal != platform::MessageId::Verbatim)
                AppendRefusal(refused, platform::Said(item.refusal), item.what, texts_);
            else
                roots.push_back(item.path);
        }
        if (!roots.empty())
            StartWalk(std::move(roots));
        return refused;
    }
    const RowsShownAfter rows([this] { ShowRows(); });
    for (const DroppedItem &item : items) {
        if (item.refusal != platform::MessageId::Verbatim) {
            AppendRefusal(refused, platform::Said(item.refusal), item.what, texts_);
            continue;
        }
        try {
            list_.Add(TRenameFile::Create(item.path));
        } catch (const platform::Exception &e) {
            AppendRefusal(refused, e.Text(), item.path, texts_);
        }
    }
    return refused;
}

void RenameSession::Clear()
{
    if (running_)
        return;
    list_.Clear();
    ShowRows();
}

void RenameSession::StartWalk(std::vector<std::u16string> roots)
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
                                 [this](ScanResult &result) { WalkCompleted(result); }});
        scan_->Start();
    } catch (...) {
        scan_.reset();
        view_.HideStatus();
        SetRunning(false);
        throw;
    }
}

void RenameSession::WalkCompleted(ScanResult &result)
{
    // The window is given back first: should adding fail (memory, the
    // list's limit), it is not left frozen.
    SetRunning(false);
    {
        const RowsShownAfter rows([this] { ShowRows(); });
        for (const LogLine &line : result.errorLines)
            ShowLogLine(line);
        for (std::unique_ptr<TRenameFile> &entry : result.entries)
            list_.Add(std::move(entry));
    }
    ShowStatus(ScanSummaryText(result.examined, static_cast<std::int64_t>(result.entries.size()), result.stopped));
    view_.Completed(SessionView::Work::Walk);
}

void RenameSession::Start()
{
    if (running_)
        return;
    // The run reads the list and its entries until its completion: until
    // then nothing may add to the list or free what it holds.
    SetRunning(true);
    view_.HideStatus();
    view_.ShowRunStarted(list_.Count());
    try {
        // The previous run and walk have ended; their threads are joined here.
        run_.reset();
        scan_.reset();
        run_ = std::make_unique<RenameRun>(
            list_, mainThread_,
            RenameRun::Procedures{[this](RunProgress &progress) { RunProgressed(progress); },
                                  [this](const LogLine &line) { ShowLogLine(line); },
                                  [this](const RunSummary &summary) { RunCompleted(summary); }});
        run_->Start();
    } catch (...) {
        // Should the thread not start, the window is as it was before.
        run_.reset();
        view_.ShowRunEnded();
        SetRunning(false);
        throw;
    }
}

void RenameSession::RunProgressed(const RunProgress &progress)
{
    for (const int position : progress.renamed) {
        if (position >= 0 && static_cast<std::size_t>(position) < pending_.size())
            pending_[static_cast<std::size_t>(position)] = false;
    }
    view_.ShowProgress(progress.taken);
}

void RenameSession::RunCompleted(const RunSummary &summary)
{
    view_.ShowRunEnded();
    SetRunning(false);
    ShowRows();
    ShowStatus(SummaryText(summary));
    view_.Completed(SessionView::Work::Run);
}

void RenameSession::ShowLogLine(const LogLine &line)
{
    view_.AppendLogLine(Rendered(line, texts_));
}

void RenameSession::ShowStatus(const platform::Message &status)
{
    view_.ShowStatus(platform::Rendered(status, texts_));
}

void RenameSession::Stop() noexcept
{
    if (scan_)
        scan_->RequestStop();
    if (run_)
        run_->RequestStop();
}

bool RenameSession::RequestClose() noexcept
{
    if (!running_)
        return true;
    closeRequested_ = true;
    Stop();
    return false;
}

void RenameSession::SetPendingOnly(bool pendingOnly)
{
    pendingOnly_ = pendingOnly;
    ShowRows();
}

int RenameSession::RowCount() const noexcept
{
    return pendingOnly_ ? static_cast<int>(shownRows_.size()) : list_.Count();
}

int RenameSession::PositionOf(int row) const noexcept
{
    int position = row;
    if (pendingOnly_)
        position = row >= 0 && static_cast<std::size_t>(row) < shownRows_.size()
                       ? shownRows_[static_cast<std::size_t>(row)]
                       : -1;
    if (position < 0 || position >= list_.Count())
        return -1;
    return position;
}

const TRenameFile *RenameSession::EntryAt(int row) const
{
    const int position = PositionOf(row);
    return position < 0 ? nullptr : &list_.Items(position);
}

bool RenameSession::PendingAt(int row) const noexcept
{
    const int position = PositionOf(row);
    return position >= 0 && static_cast<std::size_t>(position) < pending_.size()
           && pending_[static_cast<std::size_t>(position)];
}

std::u16string RenameSession::Cell(int row, GridColumn column) const
{
    const TRenameFile *entry = EntryAt(row);
    return entry ? GridCellText(*entry, PendingAt(row), column, texts_) : std::u16string();
}

std::u16string RenameSession::Hint(int row) const
{
    const TRenameFile *entry = EntryAt(row);
    return entry ? GridHintText(*entry, texts_) : std::u16string();
}

} // namespace velmora
