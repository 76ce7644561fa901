#pragma once

#include "archive/ArchiveRepair.h"
#include "archive/ZipExtract.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmora::archive {

// What became of one planned object, told as it comes.
struct ExtractedObject {
    const PlannedObject *planned = nullptr;
    std::u16string path;  // on the disk, in the host's spelling: where it is, or was to be
    bool made = false;
    platform::Message why;  // when not made: the refusal or the system's words
};

class ExtractListener {
public:
    virtual ~ExtractListener() = default;
    virtual void Told(const ExtractedObject &object) = 0;
};

// Where an extraction goes and how it is recorded.
struct ExtractRequest {
    // The folder to extract into: made when missing. Empty: a new folder
    // beside the archive named after it, numbered when the name is taken.
    std::u16string target;
    ExtractChoices choices;
    TwinChoice twins = TwinChoice::Skip;  // a name taken on the disk
    std::u16string journalFolder;         // where the run's journal is written
    std::string by = "velmora";           // the program, for the journal
};

struct ExtractOutcome {
    std::u16string target;  // the folder extracted into, once known
    std::int64_t made = 0;  // files and links made
    std::int64_t notMade = 0;
    bool stopped = false;
    platform::Message failure;  // nothing at all could be extracted, and why
};

// Extracts a listed archive: each object of its plan made new below the
// target, never over anything (a name taken there is a twin: numbered,
// or left and told), each file written under a name of ours and given its
// name only once its bytes checked against its CRC-32. A run in the
// journal: its plan before anything is made, each object recorded once
// made, so that an undo removes exactly what it made, each only while
// unchanged. Ends early, between objects, when `stop` is set.
ExtractOutcome ExtractArchive(ListedArchive &archive, const ExtractRequest &request, ExtractListener &listener,
                              const std::atomic<bool> &stop);

// Why a planned object is refused, in words.
platform::Message WhyNotExtracted(const ZipDirectory &directory, const ArchiveNames &names, const PlannedObject &object);

// The folder an extraction goes to by default, before it is numbered:
// beside the archive, named after it without its extension, in NFC.
std::u16string DefaultTarget(std::u16string_view archivePath);

} // namespace velmora::archive
