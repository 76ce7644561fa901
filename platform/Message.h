#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::platform {

// Every text the core has for the user, by number. The texts themselves
// live in each window's catalogue (Qt's translations, the Windows string
// table), so that the core never writes a sentence in one language. The
// numbers are the string table's ids: they never change meaning.
enum class MessageId : std::uint16_t {
    // Not a text of ours: the system's own words, a path, a number.
    Verbatim = 0,

    // The run-time library's errors.
    PathTooLong = 1001,
    InvalidFileNameChars = 1002,
    InvalidPathChars = 1003,
    PathFormatNotSupported = 1004,
    PathNotFound = 1005,
    FileNotFound = 1006,
    FileAlreadyExists = 1007,
    DirectoryAlreadyExists = 1008,
    DifferentRoots = 1009,
    SameDirectory = 1010,
    DriveNotFound = 1011,
    ArgumentOutOfRange = 1012,

    // Velmora's own refusals.
    NameNotUtf8 = 1101,
    ReplacedSinceListed = 1102,
    FolderBecameLink = 1103,
    AmbiguousName = 1104,     // %1: the path as shown
    OtherHost = 1105,
    NotAFile = 1106,
    SystemErrorCode = 1107,   // %1: the code, when the system has no text for it
    TwinFileExists = 1108,  // %1: the twin's path
    TwinFolderExists = 1109,  // %1: the twin's path
    NoFreeName = 1110,
    KeptBoth = 1111,  // %1: the name given
    JournalUnwritable = 1112,
    JournalMissing = 1113,
    NothingToUndo = 1114,
    JournalInUse = 1115,
    RunStillGoing = 1116,  // %1 date, %2 the program
    NotConfirmed = 1117,  // an undo or a finish cannot tell the object under a name is its run's
    JournalCannotBegin = 1160,  // %1 the journal folder, %2 why
    WatchJournalWaits = 1161,  // %1 the journal folder, %2 why
    HoldsJournalFolder = 1162,  // %1 the journal folder
    JournalFolderInTree = 1163,  // %1 the folder being worked on

    // Moves by steps through names of ours; %1 is a path.
    StepLinkAside = 1201,
    StepRemoveAside = 1202,
    StepPlaceholder = 1203,
    StepSetAside = 1204,
    StepLinkNewName = 1205,   // no argument
    StepClaimNewName = 1206,
    StepClaimFolder = 1207,
    LeftBehind = 1208,
    KeptUnder = 1209,
    FailedAtStep = 1210,      // %1: the system's error, %2: the step
    FollowedBy = 1211,        // %1 and then %2, as one message
    StepFromAside = 1212,

    // Reports of runs and walks; the arguments are counts.
    RunSummary = 1301,             // %1 renamed, %2 failed, %3 unchanged
    RunSummaryNotReached = 1302,   // the same, and %4 not reached
    ScanProgress = 1303,           // %1 examined, %2 listed
    ScanSummary = 1304,            // %1 examined, %2 listed
    ScanStopped = 1305,            // %1 examined
    RunStopped = 1306,  // the same as RunSummaryNotReached
    ListSummary = 1307,  // %1 to change, %2 twins, %3 not convertible, %4 unchanged
    ConflictHint = 1308,  // after ListSummary when twins are listed
    EncodingHint = 1309,  // after ListSummary when names are not convertible
    UndoSummary = 1310,
    FinishSummary = 1311,
    UnfinishedRun = 1312,  // %1 date, %2 intended, %3 done
    RecoveryQuestion = 1313,
    LeftAsTheyAre = 1314,  // %1 left alone by choice: %2 twins, %3 names not UTF-8
    LogFailures = 1315,    // %1 ERROR lines in the log, %2 the key that goes to the first

    // The grid.
    ColumnSource = 1401,
    ColumnDest = 1402,
    CellNotUtf8 = 1403,
    HintNotUtf8 = 1404,            // %1: the name's bytes
    Refusal = 1405,                // %1: why, %2: the path
    AddedDuringRun = 1406,
    StateRenamed = 1407,  // %1: the new name
    StateFailed = 1408,  // %1: why
    StateUnchanged = 1409,
    StateConflict = 1410,  // %1: the twin's path
    TwinFileFacts = 1411,  // %1 size, %2 date
    TwinFolderFacts = 1412,  // %1 date
    TwinSameContents = 1413,
    TwinDifferentContents = 1414,
    MarkRenamed = 1416,  // the mark column's one sign each
    MarkFailed = 1417,
    MarkConflict = 1418,
    MarkNotConvertible = 1419,
    StateReadIn = 1420,  // %1: the encoding
    StateRepaired = 1421,  // %1: the code page it was shown in, %2: what its bytes are
    StateUndecided = 1422,  // %1: the encodings, comma separated
    StateNoReading = 1423,
    CellRead = 1424,  // %1: the new name, %2: the encoding
    TwinExisting = 1425,  // %1: the twin's facts (TwinFileFacts, TwinFolderFacts)
    TwinOwn = 1426,       // %1: the entry's own facts

