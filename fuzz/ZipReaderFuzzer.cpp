// Arbitrary bytes read as a zip archive: refused with a reason, or read
// whole, with every entry inside the file, its names given, and its bytes
// uncompressed without reading past them.

#include "archive/ZipNames.h"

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
    }
    return 0;
}
