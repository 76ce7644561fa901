/*
 * Passes each call on a RenameSession to the RenameSessionImpl it owns, so that a window compiles
 * without the headers of the run, the walk and the journal. That pointer is the only state here:
 * it is set in the constructor and never reset, so the methods use it unchecked. No method here
 * tests for a run that is going or switches threads, so a rule about either belongs in the
 * implementation. A const method reaches a non-const implementation through the pointer, so the
 * compiler does not catch one that changes it.
 */
#include "RenameSession.h"

#include "RenameSessionImpl.h"

#include <utility>

namespace velmora {

RenameSession::RenameSession(MainThreadCaller &mainThread, SessionView &view, const platform::Catalogue &texts)
    : impl_(std::make_unique<RenameSessionImpl>(mainThread, view, texts))
{
}

// Defaulted here and not in the header, because unique_ptr can delete RenameSessionImpl only where
// that type is complete.
RenameSession::~RenameSession() = default;

bool RenameSession::Running() const noexcept
{
    return impl_->Running();
}

void RenameSession::SetKeepBoth(bool keepBoth) noexcept
{
    impl_->SetKeepBoth(keepBoth);
}

bool RenameSession::KeepBoth() const noexcept
{
    return impl_->KeepBoth();
}

void RenameSession::SetNameDecoding(const NameDecoding &decoding)
{
    impl_->SetNameDecoding(decoding);
}

const NameDecoding &RenameSession::Decoding() const noexcept
{
    return impl_->Decoding();
}

void RenameSession::AddChosen(const std::vector<std::u16string> &paths, bool walk)
{
    impl_->AddChosen(paths, walk);
}

std::u16string RenameSession::AddDropped(const std::vector<DroppedItem> &items, bool walk)
{
    return impl_->AddDropped(items, walk);
}

std::u16string RenameSession::AddDroppedUris(std::string_view uriList, std::shared_ptr<const void> owner,
                                             std::string localHost, bool walk)
{
    // The list goes on as a view, its bytes uncopied; the hold that keeps them alive is moved
    // along with it, so it does not end with this call.
    return impl_->AddDroppedUris(uriList, std::move(owner), std::move(localHost), walk);
}

void RenameSession::IncludeSubfolders(bool on)
{
    impl_->IncludeSubfolders(on);
}

void RenameSession::Clear()
{
    impl_->Clear();
}

// Not noexcept, unlike Stop: the std::system_error of a thread that cannot be started passes
// through to the window.
void RenameSession::Start()
{
    impl_->Start();
}

void RenameSession::Stop() noexcept
{
    impl_->Stop();
}

void RenameSession::StopAndWait() noexcept
{
    impl_->StopAndWait();
}

bool RenameSession::RequestClose() noexcept
{
    return impl_->RequestClose();
}

bool RenameSession::CloseRequested() const noexcept
{
    return impl_->CloseRequested();
}

bool RenameSession::CanUndo() const noexcept
{
    return impl_->CanUndo();
}

void RenameSession::Undo()
{
    impl_->Undo();
}

void RenameSession::ReadHistory()
{
    impl_->ReadHistory();
}

const std::vector<KeptRun> & RenameSession::History() const noexcept
{
    return impl_->History();
}

// Taken by value, so a path passed from a row of History() stays whole when that list is read
// again.
void RenameSession::UndoRun(std::u16string journal)
{
    impl_->UndoRun(std::move(journal));
}

std::optional<JournalRecord> RenameSession::UnfinishedRun() const
{
    return impl_->UnfinishedRun();
}

void RenameSession::LookForUnfinishedRun(std::function<void(const JournalRecord &)> found)
{
    impl_->LookForUnfinishedRun(found);
}

bool RenameSession::LookingForUnfinishedRun() const noexcept
{
    return impl_->LookingForUnfinishedRun();
}

void RenameSession::Recover(const JournalRecord &record, bool undo)
{
    impl_->Recover(record, undo);
}

std::optional<RenameSession::FailureAt> RenameSession::FirstFailure() const
{
    return impl_->FirstFailure();
}

int RenameSession::FailureCount() const noexcept
{
    return impl_->FailureCount();
}

std::u16string RenameSession::JournalFolderPath() const
{
    return impl_->JournalFolderPath();
}

void RenameSession::SetFilter(RowFilter filter)
{
    impl_->SetFilter(filter);
}

RowFilter RenameSession::Filter() const noexcept
{
    return impl_->Filter();
}

void RenameSession::SetSort(const GridSort &sort)
{
    impl_->SetSort(sort);
}

const GridSort & RenameSession::Sort() const noexcept
{
    return impl_->Sort();
}

FilterCounts RenameSession::Counts() const
{
    return impl_->Counts();
}

int RenameSession::RowCount() const noexcept
{
    return impl_->RowCount();
}

// While a run is going, a row's progress comes from PendingAt and StateAt, not from the entry
// behind this pointer.
const TRenameFile * RenameSession::EntryAt(int row) const
{
    return impl_->EntryAt(row);
}

bool RenameSession::PendingAt(int row) const noexcept
{
    return impl_->PendingAt(row);
}

RowState RenameSession::StateAt(int row) const noexcept
{
    return impl_->StateAt(row);
}

std::u16string RenameSession::Cell(int row, GridColumn column) const
{
    return impl_->Cell(row, column);
}

// Not const, unlike Cell: asking can start the comparison of a twin's two files.
std::u16string RenameSession::Hint(int row)
{
    return impl_->Hint(row);
}

void RenameSession::MoveSameTwinsToTrash()
{
    impl_->MoveSameTwinsToTrash();
}

bool RenameSession::AnyTwin() const noexcept
{
    return impl_->AnyTwin();
}

const TRenameFileList & RenameSession::Entries() const noexcept
{
    return impl_->Entries();
}

std::vector<std::u16string> RenameSession::FoldersAtRows(const std::vector<int> &rows) const
{
    return impl_->FoldersAtRows(rows);
}

} // namespace velmora
