#pragma once

#include "platform/EntryFacts.h"
#include "platform/Message.h"
#include "platform/ObjectIdentity.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace velmora {

// What a rename does when the NFC name is already another file's or
// folder's: it fails and says so, or, when the user chose to keep both,
// the entry takes the first free numbered name ("name (2).ext"). Neither is
// ever replaced or removed.
enum class TwinChoice { Skip, KeepBoth };

// What a rename that succeeded has to tell: a note for the log (a name of
// ours left behind, or the numbered name given), and that numbered path
// when the entry did not take its NFC name.
struct RenameDone {
    platform::Message note;
    std::u16string keptAs;
};

// A twin is another object at the NFC name. Where the file system takes
// both spellings for one name, the name "in the way" is the object itself:
// that is no twin. The object is the one listed when `listed` is given,
// else whatever `source` names now.
bool IsAnotherObject(std::u16string_view dest, std::u16string_view source, const platform::ListedIdentity *listed);

// After a move from `source` to `dest` failed with `failure`: what stands
// at `dest`, when the failure was that name being taken by a twin.
std::optional<platform::EntryFacts> TwinInTheWay(std::u16string_view source, std::u16string_view dest,
                                                 const platform::ListedIdentity *listed,
                                                 const platform::Message &failure);

// Whether the failure says a twin holds the name (the first part of it).
bool SaysTwin(const platform::Message &failure) noexcept;

// The failure said in words that name the twin, whatever else it said
// (a name of ours left behind, say) kept after it.
platform::Message TwinRefusal(const platform::Message &failure, std::u16string_view twinPath,
                              const platform::EntryFacts &twin);

// The path with " (number)" added to its name: before a file's extension,
// at the end of a folder's name or of a name without one.
std::u16string NumberedName(std::u16string_view path, int number, bool folder);

// The first numbered form of `dest`, from " (2)" on, that `take` takes
// (answers true for); nothing when it took none up to the last number a
// twin is ever given: a folder with thousands of copies of one name is not
// one to add another to without asking. A run and a dry run try the same
// names in the same order.
std::optional<std::u16string> FirstNumberedName(std::u16string_view dest, bool folder,
                                                const std::function<bool(const std::u16string &)> &take);

// Gives the object at `source` the first free numbered form of `dest`,
// never replacing anything; raises the failure that is not a taken name, or
// NoFreeName when every number is taken.
RenameDone RenameBesideTwin(std::u16string_view source, std::u16string_view dest,
                            const platform::ListedIdentity *listed, bool folder);

} // namespace velmora
