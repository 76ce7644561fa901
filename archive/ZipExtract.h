#pragma once

#include "archive/ZipNames.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::archive {

// What an extraction does beyond the names.
struct ExtractChoices {
    bool dropMacMetadata = false;  // leave the Finder's "__MACOSX/" and "._" entries out
    // Refuse the names Windows cannot hold (reserved device names, a
    // trailing dot or blank, characters no Windows name takes): on Windows.
    bool windowsNames = false;
};

// Why an entry is not extracted, when it is not.
enum class Refusal : std::uint8_t {
    None,
    MacMetadata,  // left out, as asked
    Unsafe,       // absolute, "..", a drive, or a name the host cannot hold
    BelowLink,    // below a link the archive holds
    LinkOut,      // a link that points out of the target (told when its target is read)
    Encrypted,
    Method,       // compressed in a way we do not read
    Twin,         // another entry has its name (NFC)
    Unread,       // its name could not be read in any one encoding
};

// One object the extraction makes, in the order it is made: a folder
// before what it holds. `path` is relative to the target, its names
// separated by '/'. `entry` is the archive's entry, or -1 for a folder the
// archive's paths imply without an entry of its own.
struct PlannedObject {
    enum class Kind : std::uint8_t { Folder, File, Link };
    std::u16string path;
    std::int64_t entry = -1;
    Kind kind = Kind::File;
    Refusal refusal = Refusal::None;
};

// The objects of an archive's extraction: each kept entry once, under its
// right name, refused ones with why; folders implied by the paths added.
std::vector<PlannedObject> PlanExtraction(const ZipDirectory &directory, const ArchiveNames &names,
                                          const ExtractChoices &choices);

// Whether a link holding `target`, made at `path` (relative), points into
// the target folder: relative, and never above it.
bool LinkStaysInside(std::u16string_view path, std::string_view target);

// The entry's time of last change in nanoseconds since 1970: the extended
// timestamp field's (UTC) when there is one, else the MS-DOS time read as
// local time.
std::optional<std::int64_t> ModifiedTime(const ZipEntry &entry);

// The permission bits to give an extracted file: the Unix mode's, never a
// set-id or sticky bit; nothing when the archive keeps none.
std::optional<std::uint32_t> ExtractedMode(const ZipEntry &entry);

} // namespace velmora::archive
