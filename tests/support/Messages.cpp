#include "support/Messages.h"

#include "support/Utf.h"

#include <string>

namespace velmora::test {

namespace {

using platform::MessageId;

struct Spelling {
    MessageId id;
    const char16_t *name;
    int arguments;
};

constexpr Spelling kSpellings[] = {
    {MessageId::PathTooLong, u"PathTooLong", 0},
    {MessageId::InvalidFileNameChars, u"InvalidFileNameChars", 0},
    {MessageId::InvalidPathChars, u"InvalidPathChars", 0},
    {MessageId::PathFormatNotSupported, u"PathFormatNotSupported", 0},
    {MessageId::PathNotFound, u"PathNotFound", 0},
    {MessageId::FileNotFound, u"FileNotFound", 0},
    {MessageId::FileAlreadyExists, u"FileAlreadyExists", 0},
    {MessageId::DirectoryAlreadyExists, u"DirectoryAlreadyExists", 0},
    {MessageId::DifferentRoots, u"DifferentRoots", 0},
    {MessageId::SameDirectory, u"SameDirectory", 0},
    {MessageId::DriveNotFound, u"DriveNotFound", 0},
    {MessageId::ArgumentOutOfRange, u"ArgumentOutOfRange", 0},
    {MessageId::NameNotUtf8, u"NameNotUtf8", 0},
    {MessageId::ReplacedSinceListed, u"ReplacedSinceListed", 0},
    {MessageId::FolderBecameLink, u"FolderBecameLink", 0},
    {MessageId::AmbiguousName, u"AmbiguousName", 1},
    {MessageId::OtherHost, u"OtherHost", 0},
    {MessageId::NotAFile, u"NotAFile", 0},
    {MessageId::SystemErrorCode, u"SystemErrorCode", 1},
    {MessageId::StepLinkAside, u"StepLinkAside", 1},
    {MessageId::StepRemoveAside, u"StepRemoveAside", 1},
    {MessageId::StepPlaceholder, u"StepPlaceholder", 1},
    {MessageId::StepSetAside, u"StepSetAside", 1},
    {MessageId::StepLinkNewName, u"StepLinkNewName", 0},
    {MessageId::StepClaimNewName, u"StepClaimNewName", 1},
    {MessageId::StepClaimFolder, u"StepClaimFolder", 1},
    {MessageId::LeftBehind, u"LeftBehind", 1},
    {MessageId::KeptUnder, u"KeptUnder", 1},
    {MessageId::FailedAtStep, u"FailedAtStep", 2},
    {MessageId::FollowedBy, u"FollowedBy", 2},
    {MessageId::RunSummary, u"RunSummary", 3},
    {MessageId::RunSummaryNotReached, u"RunSummaryNotReached", 4},
    {MessageId::ScanProgress, u"ScanProgress", 2},
    {MessageId::ScanSummary, u"ScanSummary", 2},
    {MessageId::ScanStopped, u"ScanStopped", 1},
    {MessageId::ColumnSource, u"ColumnSource", 0},
    {MessageId::ColumnDest, u"ColumnDest", 0},
    {MessageId::CellNotUtf8, u"CellNotUtf8", 0},
    {MessageId::HintNotUtf8, u"HintNotUtf8", 1},
    {MessageId::Refusal, u"Refusal", 2},
    {MessageId::AddedDuringRun, u"AddedDuringRun", 0},
    {MessageId::WindowUsage, u"WindowUsage", 0},
    {MessageId::CliUsage, u"CliUsage", 0},
    {MessageId::CliUnknownOption, u"CliUnknownOption", 1},
    {MessageId::CliNoPath, u"CliNoPath", 0},
    {MessageId::CliTryHelp, u"CliTryHelp", 0},
    {MessageId::CliDryRunSummary, u"CliDryRunSummary", 3},
    {MessageId::CliNotReached, u"CliNotReached", 0},
    {MessageId::CliProgress, u"CliProgress", 4},
    {MessageId::TwinFileExists, u"TwinFileExists", 1},
    {MessageId::TwinFolderExists, u"TwinFolderExists", 1},
    {MessageId::NoFreeName, u"NoFreeName", 0},
    {MessageId::KeptBoth, u"KeptBoth", 1},
    {MessageId::StepFromAside, u"StepFromAside", 1},
    {MessageId::RunStopped, u"RunStopped", 4},
    {MessageId::ListSummary, u"ListSummary", 4},
    {MessageId::StateRenamed, u"StateRenamed", 1},
    {MessageId::StateFailed, u"StateFailed", 1},
    {MessageId::StateUnchanged, u"StateUnchanged", 0},
    {MessageId::StateConflict, u"StateConflict", 1},
    {MessageId::TwinFileFacts, u"TwinFileFacts", 2},
    {MessageId::TwinFolderFacts, u"TwinFolderFacts", 1},
    {MessageId::TwinSameContents, u"TwinSameContents", 0},
    {MessageId::TwinDifferentContents, u"TwinDifferentContents", 0},
    {MessageId::CliBadValue, u"CliBadValue", 2},
    {MessageId::MarkRenamed, u"MarkRenamed", 0},
    {MessageId::MarkFailed, u"MarkFailed", 0},
    {MessageId::MarkConflict, u"MarkConflict", 0},
    {MessageId::MarkNotConvertible, u"MarkNotConvertible", 0},
    {MessageId::ConflictHint, u"ConflictHint", 0},
    {MessageId::EncodingHint, u"EncodingHint", 0},
    {MessageId::StateReadIn, u"StateReadIn", 1},
    {MessageId::StateRepaired, u"StateRepaired", 2},
    {MessageId::StateUndecided, u"StateUndecided", 1},
    {MessageId::StateNoReading, u"StateNoReading", 0},
    {MessageId::CellRead, u"CellRead", 2},
    {MessageId::JournalUnwritable, u"JournalUnwritable", 0},
    {MessageId::JournalMissing, u"JournalMissing", 0},
    {MessageId::JournalCannotBegin, u"JournalCannotBegin", 2},
    {MessageId::WatchJournalWaits, u"WatchJournalWaits", 2},
    {MessageId::HoldsJournalFolder, u"HoldsJournalFolder", 1},
    {MessageId::JournalFolderInTree, u"JournalFolderInTree", 1},
    {MessageId::UndoSummary, u"UndoSummary", 2},
    {MessageId::FinishSummary, u"FinishSummary", 2},
    {MessageId::UnfinishedRun, u"UnfinishedRun", 3},
    {MessageId::CliRecoverHow, u"CliRecoverHow", 0},
    {MessageId::NothingToUndo, u"NothingToUndo", 0},
    {MessageId::RecoveryQuestion, u"RecoveryQuestion", 0},
    {MessageId::JournalInUse, u"JournalInUse", 0},
    {MessageId::RunStillGoing, u"RunStillGoing", 2},
    {MessageId::NotConfirmed, u"NotConfirmed", 0},
    {MessageId::CliRecoverNoPath, u"CliRecoverNoPath", 0},
    {MessageId::CliStopped, u"CliStopped", 3},
    {MessageId::CliSkipped, u"CliSkipped", 3},
    {MessageId::CliRunsRemoved, u"CliRunsRemoved", 1},
    {MessageId::LeftAsTheyAre, u"LeftAsTheyAre", 3},
    {MessageId::LogFailures, u"LogFailures", 2},
    {MessageId::TwinExisting, u"TwinExisting", 1},
    {MessageId::TwinOwn, u"TwinOwn", 1},
    {MessageId::WatchRootNotNfc, u"WatchRootNotNfc", 1},
    {MessageId::WatchRootWaiting, u"WatchRootWaiting", 0},
    {MessageId::WatchRootBack, u"WatchRootBack", 0},
    {MessageId::WatchFolderUnwatched, u"WatchFolderUnwatched", 1},
    {MessageId::WatchLeftAsUndone, u"WatchLeftAsUndone", 0},
    {MessageId::WatchRecentUndone, u"WatchRecentUndone", 1},
    {MessageId::WatchEngineMissing, u"WatchEngineMissing", 1},
    {MessageId::WatchWatching, u"WatchWatching", 0},
    {MessageId::WatchEngineGaveUp, u"WatchEngineGaveUp", 0},
    {MessageId::WatchEngineEnded, u"WatchEngineEnded", 1},
    {MessageId::WatchNoNotifications, u"WatchNoNotifications", 0},
    {MessageId::WatchNoTray, u"WatchNoTray", 0},
    {MessageId::WatchBatchTrouble, u"WatchBatchTrouble", 2},
    {MessageId::WatchBatchDone, u"WatchBatchDone", 1},
    {MessageId::WatchUnavailable, u"WatchUnavailable", 0},
    {MessageId::WatchLoop, u"WatchLoop", 0},
    {MessageId::WatchRootGone, u"WatchRootGone", 0},
    {MessageId::WatchLimit, u"WatchLimit", 1},
    {MessageId::WatchOverflow, u"WatchOverflow", 0},
    {MessageId::FactThen, u"FactThen", 2},
    {MessageId::HistoryTitle, u"HistoryTitle", 0},
    {MessageId::HistoryMenu, u"HistoryMenu", 0},
    {MessageId::HistoryUndo, u"HistoryUndo", 0},
    {MessageId::HistoryClose, u"HistoryClose", 0},
    {MessageId::HistoryColumnWhen, u"HistoryColumnWhen", 0},
    {MessageId::HistoryColumnBy, u"HistoryColumnBy", 0},
    {MessageId::HistoryColumnRoots, u"HistoryColumnRoots", 0},
    {MessageId::HistoryColumnCounts, u"HistoryColumnCounts", 0},
    {MessageId::HistoryColumnState, u"HistoryColumnState", 0},
    {MessageId::HistoryByWindow, u"HistoryByWindow", 0},
    {MessageId::HistoryByCli, u"HistoryByCli", 0},
    {MessageId::HistoryByWatch, u"HistoryByWatch", 0},
    {MessageId::HistoryCounts, u"HistoryCounts", 3},
    {MessageId::HistoryRootsMore, u"HistoryRootsMore", 2},
    {MessageId::HistoryRunning, u"HistoryRunning", 0},
    {MessageId::HistoryCutOff, u"HistoryCutOff", 0},
    {MessageId::HistoryStopped, u"HistoryStopped", 0},
    {MessageId::HistoryFinished, u"HistoryFinished", 0},
    {MessageId::HistoryUndone, u"HistoryUndone", 0},
    {MessageId::TrashFolderKept, u"TrashFolderKept", 0},
    {MessageId::TrashTwinGone, u"TrashTwinGone", 0},
    {MessageId::TrashTwinReplaced, u"TrashTwinReplaced", 0},
    {MessageId::TrashContentsChanged, u"TrashContentsChanged", 0},
    {MessageId::TwinLogFacts, u"TwinLogFacts", 1},
    {MessageId::TwinComparing, u"TwinComparing", 0},
    {MessageId::StateTrashed, u"StateTrashed", 1},
    {MessageId::MarkTrashed, u"MarkTrashed", 0},
    {MessageId::TrashSummary, u"TrashSummary", 2},
    {MessageId::Trashed, u"Trashed", 1},
    {MessageId::TrashStopped, u"TrashStopped", 0},
    {MessageId::TrashNotJournaled, u"TrashNotJournaled", 0},
    {MessageId::TrashContentsUnread, u"TrashContentsUnread", 0},
    {MessageId::TrashContentsDiffer, u"TrashContentsDiffer", 0},
    {MessageId::TrashUnavailable, u"TrashUnavailable", 0},
    {MessageId::StateCjkCompat, u"StateCjkCompat", 0},
    {MessageId::MarkCjkCompat, u"MarkCjkCompat", 0},
    {MessageId::ColumnFolder, u"ColumnFolder", 0},
    {MessageId::FilterAll, u"FilterAll", 0},
    {MessageId::FilterStillToDo, u"FilterStillToDo", 0},
    {MessageId::FilterTwins, u"FilterTwins", 0},
    {MessageId::FilterNotUtf8, u"FilterNotUtf8", 0},
    {MessageId::CliListUnreadable, u"CliListUnreadable", 2},
    {MessageId::CliListPathTooLong, u"CliListPathTooLong", 2},
    {MessageId::CliListTooLarge, u"CliListTooLarge", 2},
    {MessageId::CliListStopped, u"CliListStopped", 0},
    {MessageId::InstanceFolderRefused, u"InstanceFolderRefused", 1},
    {MessageId::FilterCjkCompat, u"FilterCjkCompat", 0},
    {MessageId::ChoiceKeepCjkCompat, u"ChoiceKeepCjkCompat", 0},
    {MessageId::ChoiceRepair, u"ChoiceRepair", 0},
    {MessageId::ChoiceEncodingAuto, u"ChoiceEncodingAuto", 0},
    {MessageId::ChoiceEncoding, u"ChoiceEncoding", 1},
    {MessageId::ChoiceKeepBoth, u"ChoiceKeepBoth", 0},
    {MessageId::ChoicesRemembered, u"ChoicesRemembered", 1},
    {MessageId::StatusFolderAlone, u"StatusFolderAlone", 1},
    {MessageId::StateFolderAlone, u"StateFolderAlone", 0},
    {MessageId::CliRunsHeader, u"CliRunsHeader", 0},
    {MessageId::CliRunsMoreGiven, u"CliRunsMoreGiven", 1},
    {MessageId::FilterFailed, u"FilterFailed", 0},
    {MessageId::FilterRenamed, u"FilterRenamed", 0},
    {MessageId::FilterChoice, u"FilterChoice", 2},
    {MessageId::ZipNotArchive, u"ZipNotArchive", 0},
    {MessageId::ZipSplit, u"ZipSplit", 0},
    {MessageId::ZipMaskedDirectory, u"ZipMaskedDirectory", 0},
    {MessageId::ZipDirectoryDamaged, u"ZipDirectoryDamaged", 0},
    {MessageId::ZipEntryDamaged, u"ZipEntryDamaged", 1},
    {MessageId::ZipOverlapping, u"ZipOverlapping", 2},
    {MessageId::ZipLocalDisagrees, u"ZipLocalDisagrees", 1},
    {MessageId::ZipReadFailed, u"ZipReadFailed", 1},
    {MessageId::ZipCrcMismatch, u"ZipCrcMismatch", 1},
    {MessageId::ZipEntryMethod, u"ZipEntryMethod", 2},
    {MessageId::ZipEntryEncrypted, u"ZipEntryEncrypted", 1},
    {MessageId::ZipWriteFailed, u"ZipWriteFailed", 0},
    {MessageId::ZipRepairTooLarge, u"ZipRepairTooLarge", 0},
    {MessageId::ZipVerifyFailed, u"ZipVerifyFailed", 1},
    {MessageId::ZipVerifyDisagrees, u"ZipVerifyDisagrees", 1},
    {MessageId::ZipNotRepaired, u"ZipNotRepaired", 2},
    {MessageId::ZipRepaired, u"ZipRepaired", 2},
    {MessageId::ZipWouldRepair, u"ZipWouldRepair", 2},
    {MessageId::ZipNothingToRepair, u"ZipNothingToRepair", 1},
    {MessageId::ZipTwinEntry, u"ZipTwinEntry", 1},
    {MessageId::ZipNameUnread, u"ZipNameUnread", 0},
    {MessageId::ZipMacDropped, u"ZipMacDropped", 1},
    {MessageId::ZipReadIn, u"ZipReadIn", 1},
    {MessageId::ArchiveColumnName, u"ArchiveColumnName", 0},
    {MessageId::ArchiveColumnNewName, u"ArchiveColumnNewName", 0},
    {MessageId::ArchiveColumnWhere, u"ArchiveColumnWhere", 0},
    {MessageId::ArchiveSummary, u"ArchiveSummary", 5},
    {MessageId::ArchiveReadIn, u"ArchiveReadIn", 2},
    {MessageId::ArchiveMarkDropped, u"ArchiveMarkDropped", 0},
    {MessageId::ArchiveHintChanges, u"ArchiveHintChanges", 1},
    {MessageId::ArchiveHintUnread, u"ArchiveHintUnread", 0},
    {MessageId::ArchiveHintDropped, u"ArchiveHintDropped", 0},
    {MessageId::ArchiveNotListed, u"ArchiveNotListed", 2},
    {MessageId::ArchiveUndone, u"ArchiveUndone", 1},
    {MessageId::ArchiveTitle, u"ArchiveTitle", 0},
    {MessageId::ArchiveMenu, u"ArchiveMenu", 0},
    {MessageId::ArchiveOpen, u"ArchiveOpen", 0},
    {MessageId::ArchiveRepair, u"ArchiveRepair", 0},
    {MessageId::ArchiveUndo, u"ArchiveUndo", 0},
    {MessageId::ArchiveStop, u"ArchiveStop", 0},
    {MessageId::ArchiveDropMac, u"ArchiveDropMac", 0},
    {MessageId::ArchiveFilter, u"ArchiveFilter", 0},
    {MessageId::ArchiveEncoding, u"ArchiveEncoding", 0},
};

const Spelling *SpellingOf(MessageId id)
{
    for (const Spelling &spelling : kSpellings) {
        if (spelling.id == id)
            return &spelling;
    }
    return nullptr;
}

} // namespace

std::u16string NameOf(MessageId id)
{
    const Spelling *spelling = SpellingOf(id);
    return spelling ? spelling->name : u"Unknown" + U16(std::to_string(static_cast<int>(id)));
}

std::u16string SpellingCatalogue::Template(MessageId id) const
{
    std::u16string text = NameOf(id);
    const Spelling *spelling = SpellingOf(id);
    const int arguments = spelling ? spelling->arguments : 0;
    for (int i = 1; i <= arguments; ++i) {
        text += i == 1 ? u"(" : u", ";
        text += u'%';
        text += static_cast<char16_t>(u'0' + i);
    }
    if (arguments > 0)
        text += u')';
    return text;
}

std::u16string Spelled(const platform::Message &message)
{
    return platform::Rendered(message, SpellingCatalogue());
}

} // namespace velmora::test

namespace velmora::platform {

void PrintTo(const Message &message, std::ostream *os)
{
    *os << test::Escaped(test::Spelled(message));
}

void PrintTo(MessageId id, std::ostream *os)
{
    *os << test::Escaped(test::NameOf(id));
}

} // namespace velmora::platform
