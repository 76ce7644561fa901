#pragma once

#include "GridCells.h"
#include "model/RenameFileList.h"
#include "platform/Message.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

// Which rows the grid shows: all, those still to do (the rows a run would
// take on), the twins (!), the names that are not UTF-8 (?), the names
// holding a CJK compatibility ideograph that NFC unifies (漢, whether or not
// 互換漢字はそのまま keeps it), the failed (×), the renamed. Both windows
// offer them in this order.
enum class RowFilter : std::uint8_t { All, StillToDo, Twins, NotUtf8, CjkCompat, Failed, Renamed };
inline constexpr RowFilter kRowFilters[] = {RowFilter::All,       RowFilter::StillToDo, RowFilter::Twins,
                                            RowFilter::NotUtf8,   RowFilter::CjkCompat, RowFilter::Failed,
                                            RowFilter::Renamed};
inline constexpr std::size_t kRowFilterCount = std::size(kRowFilters);

// Whether a row shows under the filter: by its state, and for CjkCompat by
// its name.
bool Shows(RowFilter filter, RowState state, const TRenameFile &entry);

// How many rows each filter would show, by the filter's place in kRowFilters.
using FilterCounts = std::array<std::int64_t, kRowFilterCount>;
FilterCounts CountRows(const TRenameFileList &list, const std::vector<RowState> &states);

// "失敗 ×": a filter's name, as the switch shows the one that is on;
// "失敗 × — 3 件": as a choice, with its count.
std::u16string FilterLabel(RowFilter filter, const platform::Catalogue &texts);
std::u16string FilterChoiceText(RowFilter filter, std::int64_t count, const platform::Catalogue &texts);

// The filter a settings value names, and the value that names it.
std::optional<RowFilter> FilterNamed(std::u16string_view name) noexcept;
std::u16string_view NameOfFilter(RowFilter filter) noexcept;

// The grid's order: the list's own (no column), or one column's, rising or
// falling. Rows that sort alike keep the list's order.
struct GridSort {
    std::optional<GridColumn> column;
    bool descending = false;

    bool operator==(const GridSort &) const = default;
};

// A click on a column's title: rising, then falling, then the list's order.
GridSort NextSort(GridSort now, GridColumn clicked) noexcept;

// The list positions the rows show, in the order they show them. The mark
// column sorts the rows that need the user first: failed, twins, not
// UTF-8, to rename, renamed, nothing to do. Names sort by their code
// points; the new names' column puts twins side by side, as they share it.
std::vector<int> OrderedRows(const TRenameFileList &list, const std::vector<RowState> &states, RowFilter filter,
                             const GridSort &sort);

} // namespace velmora
