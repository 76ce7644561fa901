#pragma once

#include "archive/ZipArchive.h"
#include "model/NameReading.h"
#include "model/NameTaken.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmora::archive {

// Where an entry's right name came from.
enum class NameSource : std::uint8_t {
    UnicodePath,  // a 0x7075 field whose check matches the name
    Utf8Flag,     // bit 11: the name is UTF-8
    Ascii,        // nothing but ASCII: every encoding reads it alike
    Archive,      // the one encoding of the archive's other names
    Unread,       // no reading: the name is left as it is
};

// One entry's right name: its path in the archive in NFC ("資料/見積.xlsx",
// a folder's with its closing "/"). An entry with no reading keeps its bytes,
// held as escape units. `changes` says the entry is to be rewritten under
// `name` with bit 11 set: the name's bytes change, or a name beyond ASCII
// lacks the flag. A twin (`twinOf`: the entry whose name it would take) is
// left as it is, or given a numbered name (`numbered`) when both are kept.
struct EntryName {
    std::u16string name;
    NameSource source = NameSource::Unread;
    bool changes = false;
    bool numbered = false;
    std::int64_t twinOf = -1;
};

// The names of one archive. The names without the flag or a valid 0x7075
// field are read in one encoding for the whole archive: UTF-8 when they all
// are (`encoding` empty), else the one encoding the user chose, else the one
// encoding that reads them all strictly and most plausibly (the host's
// detection decides between equals). Where several remain (`undecided`) or
// none (`unreadable`), those names keep their bytes.
struct ArchiveNames {
    std::vector<EntryName> entries;
    std::optional<platform::LegacyEncoding> encoding;
    std::vector<platform::LegacyEncoding> undecided;
    bool unreadable = false;

    std::size_t Changes() const noexcept;
    std::size_t Twins() const noexcept;
    std::size_t Unread() const noexcept;
};

ArchiveNames NameEntries(const ZipDirectory &directory, const NameDecoding &decoding, TwinChoice twins);

// The entries the macOS Finder adds: the "__MACOSX/" folder and "._" files.
bool IsMacMetadata(std::string_view name) noexcept;

} // namespace velmora::archive
