/*
 * Writes a copy of a zip archive with some entries renamed or left out, then checks that copy
 * against the original's directory. WriteRepaired goes through the original by offset: entry
 * records in file order, the central directory, any zip64 records and the end record, with the
 * bytes between them copied as they are. One digest follows the original and another the output,
 * so both checksums come from the same pass. NewName, NewFlags and NewExtra decide what an entry
 * becomes, and VerifyRepaired builds its expectations from the same three. It also needs the data
 * offsets WriteRepaired left behind, so it runs second.
 */
#include "ZipRepair.h"
#include "ZipRecords.h"

#include "platform/FileSystemEncoding.h"

#include <algorithm>
#include <numeric>

namespace velmora::archive {

using platform::Message;
using platform::MessageId;

namespace {

// Not larger than the piece ReadAhead holds, so a full chunk can still be lent through its View; a
// larger one would be refused there and go through the caller's buffer.
constexpr std::size_t kChunk = 1 << 20;

Message Shown(const ZipEntry &entry)
{
    return platform::Verbatim(platform::ForDisplay(platform::FromFileSystemPath(entry.name)));
}

Message ReadFailure(const ByteSource &source)
{
    Message system = source.Failure();
    // A read can fail with no message from the source, as when a record would run past the end of
    // the central directory; the archive is then reported as damaged.
    if (system.Empty())
        return platform::Said(MessageId::ZipDirectoryDamaged);
    return platform::Said(MessageId::ZipReadFailed, {std::move(system)});
}

// What an entry becomes.
std::string NewName(const ZipEntry &entry, const EntryName &named)
{
    // An unchanged name keeps its very bytes rather than going through a conversion and back.
    return named.changes ? platform::ToFileSystemPath(named.name) : entry.name;
}

std::uint16_t NewFlags(const ZipEntry &entry, const EntryName &named) noexcept
{
    return named.changes ? static_cast<std::uint16_t>(entry.flags | kFlagUtf8) : entry.flags;
}

std::string NewExtra(std::string_view extra, const EntryName &named)
{
    // The dropped field carries a second copy of the name, which would disagree with the new one.
    // Used for the local and the central extra fields alike, since each header has its own.
    return named.changes ? WithoutField(extra, kUnicodePathExtra) : std::string(extra);
}

// The CRC-32 of a file taken piece by piece, each where it lies; a piece
// that does not follow the last leaves it not whole.
class Digest {
public:
    // A piece whose own CRC-32 is known already (an entry's bytes): joined
    // to the rest, not read again.
    void Saw(std::uint64_t at, std::string_view bytes, std::uint32_t crc)
    {
        // After 100 bytes seen, a piece at 120 or at 80 is ignored and whole_ turns false for
        // good; the CRC-32 then covers only the pieces that did follow on.
        if (at != size_) {
            whole_ = false;
            return;
        }
        crc_ = Crc32Combined(crc_, crc, bytes.size());
        size_ += bytes.size();
    }
    // A piece read for itself (a header): taken into the running CRC-32,
    // which for a few bytes costs less than joining theirs.
    void Saw(std::uint64_t at, std::string_view bytes)
    {
        if (at != size_) {
            whole_ = false;
            return;
        }
        crc_ = Crc32(bytes, crc_);
        size_ += bytes.size();
    }
    std::uint32_t Crc() const noexcept { return crc_; }
    std::uint64_t Size() const noexcept { return size_; }
    bool Whole() const noexcept { return whole_; }

private:
    std::uint32_t crc_ = 0;
    std::uint64_t size_ = 0;
    bool whole_ = true;
};

// Writes what it is given, counts it and takes its CRC-32.
class Counted {
public:
    explicit Counted(ByteSink &out) : out_(out) {}
    bool Write(std::string_view bytes)
    {
        // The digest's own size is passed as the position, so output pieces always follow on. The
        // piece is counted before it is written, so the totals hold only if the write succeeds.
        digest_.Saw(digest_.Size(), bytes);
        return out_.Write(bytes);
    }
    bool WriteKnown(std::string_view bytes, std::uint32_t crc)
    {
        digest_.Saw(digest_.Size(), bytes, crc);
        return out_.Write(bytes);
    }
    std::uint64_t Written() const noexcept { return digest_.Size(); }
    std::uint32_t Crc() const noexcept { return digest_.Crc(); }

private:
    ByteSink &out_;
    Digest digest_;
};

// Reads [from, to) of the original, each piece taken into its digest.
bool Read(ByteSource &source, std::uint64_t from, std::string &into, Digest &digest, Message &failure)
{
    // The caller sizes `into` beforehand; that size is how much is read.
    if (!source.ReadAt(from, into)) {
        failure = ReadFailure(source);
        return false;
    }
    digest.Saw(from, into);
    return true;
}

// Copies [from, to) of the original as it is, its bytes lent by the source
// where it can.
bool Copy(ByteSource &source, std::uint64_t from, std::uint64_t to, Counted &out, std::string &buffer, Digest &seen,
          Message &failure)
{
    // An empty range, or one whose start is already past its end, copies nothing and succeeds.
    while (from < to) {
        const std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(to - from, kChunk));
        std::optional<std::string_view> bytes = source.View(from, piece);
        // Nothing lent may mean a refusal or a failed read; the ReadAt below settles which, and
        // only its failure is reported.
        if (!bytes) {
            buffer.resize(piece);
            if (!source.ReadAt(from, buffer)) {
                failure = ReadFailure(source);
                return false;
            }
            bytes = buffer;
        }
        // Computed once and joined into both digests, so copied bytes are not summed twice.
        const std::uint32_t crc = Crc32(*bytes);
        seen.Saw(from, *bytes, crc);
        if (!out.WriteKnown(*bytes, crc)) {
            failure = platform::Said(MessageId::ZipWriteFailed);
            return false;
        }
        from += piece;
    }
    return true;
}

// An entry's compressed bytes as they are read to be uncompressed: written
// out and taken into both digests.
class Passed final : public ByteSink {
public:
    Passed(Counted &out, Digest &seen, std::uint64_t at) : out_(out), seen_(seen), at_(at) {}
    bool Write(std::string_view bytes) override { return WriteKnown(bytes, Crc32(bytes)); }
    bool WriteKnown(std::string_view bytes, std::uint32_t crc) override
    {
        // The position in the original moves on with each piece, whatever its size, so that the
        // digest sees the pieces as consecutive.
        seen_.Saw(at_, bytes, crc);
        at_ += bytes.size();
        failed_ = !out_.WriteKnown(bytes, crc);
        return !failed_;
    }
    bool Failed() const noexcept { return failed_; }

private:
    Counted &out_;
    Digest &seen_;
    std::uint64_t at_;
    bool failed_ = false;
};

// The entries by the order of their records in the file.
std::vector<std::uint32_t> FileOrder(const ZipDirectory &directory)
{
    // Indexes are sorted, not entries, so that names, offsets and entries stay matched by
    // directory position. Local offsets 900, 0 and 400 give the order 1, 2, 0; entries with equal
    // offsets keep their directory order.
    std::vector<std::uint32_t> order(directory.entries.size());
    std::iota(order.begin(), order.end(), 0U);
    std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        return directory.entries[a].localOffset < directory.entries[b].localOffset;
    });
    return order;
}

