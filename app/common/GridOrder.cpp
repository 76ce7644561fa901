/*
 * Decides which rows the grid shows and in what order, by handing out list positions and leaving
 * the list itself untouched. The vector of states runs parallel to the list: states[i] must
 * describe the entry at position i. Shows is the one test of a filter, used both for counting and
 * for choosing rows, so a filter's count matches the rows it brings up. Filtering comes before
 * sorting, and the sort breaks ties by position, which makes the order the same for the same
 * input.
 */
#include "GridOrder.h"

#include "WindowMessageIds.h"
#include "normalize/Velmorize.h"
#include "platform/PathRules.h"

#include <algorithm>
#include <deque>
#include <string_view>

namespace velmora {

using platform::MessageId;

bool Shows(RowFilter filter, RowState state, const TRenameFile &entry)
{
    switch (filter) {
    case RowFilter::All: return true;
    case RowFilter::StillToDo: return IsStillToDo(state);
    case RowFilter::Twins: return state == RowState::Conflict;
    case RowFilter::NotUtf8: return state == RowState::NotConvertible;
    case RowFilter::CjkCompat:
        // Judged by the name, whatever the row's state, so a row can show here and under a state
        // filter as well. Names that are not UTF-8 are ruled out before the NFC question is asked.
        return !entry.NameIsNotUtf8()
               && NfcChangesCjkCompatibility(platform::HostPathRules().NamePart(entry.SourceName()));
    case RowFilter::Failed: return state == RowState::Failed;
    case RowFilter::Renamed: return state == RowState::Renamed;
    }
    return true;
}

FilterCounts CountRows(const TRenameFileList &list, const std::vector<RowState> &states)
{
    FilterCounts counts{};
    // The shorter of the two lengths counts, so neither is read past its end: with 5 entries and 3
    // states only the first 3 rows are counted.
    const std::size_t count = std::min<std::size_t>(states.size(), static_cast<std::size_t>(list.Count()));
    for (std::size_t position = 0; position < count; ++position) {
        const TRenameFile &entry = list.Items(static_cast<int>(position));
        // Filters overlap, so the counts do not add up to the number of rows: a Conflict row
        // counts under All, StillToDo and Twins.
        for (std::size_t at = 0; at < kRowFilterCount; ++at)
            counts[at] += Shows(kRowFilters[at], states[position], entry) ? 1 : 0;
    }
    return counts;
}

namespace {

MessageId LabelOf(RowFilter filter) noexcept
{
    switch (filter) {
    case RowFilter::All: return WindowMessageId::FilterAll;
    case RowFilter::StillToDo: return WindowMessageId::FilterStillToDo;
    case RowFilter::Twins: return WindowMessageId::FilterTwins;
    case RowFilter::NotUtf8: return WindowMessageId::FilterNotUtf8;
    case RowFilter::CjkCompat: return WindowMessageId::FilterCjkCompat;
    case RowFilter::Failed: return WindowMessageId::FilterFailed;
    case RowFilter::Renamed: return WindowMessageId::FilterRenamed;
    }
    return WindowMessageId::FilterAll;
}

// The settings' names, never shown: they stay when the labels are translated.
constexpr std::u16string_view kFilterNames[] = {u"all", u"todo", u"twins", u"not-utf8", u"cjk-compat", u"failed", u"renamed"};
// Catches a filter added without a name, but not a wrong order. The names must follow both the
// enumerators' values, which NameOfFilter indexes by, and the places in kRowFilters, which
// FilterNamed uses.
static_assert(std::size(kFilterNames) == kRowFilterCount);

// The rows that need the user first.
constexpr int RankOf(RowState state) noexcept
{
    switch (state) {
    case RowState::Failed: return 0;
    case RowState::Conflict: return 1;
    case RowState::NotConvertible: return 2;
    case RowState::Pending: return 3;
    case RowState::Renamed:
    // Both are done with, so they share a rank and stay mixed in list order.
    case RowState::Trashed: return 4;
    case RowState::Unchanged: return 5;
    }
    return 6;
}

} // namespace

std::u16string FilterLabel(RowFilter filter, const platform::Catalogue &texts)
{
    return texts.Template(LabelOf(filter));
}

std::u16string FilterChoiceText(RowFilter filter, std::int64_t count, const platform::Catalogue &texts)
{
    return platform::Rendered(
        platform::Said(WindowMessageId::FilterChoice, {platform::Verbatim(FilterLabel(filter, texts)), platform::Count(count)}),
        texts);
}

// The match is exact, upper and lower case included. An unknown name gives nothing, which leaves
// the choice of a default to the caller.
std::optional<RowFilter> FilterNamed(std::u16string_view name) noexcept
{
    for (std::size_t at = 0; at < kRowFilterCount; ++at) {
        if (kFilterNames[at] == name)
            return kRowFilters[at];
    }
    return std::nullopt;
}

std::u16string_view NameOfFilter(RowFilter filter) noexcept
{
    // The value is used as an index without a check, so `filter` must be one of the enumerators.
    return kFilterNames[static_cast<std::size_t>(filter)];
}

GridSort NextSort(GridSort now, GridColumn clicked) noexcept
{
    // Another column starts rising even when the last one was falling. With no column sorted yet
    // the comparison is unequal too, so the first click also sorts rising.
    if (now.column != clicked)
        return {clicked, false};
    if (!now.descending)
        return {clicked, true};
    return {};
}

std::vector<int> OrderedRows(const TRenameFileList &list, const std::vector<RowState> &states, RowFilter filter,
                             const GridSort &sort)
{
    const auto count = static_cast<int>(std::min<std::size_t>(states.size(), static_cast<std::size_t>(list.Count())));
    std::vector<int> rows;
    // Only under All is the number of rows known beforehand; a filter may keep few of them, so its
    // vector grows as needed.
    rows.reserve(filter == RowFilter::All ? static_cast<std::size_t>(count) : 0);
    for (int position = 0; position < count; ++position) {
        if (filter == RowFilter::All || Shows(filter, states[static_cast<std::size_t>(position)], list.Items(position)))
            rows.push_back(position);
    }
    // The positions were collected in rising order, which already is the list's order.
    if (!sort.column)
        return rows;

    const platform::PathRules &paths = platform::HostPathRules();
    const auto name = [&](int position) { return paths.NamePart(list.Items(position).SourceName()); };
    // Ties keep the list's order, whichever way the column sorts.
    const auto sortBy = [&](const auto &key) {
        // `key` runs anew for both rows of a comparison, so it should be cheap: a rank, a view, or
        // a pair of views made beforehand.
        std::sort(rows.begin(), rows.end(), [&](int left, int right) {
            const auto a = key(left);
            const auto b = key(right);
            if (a != b)
                return sort.descending ? b < a : a < b;
            // std::sort does not promise to keep equal elements in order, so the position decides.
            // It is left out of the descending switch: rows 2 and 5 with equal keys come out as 2,
            // 5 both ways.
            return left < right;
        });
    };
    switch (*sort.column) {
    case kColumnDifferent:
        sortBy([&](int position) { return RankOf(states[static_cast<std::size_t>(position)]); });
        break;
    case kColumnSource:
        sortBy(name);
        break;
    case kColumnFolder:
        sortBy([&](int position) { return FolderOf(list.Items(position).SourceName()); });
        break;
    case kColumnDest: {
        // A new name is made once per row that has one: most names are
        // already NFC, and are their own new name.
        std::vector<std::u16string_view> keys(static_cast<std::size_t>(count));
        // Holds the strings that `keys` points into. A deque leaves its elements where they are on
        // push_back, while a growing vector would move them and leave the views dangling. `keys`
        // is indexed by list position, not by place in `rows`, so entries of rows filtered out
        // stay empty and are not read.
        std::deque<std::u16string> made;
        for (const int position : rows) {
            const TRenameFile &entry = list.Items(position);
            if (entry.IsDifferent()) {
                made.push_back(std::u16string(paths.NamePart(entry.DestName())));
                keys[static_cast<std::size_t>(position)] = made.back();
            } else {
                keys[static_cast<std::size_t>(position)] = name(position);
            }
        }
        // Twins share their new name; within it, the old names decide.
        sortBy([&](int position) { return std::pair(keys[static_cast<std::size_t>(position)], name(position)); });
        break;
    }
    }
    return rows;
}

} // namespace velmora
