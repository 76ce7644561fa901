#pragma once

#include "model/Model.h"
#include "platform/Message.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// What a row stands for now, as the window was told: still to be renamed,
// renamed, failed (with the reason on hover), nothing to do, its NFC name
// taken by a twin, a name that has no NFC form, or a copy moved to the
// trash because its twin holds the same bytes.
enum class RowState : std::uint8_t { Pending, Renamed, Failed, Unchanged, Conflict, NotConvertible, Trashed };

// Whether a row in that state still has its rename to do.
constexpr bool IsStillToDo(RowState state) noexcept
{
    return state != RowState::Renamed && state != RowState::Unchanged && state != RowState::Trashed;
}

// What the session knows of a row besides its entry: its state, why it
// failed, the twin in its way, the numbered path it was given (or where
// it lies in the trash).
struct RowFacts {
    RowState state = RowState::Pending;
    const platform::Message *failure = nullptr;
    const std::u16string *twin = nullptr;
    const std::u16string *keptAs = nullptr;
    // Of a twin row: whether its two files hold the same bytes, once
    // compared, and whether they are being compared now.
    const bool *sameBytes = nullptr;
    bool comparing = false;
    // How the session reads names now: a name left unread says why.
    const NameDecoding *decoding = nullptr;
    // A folder listed by itself (サブフォルダー off): what is inside it
    // was not looked at.
    bool folderAlone = false;
};

// The grid's columns, in the order both windows show them: the mark, the
// name, the new name, and the folder the entry is in.
enum GridColumn { kColumnDifferent = 0, kColumnSource = 1, kColumnDest = 2, kColumnFolder = 3 };
inline constexpr int kGridColumnCount = 4;

// The folder part of a path, as the folder column shows it (a root keeps
// its separator).
std::u16string_view FolderOf(std::u16string_view path) noexcept;

// The column titles; the mark column has none.
std::u16string GridColumnTitle(GridColumn column, const platform::Catalogue &texts);

// What a cell of an entry's row shows: the row's state as one sign (the
// check mark while a rename is pending), the name part of the source as a
// user should read it, and the name part of the destination (the numbered
// name it was given, when it was).
std::u16string GridCellText(const TRenameFile &entry, const RowFacts &row, GridColumn column,
                            const platform::Catalogue &texts);

// A part of a name cell that is marked, in code units of the text shown.
struct CellMark {
    std::size_t start = 0;
    std::size_t length = 0;
    bool operator==(const CellMark &) const = default;
};

// What a name cell of an entry marks, first to last: in both name columns
// each change normalization makes, one mark each; in the name column of a
// name that is not UTF-8, each of its undecodable runs (and nothing in the
// new name's, which says why it stays).
std::vector<CellMark> GridCellMarks(const TRenameFile &entry, GridColumn column);

// The tooltip of an entry's row: its state in words (what stands in its
// way, why it failed), what normalization changes, spelled out (or why a
// name that is not UTF-8 stays), then the entry's full path.
std::u16string GridHintText(const TRenameFile &entry, const RowFacts &row, const platform::Catalogue &texts);

// What each of a twin pair is, one message a line: the file or folder at
// the NFC name, the entry's own under its decomposed (NFD) name (kind,
// size, time), and whether the two hold the same bytes: told by their
// sizes when those differ, else as far as `row` knows. Nothing when the
// twin is gone.
std::vector<platform::Message> TwinFacts(std::u16string_view path, std::u16string_view twin, const RowFacts &row);

// A run's failure of the entry at `path` because `twin` holds its NFC name,
// followed by what each of the two is (TwinFacts: their bytes told by their
// sizes only), read now; any other failure as it is.
platform::Message WithTwinFacts(const platform::Message &failure, std::u16string_view path, std::u16string_view twin);

// One refused path of a drop or a dialog, added to the report the window
// shows once afterwards: the reason and the path, one line each.
void AppendRefusal(std::u16string &report, const platform::Message &why, std::u16string_view what,
                   const platform::Catalogue &texts);

} // namespace velmora