// The offset of the zip64 field's local header offset, when the central
// header marks its offset as held there.
std::optional<std::size_t> Zip64OffsetAt(std::string_view extra, std::string_view header)
{
    const Fields fields(header);
    if (fields.U32(42) != 0xFFFFFFFFU)
        return std::nullopt;
    // The zip64 field holds 8-byte values only for what the header marks, in the order
    // uncompressed size, compressed size, offset. For a field at 0, the offset lies at 4 + 8 + 8 =
    // 20 if both sizes are marked and at 4 if neither is. The result may lie past the field's
    // data, so the caller checks the bounds.
    std::optional<std::size_t> found;
    ForEachField(extra, [&](std::uint16_t id, std::string_view, std::size_t at) {
        if (id == kZip64Extra && !found) {
            std::size_t offset = at + 4;
            for (const std::size_t field : {24U, 20U})
                offset += fields.U32(field) == 0xFFFFFFFFU ? 8U : 0U;
            found = offset;
        }
    });
    return found;
}

// The extra fields compared after a repair: those it may change aside.
std::string ComparedExtra(std::string_view extra)
{
    // The zip64 field goes too, because the repair writes the new local header offset into it.
    return WithoutField(WithoutField(extra, kUnicodePathExtra), kZip64Extra);
}

} // namespace

bool Kept(const ZipEntry &entry, const RepairChoices &choices) noexcept
{
    return !(choices.dropMacMetadata && IsMacMetadata(entry.name));
}

// Expects names.entries to run parallel to directory.entries, one for each index. An empty
// directory needs no repair.
bool NeedsRepair(const ZipDirectory &directory, const ArchiveNames &names, const RepairChoices &choices) noexcept
{
    for (std::size_t i = 0; i < directory.entries.size(); ++i) {
        if (names.entries[i].changes || !Kept(directory.entries[i], choices))
            return true;
    }
    return false;
}

