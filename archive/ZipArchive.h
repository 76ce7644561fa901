#pragma once

#include "platform/Message.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::archive {

// Where an archive's bytes are read from: a file on the disk, or bytes in
// memory (the tests, the fuzzer). A read that cannot be made whole fails.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual std::uint64_t Size() const = 0;
    // Fills `into` with the bytes at `offset`; false when they are not all there
    // or the system failed to read them (`Failure` then says why).
    virtual bool ReadAt(std::uint64_t offset, std::span<char> into) = 0;
    virtual platform::Message Failure() const { return {}; }
    // The bytes at `offset` where the source can lend them from its own
    // memory without a copy, valid until its next read; none where it
    // cannot (then ReadAt gives them).
    virtual std::optional<std::string_view> View(std::uint64_t offset, std::size_t size)
    {
        (void)offset;
        (void)size;
        return std::nullopt;
    }
};

class MemorySource final : public ByteSource {
public:
    explicit MemorySource(std::string_view bytes) : bytes_(bytes) {}
    std::uint64_t Size() const override { return bytes_.size(); }
    bool ReadAt(std::uint64_t offset, std::span<char> into) override;
    std::optional<std::string_view> View(std::uint64_t offset, std::size_t size) override;

private:
    std::string_view bytes_;
};

// How an entry's bytes are stored.
inline constexpr std::uint16_t kStored = 0;
inline constexpr std::uint16_t kDeflated = 8;
inline constexpr std::uint16_t kAesMethod = 99;

// General-purpose flag bits.
inline constexpr std::uint16_t kFlagEncrypted = 1U << 0;
inline constexpr std::uint16_t kFlagDescriptor = 1U << 3;
inline constexpr std::uint16_t kFlagStrongEncryption = 1U << 6;
inline constexpr std::uint16_t kFlagUtf8 = 1U << 11;
inline constexpr std::uint16_t kFlagMaskedHeaders = 1U << 13;

// Extra fields this program reads.
inline constexpr std::uint16_t kZip64Extra = 0x0001;
inline constexpr std::uint16_t kUnicodePathExtra = 0x7075;
inline constexpr std::uint16_t kAesExtra = 0x9901;

// One entry of the central directory, with what its local header adds.
// The name's bytes are kept exactly as the archive holds them; the sizes and
// the offset are the true ones (from the zip64 field where it has them).
struct ZipEntry {
    std::string name;
    std::string extra;    // the central directory's extra fields, as they are
    std::string comment;
    std::uint64_t compressedSize = 0;
    std::uint64_t uncompressedSize = 0;
    std::uint64_t localOffset = 0;
    std::uint64_t dataOffset = 0;  // where the compressed bytes begin
    std::uint32_t crc = 0;
    std::uint32_t externalAttributes = 0;
    std::uint16_t madeBy = 0;
    std::uint16_t needed = 0;
    std::uint16_t flags = 0;
    std::uint16_t method = 0;
    std::uint16_t time = 0;  // MS-DOS time and date of last change
    std::uint16_t date = 0;
    std::uint16_t internalAttributes = 0;
    std::uint16_t localExtraSize = 0;  // the local header's own extra fields
    std::uint8_t descriptorSize = 0;   // 0, or the data descriptor's 12 to 24 bytes
    bool localZip64 = false;           // the local header has a zip64 field

    bool Encrypted() const noexcept;
    bool IsFolder() const noexcept;
    bool IsLink() const noexcept;
    // The permission and type bits of a Unix host's external attributes.
    std::optional<std::uint32_t> UnixMode() const noexcept;
    // The UTF-8 name of a 0x7075 field whose check matches the name's bytes.
    std::optional<std::string> UnicodePath() const;
    // Whether an extra field 0x7075 is there, valid or not.
    bool HasUnicodePathField() const noexcept;
    // The method the bytes were compressed with under AES encryption.
    std::uint16_t ActualMethod() const noexcept;
    // Offset just past the entry's record: its local header, bytes and descriptor.
    std::uint64_t RecordEnd() const noexcept { return dataOffset + compressedSize + descriptorSize; }
};

// The records at an archive's end, as read.
struct ZipDirectory {
    std::vector<ZipEntry> entries;  // in the central directory's order
    std::string comment;
    std::uint64_t centralOffset = 0;
    std::uint64_t centralSize = 0;
    std::uint64_t endOffset = 0;     // where the end record begins
    std::optional<std::uint64_t> zip64EndOffset;  // the zip64 end record, with a locator before the end record
    std::string zip64Extensible;     // the zip64 end record's extensible data
    std::uint16_t zip64MadeBy = 0;
    std::uint16_t zip64Needed = 0;
    std::uint64_t trailing = 0;      // bytes after the end record's comment
};

// An archive read, or why it could not be: nothing half read is given.
struct ZipRead {
    std::optional<ZipDirectory> directory;
    platform::Message failure;
};

// Reads the end record (and the zip64 one), the central directory, and each
// entry's local header and data descriptor. Refused: split archives, masked
// central directories, entries that overlap, a local header that tells
// another entry than the central directory (beyond the name and its extra
// fields), anything that lies outside the file.
ZipRead ReadZip(ByteSource &source);

// The same records read one entry at a time, none kept: `each` is given
// every entry of the central directory in its order, with what its local
// header adds, and ends the reading when it says no. The directory given
// back holds no entries. Entries that overlap are not looked for: the
// caller knows where each should be.
using EachEntry = std::function<bool(const ZipEntry &entry)>;
ZipRead ReadZipEntries(ByteSource &source, const EachEntry &each);

// The CRC-32 of bytes, as zip records it.
std::uint32_t Crc32(std::string_view bytes, std::uint32_t crc = 0) noexcept;
// The CRC-32 of two stretches one after the other, from each one's; the
// second of at most 1 GiB (zlib takes its length as a long).
std::uint32_t Crc32Combined(std::uint32_t first, std::uint32_t second, std::uint64_t secondSize) noexcept;

// Reads an entry's stored bytes from the archive in order, uncompressed
// where the method allows (stored or deflate, not encrypted), and checks
// them against the recorded size and CRC-32. `sink` receives each piece of
// the uncompressed bytes; nothing is called for an entry that cannot be read.
struct EntryCheck {
    bool ok = false;
    platform::Message failure;
};
class ByteSink {
public:
    virtual ~ByteSink() = default;
    virtual bool Write(std::string_view bytes) = 0;
    // The same, the bytes' CRC-32 known already.
    virtual bool WriteKnown(std::string_view bytes, std::uint32_t crc)
    {
        (void)crc;
        return Write(bytes);
    }
};
bool CanUncompress(const ZipEntry &entry) noexcept;
// `stored`, when given, receives each piece of the bytes as the archive
// holds them (compressed), in order, before it is uncompressed.
EntryCheck UncompressEntry(ByteSource &source, const ZipEntry &entry, ByteSink *sink, ByteSink *stored = nullptr);

} // namespace velmora::archive
