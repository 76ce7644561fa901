#pragma once

#include "Model.h"
#include "NameTaken.h"

#include <optional>
#include <string>

namespace velmora {

// A twin: another file or folder that already has an entry's NFC name, as
// when a folder holds both "e\u0301.txt" and "\u00e9.txt". Where the file
// system takes both spellings for one name, the name "in the way" is the
// entry itself: that is no twin.

// The twin's path, for an entry still to be renamed; nothing when the NFC
// name is free or is the entry itself.
std::optional<std::u16string> TwinOf(const TRenameFile &entry);

// After a move of `entry` failed with `failure`: what stands at its NFC
// name, when the failure was that name being taken by a twin.
std::optional<platform::EntryFacts> TwinStanding(const TRenameFile &entry, const platform::Message &failure);

} // namespace velmora