// An empty message means success. On failure the sink may already hold part of the copy, and the
// checksums and sizes in `written` are not set.
Message WriteRepaired(ByteSource &source, const ZipDirectory &directory, const ArchiveNames &names,
                      const RepairChoices &choices, ByteSink &sink, RepairWritten &written)
{
    // The original is read once, from its start to its end.
    ReadAhead original(source);
    Counted out(sink);
    Digest seen;
    std::string buffer;
    Message failure;
    const auto write = [&](std::string_view bytes) {
        if (!out.Write(bytes))
            failure = platform::Said(MessageId::ZipWriteFailed);
        return failure.Empty();
    };
    // Indexed by directory position, as the central directory is written in that order while the
    // records are written in file order. Entries left out stay at 0.
    std::vector<std::uint64_t> newOffset(directory.entries.size(), 0);
    std::vector<std::uint64_t> &dataOffsets = written.dataOffsets;
    dataOffsets.assign(directory.entries.size(), 0);
    std::uint64_t at = 0;
    for (const std::uint32_t i : FileOrder(directory)) {
        if (choices.stopRequested && choices.stopRequested())
            return platform::Said(MessageId::ZipStopped);
        const ZipEntry &entry = directory.entries[i];
        const EntryName &named = names.entries[i];
        // Copies whatever lies between the last record and this one, including bytes ahead of the
        // first entry, since `at` starts at 0.
        if (!Copy(original, at, entry.localOffset, out, buffer, seen, failure))
            return failure;
        at = entry.RecordEnd();
        if (!Kept(entry, choices)) {
            // Left out, but part of the original all the same.
            for (std::uint64_t from = entry.localOffset; from < at;) {
                // These bytes go into `seen` alone: without them the original's digest would have
                // a gap and could not be whole.
                buffer.resize(static_cast<std::size_t>(std::min<std::uint64_t>(at - from, kChunk)));
                if (!Read(original, from, buffer, seen, failure))
                    return failure;
                from += buffer.size();
            }
            continue;
        }
        newOffset[i] = out.Written();
        // Spans the fixed part, name and extra fields, up to where the data begins.
        std::string header(static_cast<std::size_t>(entry.dataOffset - entry.localOffset), '\0');
        if (!Read(original, entry.localOffset, header, seen, failure))
            return failure;
        if (named.changes) {
            const Fields fields(header);
            const std::string name = NewName(entry, named);
            // The name length comes from the local header itself, as it is this header's name that
            // has to be skipped. With a 5-byte name and 14 bytes of extra, all in the dropped
            // field, a 49-byte header becomes 30 + 6 = 36 bytes for a 6-byte new name.
            const std::string extra = NewExtra(std::string_view(header).substr(kLocalSize + fields.U16(26)), named);
            std::string rewritten = header.substr(0, kLocalSize);
            Put16(rewritten, 6, static_cast<std::uint32_t>(fields.U16(6) | kFlagUtf8));
            Put16(rewritten, 26, static_cast<std::uint32_t>(name.size()));
            Put16(rewritten, 28, static_cast<std::uint32_t>(extra.size()));
            // Replaced only now, because `fields` is a view of the old header and is read until
            // here.
            header = rewritten + name + extra;
        }
        if (!write(header))
            return failure;
        dataOffsets[i] = out.Written();
        // An entry that cannot be uncompressed is copied by the other branch as raw bytes, with no
        // check of its content.
        if (CanUncompress(entry)) {
            // Written as read, and checked against its CRC-32 on the way.
            Passed passed(out, seen, entry.dataOffset);
            const EntryCheck check = UncompressEntry(original, entry, nullptr, &passed);
            // Asked before check.ok, so that a sink that refused the bytes is reported as a write
            // failure and not as a bad entry.
            if (passed.Failed())
                return platform::Said(MessageId::ZipWriteFailed);
            if (!check.ok)
                return platform::Said(MessageId::ZipVerifyFailed, {check.failure});
            // What follows the compressed data within the record, such as a data descriptor.
            if (!Copy(original, entry.dataOffset + entry.compressedSize, entry.RecordEnd(), out, buffer, seen, failure))
                return failure;
        } else if (!Copy(original, entry.dataOffset, entry.RecordEnd(), out, buffer, seen, failure)) {
            return failure;
        }
    }
    if (!Copy(original, at, directory.centralOffset, out, buffer, seen, failure))
        return failure;

    // The central directory, each header with its new name and offset.
    const std::uint64_t centralOffset = out.Written();
    std::uint64_t count = 0;
    Cursor cursor(original, directory.centralOffset, directory.centralOffset + directory.centralSize);
    for (std::size_t i = 0; i < directory.entries.size(); ++i) {
        const ZipEntry &entry = directory.entries[i];
        const EntryName &named = names.entries[i];
        // Taken before Take moves the cursor on. The headers are matched to the entries by
        // position alone, so directory.entries must be in central directory order.
        const std::uint64_t headerAt = cursor.Offset();
        const std::optional<std::string_view> fixed = cursor.Take(kCentralSize);
        if (!fixed)
            return ReadFailure(original);
        seen.Saw(headerAt, *fixed);
        // A copy, because the next Take may refill the buffer that `fixed` views, and because the
        // header is patched below.
        std::string header(*fixed);
        const Fields fields(header);
        const std::size_t nameSize = fields.U16(28);
        const std::size_t extraSize = fields.U16(30);
        const std::size_t commentSize = fields.U16(32);
        const std::uint64_t restAt = cursor.Offset();
        const std::optional<std::string_view> rest = cursor.Take(nameSize + extraSize + commentSize);
        if (!rest)
            return ReadFailure(original);
        // Done before entries are left out, so the original's digest covers their headers too.
        seen.Saw(restAt, *rest);
        if (!Kept(entry, choices))
            continue;
        ++count;
        std::string extra = NewExtra(rest->substr(nameSize, extraSize), named);
        const std::string name = NewName(entry, named);
        // Searched in the new extra fields, so the position is right even after a field was
        // dropped ahead of it. The header's 32-bit offset then keeps its mark. Without such a
        // field an offset of 0xFFFFFFFF or more is refused: none is added here, and 0xFFFFFFFF
        // itself would read as the mark.
        if (const std::optional<std::size_t> zip64At = Zip64OffsetAt(extra, header)) {
            if (*zip64At + 8 > extra.size())
                return platform::Said(MessageId::ZipDirectoryDamaged);
            Put64(extra, *zip64At, newOffset[i]);
        } else if (newOffset[i] >= 0xFFFFFFFFU) {
            return platform::Said(MessageId::ZipRepairTooLarge);
        } else {
            Put32(header, 42, static_cast<std::uint32_t>(newOffset[i]));
        }
        Put16(header, 8, NewFlags(entry, named));
        Put16(header, 28, static_cast<std::uint32_t>(name.size()));
        Put16(header, 30, static_cast<std::uint32_t>(extra.size()));
        if (!write(header) || !write(name) || !write(extra) || !write(rest->substr(nameSize + extraSize)))
            return failure;
    }
    const std::uint64_t centralSize = out.Written() - centralOffset;
    const std::uint64_t centralEnd = directory.centralOffset + directory.centralSize;

    // Read straight from the source and not yet shown to `seen`: the bytes ahead of it have not
    // been seen, and a piece out of turn would leave the digest not whole.
    std::string end(kEndSize, '\0');
    if (!original.ReadAt(directory.endOffset, end))
        return ReadFailure(original);
    if (directory.zip64EndOffset) {
        const std::uint64_t zip64At = *directory.zip64EndOffset;
        // The extensible data after the fixed 56 bytes is carried over unchanged, so the record
        // keeps its length and its own size field stays right.
        const std::size_t recordSize = kZip64EndSize + directory.zip64Extensible.size();
        if (!Copy(original, centralEnd, zip64At, out, buffer, seen, failure))
            return failure;
        std::string record(recordSize, '\0');
        if (!Read(original, zip64At, record, seen, failure))
            return failure;
        // Taken after the gap before the record is copied, as the locator must point at the
        // record's new place.
        const std::uint64_t newZip64At = out.Written();
        Put64(record, 24, count);
        Put64(record, 32, count);
        Put64(record, 40, centralSize);
        Put64(record, 48, centralOffset);
        // The locator is taken to be the 20 bytes right before the end record, so the gap ends
        // there.
        if (!write(record)
            || !Copy(original, zip64At + recordSize, directory.endOffset - kLocatorSize, out, buffer, seen, failure))
            return failure;
        std::string locator(kLocatorSize, '\0');
        if (!Read(original, directory.endOffset - kLocatorSize, locator, seen, failure))
            return failure;
        Put64(locator, 8, newZip64At);
        if (!write(locator))
            return failure;
    } else if (!Copy(original, centralEnd, directory.endOffset, out, buffer, seen, failure)) {
        return failure;
    }
    // Must come before the fields are patched, as the digest is of the original's bytes.
    seen.Saw(directory.endOffset, end);
    // The end record: where it holds the value, the value; where it marks
    // it as zip64's, the mark.
    const Fields endFields(end);
    // Both helpers patch `end` in place without resizing it, so the view in `endFields` stays
    // valid.
    const auto fits16 = [&](std::size_t field, std::uint64_t value) {
        if (endFields.U16(field) == 0xFFFF && directory.zip64EndOffset)
            return true;
        // The largest value is refused as well: a count of 65534 is stored, but 65535 would read
        // as the zip64 mark.
        if (value >= 0xFFFF)
            return false;
        Put16(end, field, static_cast<std::uint32_t>(value));
        return true;
    };
    const auto fits32 = [&](std::size_t field, std::uint64_t value) {
        if (endFields.U32(field) == 0xFFFFFFFFU && directory.zip64EndOffset)
            return true;
        if (value >= 0xFFFFFFFFU)
            return false;
        Put32(end, field, static_cast<std::uint32_t>(value));
        return true;
    };
    // The count stands twice, for this disk and for the whole archive.
    if (!fits16(8, count) || !fits16(10, count) || !fits32(12, centralSize) || !fits32(16, centralOffset))
        return platform::Said(MessageId::ZipRepairTooLarge);
    // Everything after the fixed end record, the archive comment included, is copied as it is.
    if (!write(end) || !Copy(original, directory.endOffset + kEndSize, original.Size(), out, buffer, seen, failure))
        return failure;
    written.originalCrc = seen.Crc();
    written.originalSize = seen.Size();
    // False if records overlapped or part of the file was never seen. That is not returned as a
    // failure; originalCrc is the CRC-32 of the whole original only when this is true.
    written.originalWhole = seen.Whole() && seen.Size() == original.Size();
    written.repairedCrc = out.Crc();
    written.repairedSize = out.Written();
    return {};
}