    ColumnFolder = 1427,
    FilterAll = 1428,  // the grid's filters
    FilterStillToDo = 1429,
    FilterTwins = 1430,
    FilterNotUtf8 = 1431,
    FilterFailed = 1432,
    FilterRenamed = 1433,
    FilterChoice = 1434,  // %1 the filter, %2 its rows
    FilterCjkCompat = 1435,
    ChoiceKeepCjkCompat = 1578,
    ChoiceRepair = 1577,
    ChoiceEncodingAuto = 1576,
    ChoiceEncoding = 1575,  // %1: the encoding names are read in
    ChoiceKeepBoth = 1574,
    ChoicesRemembered = 1573,  // %1: the choices that are on, listed
    StatusFolderAlone = 1572,  // %1: the folder's name
    StateFolderAlone = 1571,  // a folder listed by itself whose name needs no change
    CliRunsHeader = 1570,  // --list-runs' columns, tab separated
    CliRunsMoreGiven = 1579,  // after the paths a run was given that are listed: %1 more
    MarkCjkCompat = 1436,  // a name whose NFC changes a CJK compatibility ideograph
    StateCjkCompat = 1437,
    TrashUnavailable = 1438,
    TrashContentsDiffer = 1439,
    TrashContentsUnread = 1440,
    TrashNotJournaled = 1441,
    TrashStopped = 1442,
    Trashed = 1443,  // %1: the twin that keeps the name
    TrashSummary = 1444,  // %1 moved, %2 not moved
    MarkTrashed = 1445,
    StateTrashed = 1446,  // %1: where it lies in the trash
    TwinComparing = 1447,
    TwinLogFacts = 1448,  // %1 what each of a twin pair is, after the failure
    FactThen = 1449,  // %1 and %2, listed
    HistoryTitle = 1474,  // the dialog of the runs kept in the journals
    HistoryMenu = 1475,
    HistoryUndo = 1476,
    HistoryClose = 1477,
    HistoryColumnWhen = 1478,
    HistoryColumnBy = 1479,
    HistoryColumnRoots = 1480,
    HistoryColumnCounts = 1481,
    HistoryColumnState = 1482,
    HistoryByWindow = 1483,
    HistoryByCli = 1484,
    HistoryByWatch = 1485,
    HistoryCounts = 1486,  // %1 renamed, %2 failed, %3 planned
    HistoryRootsMore = 1487,  // %1 the first folder, %2 how many more
    HistoryRunning = 1488,
    HistoryCutOff = 1489,
    HistoryStopped = 1490,
    HistoryFinished = 1491,
    HistoryUndone = 1492,
    TrashFolderKept = 1470,
    TrashTwinGone = 1471,
    TrashTwinReplaced = 1472,
    TrashContentsChanged = 1473,
    WatchOverflow = 1515,
    WatchLimit = 1516,  // %1: the limit
    WatchRootGone = 1517,
    WatchLoop = 1518,
    WatchUnavailable = 1519,
    WatchBatchDone = 1520,  // %1 names renamed
    WatchBatchTrouble = 1521,  // %1 renamed, %2 failed
    WatchNoTray = 1522,
    WatchNoNotifications = 1523,
    WatchEngineEnded = 1524,  // %1: exit status
    WatchEngineGaveUp = 1525,
    WatchEngineMissing = 1526,  // %1: the program looked for
    WatchWatching = 1530,
    WatchRootNotNfc = 1541,  // %1: the name in NFC
    WatchRootWaiting = 1542,
    WatchRootBack = 1543,
    WatchFolderUnwatched = 1544,  // %1: why
    WatchLeftAsUndone = 1545,
    WatchRecentUndone = 1546,  // %1: the change, "old → new"
    // velmora-cli.
    CliUsage = 1501,
    CliUnknownOption = 1502,       // %1: the option
    CliNoPath = 1503,
    CliTryHelp = 1504,
    CliDryRunSummary = 1505,       // %1 would rename, %2 would fail, %3 unchanged
    CliNotReached = 1506,
    CliProgress = 1507,            // %1 taken of %2, %3 a second, %4 left
    WindowUsage = 1508,
    CliBadValue = 1509,  // %1 the option, %2 the value
    CliRecoverHow = 1510,
    CliRecoverNoPath = 1511,
    CliStopped = 1512,  // %1 renamed, %2 failed, %3 not reached
    CliSkipped = 1513,  // %1 in all, %2 twins, %3 names not UTF-8
    CliRunsRemoved = 1514,  // %1 how many settled runs are kept
    ZipNotArchive = 1601,
    ZipSplit = 1602,
    ZipMaskedDirectory = 1603,
    ZipDirectoryDamaged = 1604,
    ZipEntryDamaged = 1605,  // %1: the entry
    ZipOverlapping = 1606,  // %1, %2: the entries
    ZipLocalDisagrees = 1607,  // %1: the entry
    ZipReadFailed = 1608,  // %1: the system error
    ZipCrcMismatch = 1609,  // %1: the entry
    ZipEntryMethod = 1610,  // %1: the entry, %2: the method number
    ZipEntryEncrypted = 1611,  // %1: the entry
    InstanceFolderRefused = 1594,  // %1 the folder
    CliListStopped = 1593,
    CliListTooLarge = 1592,  // %1 the list, %2 the most megabytes
    CliListPathTooLong = 1591,  // %1 the list, %2 the most bytes of a path
    CliListUnreadable = 1590,  // %1 the list, %2 the system's reason
    ZipWriteFailed = 1612,
    ZipRepairTooLarge = 1613,
    ZipVerifyFailed = 1614,  // %1: why
    ZipVerifyDisagrees = 1615,  // %1: the entry
    ZipNotRepaired = 1616,  // %1: the archive, %2: why
    ZipRepaired = 1617,  // %1: the archive, %2: the count
    ZipWouldRepair = 1618,  // %1: the archive, %2: the count
    ZipNothingToRepair = 1619,  // %1: the archive
    ZipTwinEntry = 1620,  // %1: the other entry
    ZipNameUnread = 1621,
    ZipMacDropped = 1622,  // %1: the count
    ZipReadIn = 1623,  // %1: the encoding
    ArchiveColumnName = 1630,
    ArchiveColumnNewName = 1631,
    ArchiveColumnWhere = 1632,
    ArchiveSummary = 1633,  // %1 archives, %2 to repair, %3 twins, %4 unread, %5 left out
    ArchiveReadIn = 1634,  // %1: the archive, %2: the encoding
    ArchiveMarkDropped = 1635,
    ArchiveHintChanges = 1636,  // %1: the right name
    ArchiveHintUnread = 1637,
    ArchiveHintDropped = 1638,
    ArchiveNotListed = 1639,  // %1: the archive, %2: why
    ArchiveUndone = 1640,  // %1: the archive
    ArchiveTitle = 1641,
    ArchiveMenu = 1642,
    ArchiveOpen = 1643,
    ArchiveRepair = 1644,
    ArchiveUndo = 1645,
    ArchiveStop = 1646,
    ArchiveDropMac = 1647,
    ArchiveFilter = 1648,
    ArchiveEncoding = 1649,
};

