#pragma once

#include "ObjectIdentity.h"

#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace velmora::platform {

// The system's trash, for a file a user asked to be rid of but may want
// back: never a plain delete. A file goes to the trash of the volume it is
// on, by a rename that refuses to replace anything and acts only on the
// object the path named when it was listed, so that a run's journal can
// hold where it goes before it goes, and an undo can bring it back.

// Where one file is to lie in the trash, chosen before it is moved.
struct TrashSlot {
    // The file's path in the trash; where the system chooses that only as
    // it takes the file (the Recycle Bin), the trash's own folder.
    std::u16string file;
    // The trash's note of where the file came from and when, written with
    // the move and removed when the file goes back. Empty where the system
    // keeps that note itself.
    std::u16string info;
};

// A free slot for the file at `path` in its volume's trash, the trash made
// when it is not there yet; none of `chosen` (the slots' files already
// chosen for other files of the same run). Nothing when the volume has no
// trash we may use (read-only, another owner's, no home on it).
std::optional<TrashSlot> ChooseTrashSlot(std::u16string_view path, const std::set<std::u16string> &chosen);

// Moves the file at `path` into `slot`, only while `path` names the `listed`
// object in the folder it was listed in, and never onto anything: the note
// is made first (refused when its name is taken), and removed again when
// the move fails. Returns where the file lies now. Raises an Exception with
// the user's message, and then nothing has changed. Never a delete: where
// the system would delete the file rather than keep it, it stays.
std::u16string MoveToTrash(std::u16string_view path, const TrashSlot &slot, const ListedIdentity &listed);

// After the file was taken back from where it lay (`slot.file`) to
// `originalPath`, or never went: removes the trash's note of it when the
// note still names `originalPath` and nothing lies at `slot.file`. Nothing
// else is touched.
void ReleaseTrashSlot(const TrashSlot &slot, std::u16string_view originalPath) noexcept;

} // namespace velmora::platform
