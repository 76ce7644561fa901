/*
 * Reads a zip archive's directory from its end and unpacks single entries. ReadZipEntries finds
 * the end record, follows the zip64 locator when there is one, walks the central directory through
 * a Cursor and checks each entry against its local header. That last step also sets `dataOffset`,
 * where UncompressEntry starts, so an entry has to pass through it before it can be unpacked.
 * Failures travel as a Message: an empty one from ReadLocalHeader means success, while
 * UncompressEntry returns its own flag beside the message.
 */
#include "ZipArchive.h"
#include "ZipRecords.h"

#include "platform/FileSystemEncoding.h"

#include <zlib.h>
#if VELMORA_HAVE_LIBDEFLATE
#include <libdeflate.h>
#endif

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

namespace velmora::archive {

using platform::Message;
using platform::MessageId;

namespace {

ZipRead Refused(Message why)
{
    return ZipRead{std::nullopt, std::move(why)};
}

Message ReadFailure(const ByteSource &source)
{
    Message system = source.Failure();
    if (system.Empty())
        return platform::Said(MessageId::ZipDirectoryDamaged);
    return platform::Said(MessageId::ZipReadFailed, {std::move(system)});
}

// An entry's name as the user reads it in a refusal, before it is repaired.
Message Shown(const ZipEntry &entry)
{
    return platform::Verbatim(platform::ForDisplay(platform::FromFileSystemPath(entry.name)));
}

// When an id occurs more than once the first field counts. The view returned points into `extra`,
// which must outlive it.
std::optional<std::string_view> FieldOf(std::string_view extra, std::uint16_t wanted)
{
    std::optional<std::string_view> found;
    ForEachField(extra, [&](std::uint16_t id, std::string_view data, std::size_t) {
        if (id == wanted && !found)
            found = data;
    });
    return found;
}

// The zip64 field fills in, in this order, each value its header marks as
// too large for 32 bits.
bool ApplyZip64(std::string_view data, std::uint64_t *uncompressed, std::uint64_t *compressed, std::uint64_t *offset)
{
    std::size_t at = 0;
    const Fields fields(data);
    for (std::uint64_t *value : {uncompressed, compressed, offset}) {
        // An unmarked value takes no room in the field: when only the uncompressed size and the
        // offset are marked, they lie at 0 and 8, and the compressed size stays as it was.
        if (value == nullptr || *value != 0xFFFFFFFFU)
            continue;
        if (at + 8 > data.size())
            return false;
        *value = fields.U64(at);
        at += 8;
    }
    return true;
}

// The end record: the last signature whose comment reaches at most to the
// file's end, within the largest comment's reach.
std::optional<std::uint64_t> FindEndRecord(ByteSource &source, std::string &tail, std::uint64_t &tailStart)
{
    const std::uint64_t size = source.Size();
    if (size < kEndSize)
        return std::nullopt;
    // The comment's length has 16 bits, so 65535 bytes plus the record's own size is as far back
    // as the search has to go when nothing follows the comment.
    const std::uint64_t reach = std::min<std::uint64_t>(size, kEndSize + 0xFFFF);
    tailStart = size - reach;
    tail.resize(static_cast<std::size_t>(reach));
    if (!source.ReadAt(tailStart, tail))
        return std::nullopt;
    // The first position tried is the last one where a whole record fits, tail.size() - kEndSize.
    // The decrement inside the condition lets index 0 be tried as well and then ends the loop.
    for (std::size_t at = tail.size() - kEndSize + 1; at-- > 0;) {
        const Fields fields(std::string_view(tail).substr(at));
        if (fields.U32(0) != kEndSignature)
            continue;
        const std::size_t commentSize = fields.U16(20);
        // A comment may hold the signature's bytes by chance, so a match whose own comment would
        // run past the end is passed over. Bytes left after the comment are allowed and are
        // counted as `trailing` later.
        if (at + kEndSize + commentSize <= tail.size())
            return tailStart + at;
    }
    return std::nullopt;
}

// Subtracting from the limit, instead of adding offset and size, keeps large values from the file
// from wrapping around: for offset 10, size 5 and limit 12 it compares 5 with 2 and says no.
bool Within(std::uint64_t offset, std::uint64_t size, std::uint64_t limit) noexcept
{
    return offset <= limit && size <= limit - offset;
}

// One central directory header and what follows it; false when damaged.
bool ReadCentralEntry(Cursor &cursor, ZipEntry &entry)
{
    const std::optional<std::string_view> fixed = cursor.Take(kCentralSize);
    if (!fixed)
        return false;
    const Fields fields(*fixed);
    if (fields.U32(0) != kCentralSignature)
        return false;
    entry.madeBy = fields.U16(4);
    entry.needed = fields.U16(6);
    entry.flags = fields.U16(8);
    entry.method = fields.U16(10);
    entry.time = fields.U16(12);
    entry.date = fields.U16(14);
    entry.crc = fields.U32(16);
    entry.compressedSize = fields.U32(20);
    entry.uncompressedSize = fields.U32(24);
    const std::uint16_t nameSize = fields.U16(28);
    const std::uint16_t extraSize = fields.U16(30);
    const std::uint16_t commentSize = fields.U16(32);
    const std::uint16_t disk = fields.U16(34);
    entry.internalAttributes = fields.U16(36);
    entry.externalAttributes = fields.U32(38);
    entry.localOffset = fields.U32(42);
    std::optional<std::string_view> piece = cursor.Take(nameSize);
    if (!piece)
        return false;
    entry.name.assign(*piece);
    if (!(piece = cursor.Take(extraSize)))
        return false;
    entry.extra.assign(*piece);
    if (!(piece = cursor.Take(commentSize)))
        return false;
    entry.comment.assign(*piece);
    if (!ForEachField(entry.extra, [](std::uint16_t, std::string_view, std::size_t) {}))
        return false;
    if (const std::optional<std::string_view> zip64 = FieldOf(entry.extra, kZip64Extra)) {
        if (!ApplyZip64(*zip64, &entry.uncompressedSize, &entry.compressedSize, &entry.localOffset))
            return false;
        // The disk number, when it is marked, follows the three sizes.
        if (disk == 0xFFFF) {
            // Each marked value takes 8 bytes. With two of them marked the disk number lies at 16,
            // so the field must hold at least 20 bytes.
            std::size_t used = 0;
            for (const std::size_t at : {24U, 20U, 42U})
                used += fields.U32(at) == 0xFFFFFFFFU ? 8U : 0U;
            if (used + 4 > zip64->size() || Fields(*zip64).U32(used) != 0)
                return false;
        } else if (disk != 0) {
            return false;
        }
    } else if (disk != 0) {
        return false;
    }
    return true;
}

// The local header of an entry: it must tell the same entry, apart from its
// name's spelling and its extra fields; it gives where the bytes begin.
Message ReadLocalHeader(ByteSource &source, ZipEntry &entry)
{
    const std::uint64_t size = source.Size();
    std::array<char, kLocalSize> fixed{};
    if (!Within(entry.localOffset, kLocalSize, size))
        return platform::Said(MessageId::ZipEntryDamaged, {Shown(entry)});
    if (!source.ReadAt(entry.localOffset, fixed))
        return ReadFailure(source);
    const Fields fields(std::string_view(fixed.data(), fixed.size()));
    if (fields.U32(0) != kLocalSignature)
        return platform::Said(MessageId::ZipEntryDamaged, {Shown(entry)});
    const std::uint16_t flags = fields.U16(6);
    const std::uint16_t nameSize = fields.U16(26);
    entry.localExtraSize = fields.U16(28);
    std::string extra(entry.localExtraSize, '\0');
    // The local name is only stepped over: its length counts for the position, but its spelling is
    // not compared.
    const std::uint64_t extraAt = entry.localOffset + kLocalSize + nameSize;
    if (!Within(extraAt, extra.size(), size))
        return platform::Said(MessageId::ZipEntryDamaged, {Shown(entry)});
    if (!extra.empty() && !source.ReadAt(extraAt, extra))
        return ReadFailure(source);
    entry.dataOffset = extraAt + extra.size();
    if (!Within(entry.dataOffset, entry.compressedSize, size))
        return platform::Said(MessageId::ZipEntryDamaged, {Shown(entry)});
    // Bit 11 may differ: it belongs to the name. Everything else that says
    // how the bytes are to be read must agree.
    const std::uint16_t kNameBits = kFlagUtf8;
    const bool descriptor = (entry.flags & kFlagDescriptor) != 0;
    if ((flags & ~kNameBits) != (entry.flags & ~kNameBits) || fields.U16(8) != entry.method)
        return platform::Said(MessageId::ZipLocalDisagrees, {Shown(entry)});
    const std::optional<std::string_view> zip64 = FieldOf(extra, kZip64Extra);
    entry.localZip64 = zip64.has_value();
    if (!descriptor) {
        std::uint64_t uncompressed = fields.U32(22);
        std::uint64_t compressed = fields.U32(18);
        // Here the positions are fixed, the uncompressed size at 0 and the compressed one at 8,
        // whichever is marked. That differs from ApplyZip64, where an unmarked value takes no
        // room.
        if (zip64) {
            // A local zip64 field holds both sizes.
            if (zip64->size() < 16)
                return platform::Said(MessageId::ZipLocalDisagrees, {Shown(entry)});
            if (uncompressed == 0xFFFFFFFFU)
                uncompressed = Fields(*zip64).U64(0);
            if (compressed == 0xFFFFFFFFU)
                compressed = Fields(*zip64).U64(8);
        }
        if (fields.U32(14) != entry.crc || compressed != entry.compressedSize || uncompressed != entry.uncompressedSize)
            return platform::Said(MessageId::ZipLocalDisagrees, {Shown(entry)});
        return {};
    }
    // A data descriptor follows the bytes: with or without its signature,
    // with 8-byte sizes when the local header is zip64's.
    const std::uint64_t at = entry.dataOffset + entry.compressedSize;
    std::array<char, 24> tail{};
    // The range check on the data has made sure that `at` is not beyond `size`, so the subtraction
    // cannot wrap. Near the file's end fewer than 24 bytes may be left; 12 is the shortest form, a
    // CRC-32 and two 4-byte sizes.
    const std::size_t available = static_cast<std::size_t>(std::min<std::uint64_t>(tail.size(), size - at));
    if (available < 12)
        return platform::Said(MessageId::ZipEntryDamaged, {Shown(entry)});
    if (!source.ReadAt(at, std::span<char>(tail.data(), available)))
        return ReadFailure(source);
    const Fields d(std::string_view(tail.data(), available));
    // Each form is tried until the CRC-32 and both sizes agree with the central directory. The
    // width the local header suggests goes first: for a zip64 header the lengths tried are 24, 16,
    // 20 and 12 bytes.
    for (const bool withSignature : {true, false}) {
        for (const bool wide : {entry.localZip64, !entry.localZip64}) {
            const std::size_t base = withSignature ? 4 : 0;
            const std::size_t total = base + 4 + (wide ? 16 : 8);
            if (total > available || (withSignature && d.U32(0) != kDescriptorSignature))
                continue;
            const std::uint64_t compressed = wide ? d.U64(base + 4) : d.U32(base + 4);
            const std::uint64_t uncompressed = wide ? d.U64(base + 12) : d.U32(base + 8);
            if (d.U32(base) == entry.crc && compressed == entry.compressedSize && uncompressed == entry.uncompressedSize) {
                entry.descriptorSize = static_cast<std::uint8_t>(total);
                return {};
            }
        }
    }
    return platform::Said(MessageId::ZipLocalDisagrees, {Shown(entry)});
}

} // namespace

// The length is compared with what remains after the offset, so a huge offset cannot wrap past the
// check. A read that would be partial is refused, not cut short.
bool MemorySource::ReadAt(std::uint64_t offset, std::span<char> into)
{
    if (offset > bytes_.size() || into.size() > bytes_.size() - offset)
        return false;
    std::memcpy(into.data(), bytes_.data() + offset, into.size());
    return true;
}

// Lends the bytes in place, which lets UncompressEntry do without an input buffer for a source in
// memory.
std::optional<std::string_view> MemorySource::View(std::uint64_t offset, std::size_t size)
{
    if (offset > bytes_.size() || size > bytes_.size() - offset)
        return std::nullopt;
    return bytes_.substr(static_cast<std::size_t>(offset), size);
}

// An entry of the AES method counts as encrypted even when no flag bit says so.
bool ZipEntry::Encrypted() const noexcept
{
    return (flags & (kFlagEncrypted | kFlagStrongEncryption)) != 0 || method == kAesMethod;
}

// A closing slash settles it first, then a Unix mode decides alone, and the MS-DOS directory bit
// counts only for host 0 when neither spoke. Under the mask a mode of 040755 gives 040000, a
// folder; 0100644 gives 0100000, a file.
bool ZipEntry::IsFolder() const noexcept
{
    if (!name.empty() && name.back() == '/')
        return true;
    if (const std::optional<std::uint32_t> mode = UnixMode())
        return (*mode & 0170000U) == 0040000U;
    return (madeBy >> 8) == 0 && (externalAttributes & 0x10U) != 0;
}

bool ZipEntry::IsLink() const noexcept
{
    const std::optional<std::uint32_t> mode = UnixMode();
    return mode && (*mode & 0170000U) == 0120000U;
}

std::optional<std::uint32_t> ZipEntry::UnixMode() const noexcept
{
    // Unix (3) and OS X (19) keep the mode in the high half.
    const unsigned host = madeBy >> 8;
    // A high half of zero is read as no mode at all, not as a mode without permissions.
    if ((host != 3 && host != 19) || (externalAttributes >> 16) == 0)
        return std::nullopt;
    return externalAttributes >> 16;
}

// The field holds a version byte, the CRC-32 of the header's name, then the path in UTF-8. The
// CRC-32 ties the path to the name it was written for: if a tool has renamed the entry since
// without touching the field, the check fails and the stale path is ignored.
std::optional<std::string> ZipEntry::UnicodePath() const
{
    const std::optional<std::string_view> field = FieldOf(extra, kUnicodePathExtra);
    if (!field || field->size() < 5 || (*field)[0] != 1)
        return std::nullopt;
    if (Fields(*field).U32(1) != Crc32(name))
        return std::nullopt;
    std::string path(field->substr(5));
    if (path.empty() || platform::HasEscapedBytes(platform::FromFileSystemPath(path)))
        return std::nullopt;
    return path;
}

// Unlike UnicodePath this asks only for presence, so it also finds a field that is stale or
// damaged.
bool ZipEntry::HasUnicodePathField() const noexcept
{
    return FieldOf(extra, kUnicodePathExtra).has_value();
}

// For AES entries the header's method only says that the data is encrypted; the compression used
// beneath it lies at byte 5 of the AES field. With that field missing or shorter than 7 bytes, the
// AES method itself is returned.
std::uint16_t ZipEntry::ActualMethod() const noexcept
{
    if (method != kAesMethod)
        return method;
    const std::optional<std::string_view> aes = FieldOf(extra, kAesExtra);
    if (!aes || aes->size() < 7)
        return method;
    return Fields(*aes).U16(5);
}

// `crc` is the value for the bytes before these, 0 at the start, so feeding pieces in order gives
// the same result as one call over the whole.
std::uint32_t Crc32(std::string_view bytes, std::uint32_t crc) noexcept
{
#if VELMORA_HAVE_LIBDEFLATE
    // The same CRC-32 as zlib's, the same way chained from `crc`.
    return libdeflate_crc32(crc, bytes.data(), bytes.size());
#else
    // zlib takes at most 4 GiB a call.
    while (!bytes.empty()) {
        const std::size_t piece = std::min<std::size_t>(bytes.size(), 1U << 30);
        crc = static_cast<std::uint32_t>(
            crc32(crc, reinterpret_cast<const Bytef *>(bytes.data()), static_cast<uInt>(piece)));
        bytes.remove_prefix(piece);
    }
    return crc;
#endif
}

// Gives the CRC-32 of two runs of bytes laid end to end from their separate values. `secondSize`
// is the length of the second run, and the order of the two matters.
std::uint32_t Crc32Combined(std::uint32_t first, std::uint32_t second, std::uint64_t secondSize) noexcept
{
    // The combination is linear in the first: nothing of it, nothing to shift in.
    if (first == 0)
        return second;
    return static_cast<std::uint32_t>(crc32_combine(first, second, static_cast<z_off_t>(secondSize)));
}

ZipRead ReadZip(ByteSource &source)
{
    return ReadZipEntries(source, nullptr);
}

// With `each`, entries are handed out one by one and not kept: the directory returned has no
// entries, and overlapping records are not looked for. The entry passed is reused for the next
// one, so the callback must copy what it wants to keep. When it returns false the walk stops, and
// the result still counts as read.
ZipRead ReadZipEntries(ByteSource &source, const EachEntry &each)
{
    std::string tail;
    std::uint64_t tailStart = 0;
    const std::optional<std::uint64_t> endOffset = FindEndRecord(source, tail, tailStart);
    if (!endOffset) {
        // FindEndRecord returns nothing both for a failed read and for a file without an end
        // record; the source's failure tells them apart.
        if (!source.Failure().Empty())
            return Refused(ReadFailure(source));
        return Refused(platform::Said(MessageId::ZipNotArchive));
    }
    ZipDirectory directory;
    directory.endOffset = *endOffset;
    const Fields end(std::string_view(tail).substr(static_cast<std::size_t>(*endOffset - tailStart)));
    const std::uint16_t commentSize = end.U16(20);
    directory.comment = tail.substr(static_cast<std::size_t>(*endOffset - tailStart) + kEndSize, commentSize);
    // FindEndRecord has made sure that the comment ends within the file, so this subtraction
    // cannot wrap.
    directory.trailing = source.Size() - (*endOffset + kEndSize + commentSize);
    std::uint64_t entryCount = end.U16(10);
    directory.centralSize = end.U32(12);
    directory.centralOffset = end.U32(16);
    std::uint64_t disk = end.U16(4);
    std::uint64_t centralDisk = end.U16(6);
    std::uint64_t onThisDisk = end.U16(8);

    // A zip64 locator just before the end record points to the zip64 end record.
    if (*endOffset >= kLocatorSize) {
        std::array<char, kLocatorSize> locator{};
        if (!source.ReadAt(*endOffset - kLocatorSize, locator))
            return Refused(ReadFailure(source));
        const Fields l(std::string_view(locator.data(), locator.size()));
        if (l.U32(0) == kZip64LocatorSignature) {
            if (l.U32(4) != 0 || l.U32(16) > 1)
                return Refused(platform::Said(MessageId::ZipSplit));
            const std::uint64_t at = l.U64(8);
            if (!Within(at, kZip64EndSize, *endOffset - kLocatorSize))
                return Refused(platform::Said(MessageId::ZipDirectoryDamaged));
            std::array<char, kZip64EndSize> record{};
            if (!source.ReadAt(at, record))
                return Refused(ReadFailure(source));
            const Fields z(std::string_view(record.data(), record.size()));
            const std::uint64_t recordSize = z.U64(4);
            // The stored size leaves out the record's first 12 bytes, the signature and the size
            // itself. It is compared with the minimum first, so the subtraction after that cannot
            // wrap. What exceeds the minimum is extensible data and must end before the locator,
            // which also bounds the resize below.
            if (z.U32(0) != kZip64EndSignature || recordSize < kZip64EndSize - 12
                || recordSize - (kZip64EndSize - 12) > *endOffset - kLocatorSize - at - kZip64EndSize)
                return Refused(platform::Said(MessageId::ZipDirectoryDamaged));
            directory.zip64EndOffset = at;
            directory.zip64MadeBy = z.U16(12);
            directory.zip64Needed = z.U16(14);
            // The zip64 values replace those of the plain end record as a whole, whether or not
            // the plain ones were marked as too large.
            disk = z.U32(16);
            centralDisk = z.U32(20);
            onThisDisk = z.U64(24);
            entryCount = z.U64(32);
            directory.centralSize = z.U64(40);
            directory.centralOffset = z.U64(48);
            directory.zip64Extensible.resize(static_cast<std::size_t>(recordSize - (kZip64EndSize - 12)));
            if (!directory.zip64Extensible.empty()
                && !source.ReadAt(at + kZip64EndSize, directory.zip64Extensible))
                return Refused(ReadFailure(source));
        }
    }
    if (disk != 0 || centralDisk != 0 || onThisDisk != entryCount)
        return Refused(platform::Said(MessageId::ZipSplit));
    const std::uint64_t centralLimit = directory.zip64EndOffset.value_or(*endOffset);
    // A header takes at least kCentralSize bytes, which bounds the count before it sizes the list
    // of entries: a directory of ten times that size can claim at most ten.
    if (!Within(directory.centralOffset, directory.centralSize, centralLimit)
        || entryCount > directory.centralSize / kCentralSize)
        return Refused(platform::Said(MessageId::ZipDirectoryDamaged));

    Cursor cursor(source, directory.centralOffset, directory.centralOffset + directory.centralSize);
    if (each) {
        // One entry at a time, its local header read at once.
        ZipEntry entry;
        for (std::uint64_t i = 0; i < entryCount; ++i) {
            entry = ZipEntry{};
            if (!ReadCentralEntry(cursor, entry))
                return Refused(cursor.Failed() ? ReadFailure(source) : platform::Said(MessageId::ZipDirectoryDamaged));
            if ((entry.flags & kFlagMaskedHeaders) != 0)
                return Refused(platform::Said(MessageId::ZipMaskedDirectory));
            if (Message failure = ReadLocalHeader(source, entry); !failure.Empty())
                return Refused(std::move(failure));
            if (!each(entry))
                return ZipRead{std::move(directory), {}};
        }
        // Count and size have to describe the same directory: bytes left after the last header
        // mean that the two disagree.
        if (cursor.Offset() != directory.centralOffset + directory.centralSize)
            return Refused(platform::Said(MessageId::ZipDirectoryDamaged));
        return ZipRead{std::move(directory), {}};
    }
    directory.entries.resize(static_cast<std::size_t>(entryCount));
    for (ZipEntry &entry : directory.entries) {
        if (!ReadCentralEntry(cursor, entry))
            return Refused(cursor.Failed() ? ReadFailure(source) : platform::Said(MessageId::ZipDirectoryDamaged));
        if ((entry.flags & kFlagMaskedHeaders) != 0)
            return Refused(platform::Said(MessageId::ZipMaskedDirectory));
    }
    if (cursor.Offset() != directory.centralOffset + directory.centralSize)
        return Refused(platform::Said(MessageId::ZipDirectoryDamaged));
    for (ZipEntry &entry : directory.entries) {
        if (Message failure = ReadLocalHeader(source, entry); !failure.Empty())
            return Refused(std::move(failure));
    }
    // Each record lies before the central directory, and none in another.
    std::vector<std::uint32_t> order(directory.entries.size());
    for (std::uint32_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        return directory.entries[a].localOffset < directory.entries[b].localOffset;
    });
    for (std::size_t i = 0; i < order.size(); ++i) {
        const ZipEntry &entry = directory.entries[order[i]];
        const std::uint64_t next = i + 1 < order.size() ? directory.entries[order[i + 1]].localOffset
                                                        : directory.centralOffset;
        // With the offsets sorted it is enough to compare neighbours. A record that ends at 120
        // while the next starts at 100 is refused; gaps are allowed. The last record is held
        // against the start of the central directory and, when it reaches beyond, is named twice
        // in the message.
        if (entry.RecordEnd() > next) {
            const ZipEntry &other = i + 1 < order.size() ? directory.entries[order[i + 1]] : entry;
            return Refused(platform::Said(MessageId::ZipOverlapping, {Shown(entry), Shown(other)}));
        }
    }
    return ZipRead{std::move(directory), {}};
}