// Every id that has a text, for the checks that each catalogue holds them all.
inline constexpr MessageId kCatalogueIds[] = {
    MessageId::PathTooLong, MessageId::InvalidFileNameChars, MessageId::InvalidPathChars,
    MessageId::PathFormatNotSupported, MessageId::PathNotFound, MessageId::FileNotFound,
    MessageId::FileAlreadyExists, MessageId::DirectoryAlreadyExists, MessageId::DifferentRoots,
    MessageId::SameDirectory, MessageId::DriveNotFound, MessageId::ArgumentOutOfRange,
    MessageId::NameNotUtf8, MessageId::ReplacedSinceListed, MessageId::FolderBecameLink,
    MessageId::AmbiguousName, MessageId::OtherHost, MessageId::NotAFile, MessageId::SystemErrorCode,
    MessageId::StepLinkAside, MessageId::StepRemoveAside, MessageId::StepPlaceholder, MessageId::StepSetAside,
    MessageId::StepLinkNewName, MessageId::StepClaimNewName, MessageId::StepClaimFolder, MessageId::LeftBehind,
    MessageId::KeptUnder, MessageId::FailedAtStep, MessageId::FollowedBy,
    MessageId::RunSummary, MessageId::RunSummaryNotReached, MessageId::ScanProgress, MessageId::ScanSummary,
    MessageId::ScanStopped,
    MessageId::ColumnSource, MessageId::ColumnDest, MessageId::CellNotUtf8, MessageId::HintNotUtf8,
    MessageId::Refusal, MessageId::AddedDuringRun, MessageId::WindowUsage,
    MessageId::CliUsage, MessageId::CliUnknownOption, MessageId::CliNoPath, MessageId::CliTryHelp,
    MessageId::CliDryRunSummary, MessageId::CliNotReached, MessageId::CliProgress,
    MessageId::TwinFileExists,
    MessageId::TwinFolderExists,
    MessageId::NoFreeName,
    MessageId::KeptBoth,
    MessageId::StepFromAside,
    MessageId::RunStopped,
    MessageId::ListSummary,
    MessageId::StateRenamed,
    MessageId::StateFailed,
    MessageId::StateUnchanged,
    MessageId::StateConflict,
    MessageId::TwinFileFacts,
    MessageId::TwinFolderFacts,
    MessageId::TwinSameContents,
    MessageId::TwinDifferentContents,
    MessageId::CliBadValue,
    MessageId::MarkRenamed,
    MessageId::MarkFailed,
    MessageId::MarkConflict,
    MessageId::MarkNotConvertible,
    MessageId::ConflictHint,
    MessageId::EncodingHint,
    MessageId::StateReadIn,
    MessageId::StateRepaired,
    MessageId::StateUndecided,
    MessageId::StateNoReading,
    MessageId::CellRead,
    MessageId::JournalUnwritable,
    MessageId::JournalMissing,
    MessageId::JournalCannotBegin,
    MessageId::WatchJournalWaits,
    MessageId::HoldsJournalFolder,
    MessageId::JournalFolderInTree,
    MessageId::UndoSummary,
    MessageId::FinishSummary,
    MessageId::UnfinishedRun,
    MessageId::CliRecoverHow,
    MessageId::NothingToUndo,
    MessageId::RecoveryQuestion,
    MessageId::JournalInUse,
    MessageId::RunStillGoing,
    MessageId::NotConfirmed,
    MessageId::CliRecoverNoPath,
    MessageId::CliStopped,
    MessageId::CliSkipped,
    MessageId::CliRunsRemoved,
    MessageId::LeftAsTheyAre,
    MessageId::LogFailures,
    MessageId::TwinExisting,
    MessageId::TwinOwn,
    MessageId::WatchRootNotNfc,
    MessageId::WatchRootWaiting,
    MessageId::WatchRootBack,
    MessageId::WatchFolderUnwatched,
    MessageId::WatchLeftAsUndone,
    MessageId::WatchRecentUndone,
    MessageId::WatchEngineMissing,
    MessageId::WatchWatching,
    MessageId::WatchEngineGaveUp,
    MessageId::WatchEngineEnded,
    MessageId::WatchNoNotifications,
    MessageId::WatchNoTray,
    MessageId::WatchBatchTrouble,
    MessageId::WatchBatchDone,
    MessageId::WatchUnavailable,
    MessageId::WatchLoop,
    MessageId::WatchRootGone,
    MessageId::WatchLimit,
    MessageId::WatchOverflow,
    MessageId::FactThen,
    MessageId::TwinLogFacts,
    MessageId::TwinComparing,
    MessageId::StateTrashed,
    MessageId::MarkTrashed,
    MessageId::TrashSummary,
    MessageId::Trashed,
    MessageId::TrashStopped,
    MessageId::TrashNotJournaled,
    MessageId::TrashContentsUnread,
    MessageId::TrashContentsDiffer,
    MessageId::TrashUnavailable,
    MessageId::StateCjkCompat,
    MessageId::MarkCjkCompat,
    MessageId::ColumnFolder,
    MessageId::FilterAll,
    MessageId::FilterStillToDo,
    MessageId::FilterTwins,
    MessageId::FilterNotUtf8,
    MessageId::FilterCjkCompat,
    MessageId::ChoiceKeepCjkCompat,
    MessageId::ChoiceRepair,
    MessageId::ChoiceEncodingAuto,
    MessageId::ChoiceEncoding,
    MessageId::ChoiceKeepBoth,
    MessageId::ChoicesRemembered,
    MessageId::StatusFolderAlone,
    MessageId::StateFolderAlone,
    MessageId::CliRunsHeader,
    MessageId::CliRunsMoreGiven,
    MessageId::FilterFailed,
    MessageId::FilterRenamed,
    MessageId::FilterChoice,
    MessageId::TrashFolderKept,
    MessageId::TrashTwinGone,
    MessageId::TrashTwinReplaced,
    MessageId::TrashContentsChanged,
    MessageId::ZipNotArchive,
    MessageId::ZipSplit,
    MessageId::ZipMaskedDirectory,
    MessageId::ZipDirectoryDamaged,
    MessageId::ZipEntryDamaged,
    MessageId::ZipOverlapping,
    MessageId::ZipLocalDisagrees,
    MessageId::ZipReadFailed,
    MessageId::ZipCrcMismatch,
    MessageId::ZipEntryMethod,
    MessageId::ZipEntryEncrypted,
    MessageId::CliListUnreadable,
    MessageId::CliListPathTooLong,
    MessageId::CliListTooLarge,
    MessageId::CliListStopped,
    MessageId::InstanceFolderRefused,
    MessageId::ZipWriteFailed,
    MessageId::ZipRepairTooLarge,
    MessageId::ZipVerifyFailed,
    MessageId::ZipVerifyDisagrees,
    MessageId::ZipNotRepaired,
    MessageId::ZipRepaired,
    MessageId::ZipWouldRepair,
    MessageId::ZipNothingToRepair,
    MessageId::ZipTwinEntry,
    MessageId::ZipNameUnread,
    MessageId::ZipMacDropped,
    MessageId::ZipReadIn,
    MessageId::ArchiveColumnName,
    MessageId::ArchiveColumnNewName,
    MessageId::ArchiveColumnWhere,
    MessageId::ArchiveSummary,
    MessageId::ArchiveReadIn,
    MessageId::ArchiveMarkDropped,
    MessageId::ArchiveHintChanges,
    MessageId::ArchiveHintUnread,
    MessageId::ArchiveHintDropped,
    MessageId::ArchiveNotListed,
    MessageId::ArchiveUndone,
    MessageId::ArchiveTitle,
    MessageId::ArchiveMenu,
    MessageId::ArchiveOpen,
    MessageId::ArchiveRepair,
    MessageId::ArchiveUndo,
    MessageId::ArchiveStop,
    MessageId::ArchiveDropMac,
    MessageId::ArchiveFilter,
    MessageId::ArchiveEncoding,
    MessageId::HistoryTitle,
    MessageId::HistoryMenu,
    MessageId::HistoryUndo,
    MessageId::HistoryClose,
    MessageId::HistoryColumnWhen,
    MessageId::HistoryColumnBy,
    MessageId::HistoryColumnRoots,
    MessageId::HistoryColumnCounts,
    MessageId::HistoryColumnState,
    MessageId::HistoryByWindow,
    MessageId::HistoryByCli,
    MessageId::HistoryByWatch,
    MessageId::HistoryCounts,
    MessageId::HistoryRootsMore,
    MessageId::HistoryRunning,
    MessageId::HistoryCutOff,
    MessageId::HistoryStopped,
    MessageId::HistoryFinished,
    MessageId::HistoryUndone,
};

