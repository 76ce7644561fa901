#pragma once

#include "model/Model.h"
#include "platform/Message.h"

#include <string>
#include <string_view>

namespace velmora {

// The grid's three columns, in the order both windows show them.
enum GridColumn { kColumnDifferent = 0, kColumnSource = 1, kColumnDest = 2 };

// The column titles; the mark column has none.
std::u16string GridColumnTitle(GridColumn column, const platform::Catalogue &texts);

// What a cell of an entry's row shows: the check mark while a rename is
// pending (as the window was told: `pending`), the name part of the source
// as a user should read it, and the name part of the destination.
std::u16string GridCellText(const TRenameFile &entry, bool pending, GridColumn column,
                            const platform::Catalogue &texts);

// The tooltip of an entry's row: what normalization changes, spelled out
// (or why a name that is not UTF-8 stays), then the entry's full path.
std::u16string GridHintText(const TRenameFile &entry, const platform::Catalogue &texts);

// One refused path of a drop or a dialog, added to the report the window
// shows once afterwards: the reason and the path, one line each.
void AppendRefusal(std::u16string &report, const platform::Message &why, std::u16string_view what,
                   const platform::Catalogue &texts);

} // namespace velmora