bool CanUncompress(const ZipEntry &entry) noexcept
{
    return !entry.Encrypted() && (entry.method == kStored || entry.method == kDeflated);
}

// Gives the plain bytes to `sink` and the bytes as the archive holds them to `stored`; either may
// be null, and with both null this is a pure check. Size and CRC-32 are compared only at the end,
// so a sink may already hold bytes when a mismatch is found, and the caller must wait for a true
// result before relying on them. A false result with an empty message means that a sink refused a
// write.
EntryCheck UncompressEntry(ByteSource &source, const ZipEntry &entry, ByteSink *sink, ByteSink *stored)
{
    if (entry.Encrypted())
        return {false, platform::Said(MessageId::ZipEntryEncrypted, {Shown(entry)})};
    if (!CanUncompress(entry))
        return {false, platform::Said(MessageId::ZipEntryMethod, {Shown(entry), platform::Verbatim(platform::Digits(entry.method))})};
    // Small entries are the most: their buffers are no larger than they
    // are, and made only where the source cannot lend its bytes.
    const std::size_t kChunk = static_cast<std::size_t>(std::min<std::uint64_t>(std::max<std::uint64_t>(entry.compressedSize, 1), 1 << 18));
    std::string in;
    std::string out(entry.method == kDeflated ? std::size_t{1} << 16 : 0, '\0');
    z_stream stream{};
    // Negative window bits make zlib expect raw deflate data, as zip holds it, without a zlib
    // header and trailer.
    if (entry.method == kDeflated && inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return {false, platform::Said(MessageId::ZipEntryDamaged, {Shown(entry)})};
    // Frees zlib's state on each return below. It is inactive for a stored entry, for which
    // inflateInit2 was not called.
    struct End {
        z_stream *stream;
        bool active;
        ~End()
        {
            if (active)
                inflateEnd(stream);
        }
    } end{&stream, entry.method == kDeflated};

    std::uint32_t crc = 0;
    std::uint64_t produced = 0;
    std::uint64_t offset = entry.dataOffset;
    std::uint64_t left = entry.compressedSize;
    bool finished = entry.method == kStored;
    const auto give = [&](std::string_view bytes) {
        crc = Crc32(bytes, crc);
        produced += bytes.size();
        return sink == nullptr || sink->Write(bytes);
    };
    const auto keep = [&](std::string_view bytes) {
        return stored == nullptr || stored->Write(bytes);
    };
    while (left > 0) {
        const std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(left, kChunk));
        // The source is first asked to lend the bytes; only when it cannot are they read into
        // `in`.
        std::optional<std::string_view> lent = source.View(offset, piece);
        if (!lent) {
            in.resize(kChunk);
            if (!source.ReadAt(offset, std::span<char>(in.data(), piece)))
                return {false, ReadFailure(source)};
            lent = std::string_view(in.data(), piece);
        }
        const std::string_view bytes = *lent;
        offset += piece;
        left -= piece;
        if (entry.method == kStored) {
            // Stored bytes are the entry's: their CRC-32 is taken once, for both.
            const std::uint32_t pieceCrc = Crc32(bytes);
            crc = Crc32Combined(crc, pieceCrc, piece);
            produced += piece;
            if ((stored != nullptr && !stored->WriteKnown(bytes, pieceCrc)) || (sink != nullptr && !sink->Write(bytes)))
                return {false, {}};
            continue;
        }
        if (!keep(bytes))
            return {false, {}};
        // The deflate stream ended exactly with an earlier piece, yet more compressed bytes
        // follow.
        if (finished)
            return {false, platform::Said(MessageId::ZipEntryDamaged, {Shown(entry)})};
        // zlib reads its input through a pointer it does not write through.
        stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.data()));
        stream.avail_in = static_cast<uInt>(piece);
        while (stream.avail_in > 0 && !finished) {
            stream.next_out = reinterpret_cast<Bytef *>(out.data());
            stream.avail_out = static_cast<uInt>(out.size());
            const int status = inflate(&stream, Z_NO_FLUSH);
            // Z_BUF_ERROR only says that no progress was possible and is not fatal here, as the
            // next piece may bring more input. The break below keeps the loop from spinning on it.
            if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR)
                return {false, platform::Said(MessageId::ZipEntryDamaged, {Shown(entry)})};
            if (!give(std::string_view(out.data(), out.size() - stream.avail_out)))
                return {false, {}};
            finished = status == Z_STREAM_END;
            if (status == Z_BUF_ERROR && stream.avail_out != 0)
                break;
        }
        if (finished && stream.avail_in > 0)
            return {false, platform::Said(MessageId::ZipEntryDamaged, {Shown(entry)})};
    }
    // The stream may still hold output once all input is in.
    while (!finished && entry.method == kDeflated) {
        stream.next_in = nullptr;
        stream.avail_in = 0;
        stream.next_out = reinterpret_cast<Bytef *>(out.data());
        stream.avail_out = static_cast<uInt>(out.size());
        const int status = inflate(&stream, Z_NO_FLUSH);
        // No more input will come, so Z_BUF_ERROR is an error here, unlike in the loop above. A
        // call that leaves room in the buffer without reaching the stream's end likewise means
        // that the data was cut off.
        if (status != Z_OK && status != Z_STREAM_END)
            return {false, platform::Said(MessageId::ZipEntryDamaged, {Shown(entry)})};
        if (!give(std::string_view(out.data(), out.size() - stream.avail_out)))
            return {false, {}};
        finished = status == Z_STREAM_END;
        if (!finished && stream.avail_out != 0)
            return {false, platform::Said(MessageId::ZipEntryDamaged, {Shown(entry)})};
    }
    // Both the length and the CRC-32 of the plain bytes must match the directory; an empty stored
    // entry arrives here with 0 for both.
    if (produced != entry.uncompressedSize || crc != entry.crc)
        return {false, platform::Said(MessageId::ZipCrcMismatch, {Shown(entry)})};
    return {true, {}};
}

} // namespace velmora::archive