// A text for the user: an id and what fills its "%1", "%2", ... — or, for
// Verbatim, the text itself.
struct Message {
    MessageId id = MessageId::Verbatim;
    std::u16string text;
    std::vector<Message> args;

    bool operator==(const Message &) const = default;
    // No text at all: a message that is not there.
    bool Empty() const noexcept { return id == MessageId::Verbatim && text.empty(); }
};

inline Message Said(MessageId id, std::initializer_list<Message> args = {})
{
    return Message{id, {}, std::vector<Message>(args)};
}

inline Message Verbatim(std::u16string text)
{
    return Message{MessageId::Verbatim, std::move(text), {}};
}

// `first`, then `then` as one message; `first` alone when `then` is empty.
inline Message FollowedBy(Message first, Message then)
{
    if (then.Empty())
        return first;
    return Message{MessageId::FollowedBy, {}, {std::move(first), std::move(then)}};
}

// A count, written as digits grouped by thousands ("1,234,567"): the
// catalogue's text places it.
Message Count(std::int64_t value);

// A number written as plain digits: a code, not a count.
std::u16string Digits(std::int64_t value);

// Where the texts come from: a window's catalogue.
class Catalogue {
public:
    virtual ~Catalogue() = default;
    // The text of an id, with "%1", "%2", ... where its arguments go.
    virtual std::u16string Template(MessageId id) const = 0;
};

// The message as the user reads it: each "%N" of its text replaced once by
// its argument, itself written out the same way. What an argument brings
// is never read again for "%N" (a path may hold "%1").
std::u16string Rendered(const Message &message, const Catalogue &catalogue);

} // namespace velmora::platform