// Reads the copy's directory afresh and walks it in step with the entries kept from the original.
// `names` and `choices` must be those given to WriteRepaired, or the two will disagree. An empty
// message means they match.
Message VerifyRepaired(const ZipDirectory &directory, const ArchiveNames &names, const RepairChoices &choices,
                       const RepairWritten &written, ByteSource &repaired)
{
    const auto disagrees = [](const ZipEntry &entry) { return platform::Said(MessageId::ZipVerifyDisagrees, {Shown(entry)}); };
    std::size_t i = 0;
    Message failure;
    // Moves `i` past entries left out and stays there, so calling it again gives the same entry
    // until the callback steps on. `names` and dataOffsets are then read at that same `i`.
    const auto next = [&]() {
        while (i < directory.entries.size() && !Kept(directory.entries[i], choices))
            ++i;
        return i < directory.entries.size() ? &directory.entries[i] : nullptr;
    };
    const ZipRead read = ReadZipEntries(repaired, [&](const ZipEntry &after) {
        const ZipEntry *before = next();
        // The copy has more entries than were kept.
        if (before == nullptr) {
            failure = platform::Said(MessageId::ZipVerifyFailed, {platform::Said(MessageId::ZipDirectoryDamaged)});
            return false;
        }
        const EntryName &named = names.entries[i];
        // The new data offset must be exactly where the writer counted it, which ties the
        // rewritten header lengths and offsets together.
        if (after.name != NewName(*before, named) || after.flags != NewFlags(*before, named)
            || after.method != before->method || after.time != before->time || after.date != before->date
            || after.crc != before->crc || after.compressedSize != before->compressedSize
            || after.uncompressedSize != before->uncompressedSize || after.madeBy != before->madeBy
            || after.needed != before->needed || after.internalAttributes != before->internalAttributes
            || after.externalAttributes != before->externalAttributes || after.comment != before->comment
            || after.descriptorSize != before->descriptorSize || after.dataOffset != written.dataOffsets[i]
            || ComparedExtra(after.extra) != ComparedExtra(NewExtra(before->extra, named))) {
            failure = disagrees(*before);
            return false;
        }
        ++i;
        return true;
    });
    if (!read.directory)
        return platform::Said(MessageId::ZipVerifyFailed, {read.failure});
    if (!failure.Empty())
        return failure;
    // A kept entry still waiting here means the copy holds too few.
    if (next() != nullptr || read.directory->comment != directory.comment)
        return platform::Said(MessageId::ZipVerifyFailed, {platform::Said(MessageId::ZipDirectoryDamaged)});
    return {};
}

} // namespace velmora::archive
