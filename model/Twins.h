#pragma once

#include "Model.h"
#include "platform/EntryFacts.h"
#include "platform/Message.h"
#include "platform/ObjectIdentity.h"

#include <optional>
#include <string>
#include <string_view>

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

// The failure said in words that name the twin, whatever else it said
// (a name of ours left behind, say) kept after it.
platform::Message TwinRefusal(const platform::Message &failure, std::u16string_view twinPath,
                              const platform::EntryFacts &twin);

// The path with " (number)" added to its name: before a file's extension,
// at the end of a folder's name or of a name without one.
std::u16string NumberedName(std::u16string_view path, int number, bool folder);

// Gives the entry at `source` the first free numbered form of `dest`,
// never replacing anything; raises the failure that is not a taken name, or
// NoFreeName when every number is taken.
RenameDone RenameBesideTwin(std::u16string_view source, std::u16string_view dest,
                            const platform::ListedIdentity *listed, bool folder);

} // namespace velmora
