// Arbitrary bytes read as a zip archive: refused with a reason, or read
// whole, with every entry inside the file, its names given, and its bytes
// uncompressed without reading past them; read one entry at a time, the
// same entries; an extraction's plan never leaving the target; a repair
// written in memory reads back as it was meant.

#include "archive/ZipExtract.h"
#include "archive/ZipNames.h"
#include "archive/ZipRepair.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

using namespace velmora;

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

class Collect final : public archive::ByteSink {
public:
    bool Write(std::string_view bytes) override
    {
        text += bytes;
        return text.size() <= (1U << 22);
    }
    std::string text;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    archive::MemorySource source(bytes);
    const archive::ZipRead read = archive::ReadZip(source);
    if (!read.directory) {
        Check(!read.failure.Empty());
        return 0;
    }
    const archive::ZipDirectory &directory = *read.directory;
    Check(directory.centralOffset + directory.centralSize <= directory.endOffset);
    for (const archive::ZipEntry &entry : directory.entries) {
        Check(entry.localOffset < entry.dataOffset);
        Check(entry.RecordEnd() <= directory.centralOffset);
        // A small archive may still claim a large entry: only what is cheap to check.
        if (entry.uncompressedSize <= (1U << 20))
            (void)archive::UncompressEntry(source, entry, nullptr);
    }
    std::size_t seen = 0;
    const archive::ZipRead streamed = archive::ReadZipEntries(source, [&](const archive::ZipEntry &entry) {
        Check(seen < directory.entries.size() && entry.dataOffset == directory.entries[seen].dataOffset);
        ++seen;
        return true;
    });
    Check(streamed.directory && seen == directory.entries.size());
    for (const TwinChoice twins : {TwinChoice::Skip, TwinChoice::KeepBoth}) {
        NameDecoding decoding;
        decoding.mode = NameDecoding::Mode::Auto;
        const archive::ArchiveNames names = archive::NameEntries(directory, decoding, twins);
        Check(names.entries.size() == directory.entries.size());
        for (std::size_t i = 0; i < names.entries.size(); ++i) {
            const archive::EntryName &named = names.entries[i];
            Check(named.twinOf < static_cast<std::int64_t>(names.entries.size()));
            Check(!named.changes || named.source != archive::NameSource::Unread);
            if (twins == TwinChoice::KeepBoth)
                Check(named.twinOf < 0 || named.numbered);
        }
        for (const archive::PlannedObject &object : archive::PlanExtraction(directory, names, {})) {
            if (object.refusal != archive::Refusal::None)
                continue;
            // Each name below the target a name of its own: never empty, "." or "..".
            for (std::size_t start = 0;;) {
                const std::size_t slash = object.path.find(u'/', start);
                const std::u16string_view part = std::u16string_view(object.path).substr(
                    start, slash == std::u16string::npos ? slash : slash - start);
                Check(!part.empty() && part != u"." && part != u"..");
                if (slash == std::u16string::npos)
                    break;
                start = slash + 1;
            }
        }
        if (bytes.size() <= (1U << 16)) {
            archive::RepairChoices choices;
            Collect repaired;
            archive::RepairWritten written;
            if (archive::WriteRepaired(source, directory, names, choices, repaired, written).Empty()) {
                Check(written.repairedSize == repaired.text.size());
                archive::MemorySource back(repaired.text);
                Check(archive::VerifyRepaired(directory, names, choices, written, back).Empty());
            }
        }
    }
    return 0;
}
