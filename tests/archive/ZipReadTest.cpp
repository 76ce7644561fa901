// Archives built byte by byte as the tools in the wild write them: their
// records read, and each entry's right name.

#include "archive/ZipNames.h"
#include "support/Utf.h"
#include "support/ZipBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>

namespace velmora::test {
namespace {

using archive::NameSource;
using archive::ZipDirectory;
using platform::LegacyEncoding;

// Checks how an archive's records are read and how each entry gets its name. BuildZip makes the
// bytes, Read or Refusal parses them, and NameEntries turns the raw names of a whole directory
// into text, with where each came from and whether it has to change. Damage is made by patching
// built bytes at the fixed offsets of the ZIP headers, counted from the positions BuildZip
// reports. Bad structure is expected to fail in ReadZip, while encrypted or altered data fails
// only in UncompressEntry.
ZipDirectory Read(const std::string &bytes)
{
    archive::MemorySource source(bytes);
    archive::ZipRead read = archive::ReadZip(source);
    EXPECT_TRUE(read.directory) << "refused: id " << static_cast<int>(read.failure.id);
    // A refused archive gives an empty directory, so a test that indexes entries should first
    // assert their number, or it would read past the end.
    return read.directory ? std::move(*read.directory) : ZipDirectory{};
}

// The counterpart of Read for archives that must fail. If one is read after all, the EXPECT
// records it and the id returned is whatever the failure holds.
platform::MessageId Refusal(const std::string &bytes)
{
    archive::MemorySource source(bytes);
    const archive::ZipRead read = archive::ReadZip(source);
    EXPECT_FALSE(read.directory);
    return read.failure.id;
}

NameDecoding Auto()
{
    NameDecoding decoding;
    decoding.mode = NameDecoding::Mode::Auto;
    return decoding;
}

// "が" decomposed, "資料" — as the Finder writes them: UTF-8 without the flag.
const std::string kDecomposedGa = "\xE3\x81\x8B\xE3\x82\x99";
const std::string kShiryo = "\xE8\xB3\x87\xE6\x96\x99";
// "見積/資料.txt" in CP932, as Japanese Windows writes it.
const std::string kMitsumoriCp932 = "\x8C\xA9\x90\xCF";
// The same word as kShiryo, in four bytes instead of six. Its first byte, 0x8E, cannot start a
// UTF-8 character, so the name cannot pass as UTF-8 and needs a legacy encoding.
const std::string kShiryoCp932 = "\x8E\x91\x97\xBF";

TEST(ZipRead, FinderArchiveKeepsRawNamesAndReadsThemAsUtf8InNfc)
{
    const BuiltZip zip = BuildZip({
        {.name = kShiryo + "/", .data = {}, .externalAttributes = 040755U << 16},
        {.name = kShiryo + "/" + kDecomposedGa + ".txt", .data = "contents"},
        {.name = "__MACOSX/", .data = {}},
        {.name = "__MACOSX/" + kShiryo + "/._" + kDecomposedGa + ".txt", .data = "resource fork"},
    }, "made on a Mac");
    const ZipDirectory directory = Read(zip.bytes);
    ASSERT_EQ(directory.entries.size(), 4U);
    EXPECT_EQ(directory.comment, "made on a Mac");
    EXPECT_EQ(directory.entries[1].name, kShiryo + "/" + kDecomposedGa + ".txt");
    EXPECT_TRUE(directory.entries[0].IsFolder());
    EXPECT_EQ(directory.entries[0].UnixMode(), 040755U);
    EXPECT_FALSE(directory.entries[1].IsFolder());
    EXPECT_EQ(directory.entries[1].UnixMode(), 0100644U);
    // A local header has 30 fixed bytes and then the name, with no extra field here. The name is 6
    // + 1 + 6 + 4 = 17 bytes, so the data starts 47 bytes after the header.
    EXPECT_EQ(directory.entries[1].dataOffset, zip.localOffsets[1] + 30 + directory.entries[1].name.size());

    const archive::ArchiveNames names = archive::NameEntries(directory, Auto(), TwinChoice::Skip);
    // Names that read as UTF-8 need no legacy encoding, so none is reported for the archive.
    EXPECT_FALSE(names.encoding);
    EXPECT_EQ(names.entries[1].name, U16("資料/が.txt"));
    EXPECT_EQ(names.entries[1].source, NameSource::Archive);
    EXPECT_TRUE(names.entries[1].changes);
    // NFC already, but beyond ASCII without the flag: rewritten with it.
    EXPECT_EQ(names.entries[0].name, U16("資料/"));
    EXPECT_TRUE(names.entries[0].changes);
    // A plain ASCII name means the same with or without the UTF-8 flag, so it is left alone.
    EXPECT_EQ(names.entries[2].source, NameSource::Ascii);
    EXPECT_FALSE(names.entries[2].changes);
    // Entries 0, 1 and 3 change; only the ASCII __MACOSX/ does not.
    EXPECT_EQ(names.Changes(), 3U);

    EXPECT_FALSE(archive::IsMacMetadata(directory.entries[1].name));
    EXPECT_TRUE(archive::IsMacMetadata(directory.entries[2].name));
    EXPECT_TRUE(archive::IsMacMetadata(directory.entries[3].name));
    // Outside __MACOSX the mark is a last part that begins with "._"; the same two characters
    // further into a name do not count.
    EXPECT_TRUE(archive::IsMacMetadata("folder/._icon"));
    EXPECT_FALSE(archive::IsMacMetadata("folder/a._b"));
}

TEST(ZipRead, JapaneseWindowsArchiveIsReadInCp932)
{
    // The high byte of madeBy is 0, for MS-DOS, so the external attributes are DOS bits (0x10
    // folder, 0x20 archive) and hold no Unix mode.
    const BuiltZip zip = BuildZip({
        {.name = kMitsumoriCp932 + "/", .data = {}, .madeBy = 0x0014, .externalAttributes = 0x10},
        {.name = kMitsumoriCp932 + "/" + kShiryoCp932 + ".txt", .data = "1", .madeBy = 0x0014, .externalAttributes = 0x20},
        {.name = "readme.txt", .data = "2", .madeBy = 0x0014, .externalAttributes = 0x20},
    });
    const ZipDirectory directory = Read(zip.bytes);
    ASSERT_EQ(directory.entries.size(), 3U);
    EXPECT_TRUE(directory.entries[0].IsFolder());
    EXPECT_FALSE(directory.entries[1].UnixMode());
    const archive::ArchiveNames names = archive::NameEntries(directory, Auto(), TwinChoice::Skip);
    // One encoding is settled for the archive as a whole; the ASCII readme.txt neither hinders
    // that nor changes.
    EXPECT_EQ(names.encoding, LegacyEncoding::Cp932);
    EXPECT_EQ(names.entries[0].name, U16("見積/"));
    EXPECT_EQ(names.entries[1].name, U16("見積/資料.txt"));
    EXPECT_TRUE(names.entries[1].changes);
    EXPECT_FALSE(names.entries[2].changes);

    // A chosen encoding reads them its own way, or leaves them unread.
    NameDecoding utf8Refused;
    utf8Refused.mode = NameDecoding::Mode::One;
    utf8Refused.encoding = LegacyEncoding::EucJp;
    const archive::ArchiveNames forced = archive::NameEntries(directory, utf8Refused, TwinChoice::Skip);
    // A chosen encoding is not overruled by detection, even where another fits the bytes better.
    // The next check asks only that the CP932 reading does not appear, since the same bytes may
    // come out as other text or not at all.
    EXPECT_EQ(forced.encoding, LegacyEncoding::EucJp);
    EXPECT_NE(forced.entries[1].name, U16("見積/資料.txt"));
}

TEST(ZipRead, OtherEastAsianArchivesAreDetected)
{
    // Some trail bytes are ASCII letters, such as 0x6F in the first Big5 character, so these names
    // cannot be split into characters by looking at the high bit alone.
    struct Case {
        const char *name;
        LegacyEncoding encoding;
        std::vector<std::pair<std::string, const char *>> names;  // the bytes, and the text they are
    };
    // Several names, as archives hold them: the detection needs some text.
    const Case cases[] = {
        {"euc-jp", LegacyEncoding::EucJp, {
            {"\xA4\xB3\xA4\xEC\xA4\xCF\xC6\xFC\xCB\xDC\xB8\xEC\xA4\xCE\xA5\xD5\xA5\xA1\xA5\xA4\xA5\xEB\xA4\xC7\xA4\xB9\x2E\x74\x78\x74", "これは日本語のファイルです.txt"},
            {"\xBB\xF1\xCE\xC1\x2F\xB2\xF1\xB5\xC4\xA4\xCE\xB5\xAD\xCF\xBF\x2E\x74\x78\x74", "資料/会議の記録.txt"},
        }},
        {"cp949", LegacyEncoding::Cp949, {
            {"\xC7\xD1\xB1\xB9\xBE\xEE\x20\xB9\xAE\xBC\xAD\xC0\xD4\xB4\xCF\xB4\xD9\x2E\x74\x78\x74", "한국어 문서입니다.txt"},
            {"\xBB\xE7\xC1\xF8\x2F\xBF\xA9\xC7\xE0\x2E\x6A\x70\x67", "사진/여행.jpg"},
        }},
        {"gbk", LegacyEncoding::Gb18030, {
            {"\xD5\xE2\xCA\xC7\xD6\xD0\xCE\xC4\xCE\xC4\xBC\xFE\xC3\xFB\x2E\x74\x78\x74", "这是中文文件名.txt"},
            {"\xBB\xE1\xD2\xE9\xBC\xC7\xC2\xBC\x2F\xB6\xFE\xD4\xC2\xB5\xC4\xB1\xA8\xB8\xE6\x2E\x64\x6F\x63\x78", "会议记录/二月的报告.docx"},
            {"\xD5\xD5\xC6\xAC\x2F\xB1\xB1\xBE\xA9\xC2\xC3\xD0\xD0\x2E\x6A\x70\x67", "照片/北京旅行.jpg"},
        }},
        {"big5", LegacyEncoding::Big5, {
            {"\xB3\x6F\xAC\x4F\xA4\xA4\xA4\xE5\xC0\xC9\xAE\xD7\xA6\x57\xBA\xD9\x2E\x74\x78\x74", "這是中文檔案名稱.txt"},
            {"\xB7\x7C\xC4\xB3\xB0\x4F\xBF\xFD\x2F\xA4\x47\xA4\xEB\xAA\xBA\xB3\xF8\xA7\x69\x2E\x64\x6F\x63\x78", "會議記錄/二月的報告.docx"},
        }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<BuiltEntry> entries;
        for (const auto &[bytes, text] : c.names)
            entries.push_back({.name = bytes, .data = "x"});
        // The first name serves as a probe: if the host cannot decode it in the expected encoding,
        // the case would test the host rather than the naming, so it is skipped with a note in the
        // output.
        if (!platform::DecodedStrictly(c.names.front().first, c.encoding)) {
            // Wine's code pages lack GB18030.
            std::cout << "the host cannot read " << c.name << ": case skipped\n";
            continue;
        }
        const ZipDirectory directory = Read(BuildZip(entries).bytes);
        const archive::ArchiveNames names = archive::NameEntries(directory, Auto(), TwinChoice::Skip);
        // Both conditions are needed. If the host does detect something for the first name but the
        // archive still gets no encoding, the checks below run and fail, as they should.
        if (!names.encoding && platform::DetectedEncodings(c.names.front().first).empty()) {
            // Without the host's detection, Han characters alone read in
            // several encodings: none is guessed, and the right one is offered.
            EXPECT_NE(std::find(names.undecided.begin(), names.undecided.end(), c.encoding), names.undecided.end());
            // While the encoding is undecided every name counts as unread; none is decoded on a
            // guess.
            EXPECT_EQ(names.Unread(), c.names.size());
            continue;
        }
        EXPECT_EQ(names.encoding, c.encoding);
        for (std::size_t i = 0; i < c.names.size(); ++i)
            EXPECT_EQ(names.entries[i].name, U16(c.names[i].second));
    }
}

TEST(ZipRead, ValidUnicodePathFieldWinsAndStaleOneIsIgnored)
{
    const std::string written = kShiryoCp932 + ".txt";
    // The field carries a CRC of the raw name it was written for. The first matches its entry's
    // name and the second was computed over old.txt. The first field's text also differs from what
    // the raw bytes say, so the result shows which of the two was used.
    const BuiltZip zip = BuildZip({
        {.name = written, .data = "a", .extra = UnicodePathField(written, "\xE6\x96\xB0\xE3\x81\x97\xE3\x81\x84.txt")},
        // Renamed by a tool that left the old field: its check is of another name.
        {.name = kMitsumoriCp932 + ".txt", .data = "b", .extra = UnicodePathField("old.txt", "old.txt")},
    });
    const ZipDirectory directory = Read(zip.bytes);
    ASSERT_EQ(directory.entries.size(), 2U);
    EXPECT_TRUE(directory.entries[0].UnicodePath());
    EXPECT_FALSE(directory.entries[1].UnicodePath());
    // A stale field is still reported as present, though UnicodePath gives nothing for it. Its
    // entry falls back to the raw bytes, read as CP932 below.
    EXPECT_TRUE(directory.entries[1].HasUnicodePathField());
    const archive::ArchiveNames names = archive::NameEntries(directory, Auto(), TwinChoice::Skip);
    EXPECT_EQ(names.entries[0].name, U16("新しい.txt"));
    EXPECT_EQ(names.entries[0].source, NameSource::UnicodePath);
    EXPECT_EQ(names.entries[1].name, U16("見積.txt"));
    EXPECT_EQ(names.entries[1].source, NameSource::Archive);
    EXPECT_TRUE(names.entries[1].changes);
}

TEST(ZipRead, FlaggedNamesAreUtf8AndMadeNfc)
{
    // The second name is split into two literals because a hex escape takes every hex digit after
    // it, so \x8C followed by 2 would be read as one escape.
    const BuiltZip zip = BuildZip({
        {.name = kDecomposedGa + ".txt", .data = "a", .flags = archive::kFlagUtf8},
        {.name = "\xE3\x81\x8C" "2.txt", .data = "b", .flags = archive::kFlagUtf8},
        {.name = "\xEF\xA8\x99.txt", .data = "c", .flags = archive::kFlagUtf8},  // U+FA19, a compatibility ideograph
        {.name = "\xFF\xFE.txt", .data = "d", .flags = archive::kFlagUtf8},  // flagged, but not UTF-8
    });
    const ZipDirectory directory = Read(zip.bytes);
    archive::ArchiveNames names = archive::NameEntries(directory, Auto(), TwinChoice::Skip);
    EXPECT_EQ(names.entries[0].name, U16("が.txt"));
    EXPECT_EQ(names.entries[0].source, NameSource::Utf8Flag);
    EXPECT_TRUE(names.entries[0].changes);
    // Flagged and already composed, so there is nothing to rewrite, unlike the unflagged UTF-8
    // names of the Finder archive.
    EXPECT_FALSE(names.entries[1].changes);
    // NFC maps the compatibility ideograph U+FA19 to U+795E. With keepCjkCompat set further down,
    // the same entry keeps its character and no longer changes.
    EXPECT_EQ(names.entries[2].name, U16("\u795E.txt"));
    EXPECT_EQ(names.entries[3].source, NameSource::Unread);
    // A name that cannot be read is left as it is, since there is no text to rewrite it from.
    EXPECT_FALSE(names.entries[3].changes);
    EXPECT_EQ(names.Unread(), 1U);

    NameDecoding keep = Auto();
    keep.keepCjkCompat = true;
    names = archive::NameEntries(directory, keep, TwinChoice::Skip);
    EXPECT_EQ(names.entries[2].name, U16("\uFA19.txt"));
    EXPECT_FALSE(names.entries[2].changes);
}

TEST(ZipRead, TwinsAreLeftOrNumbered)
{
    const BuiltZip zip = BuildZip({
        {.name = kDecomposedGa + ".txt", .data = "decomposed", .flags = archive::kFlagUtf8},
        {.name = "\xE3\x81\x8C.txt", .data = "composed", .flags = archive::kFlagUtf8},
        {.name = "\xE3\x81\x8C (2).txt", .data = "taken number", .flags = archive::kFlagUtf8},
    });
    const ZipDirectory directory = Read(zip.bytes);
    const archive::ArchiveNames skipped = archive::NameEntries(directory, Auto(), TwinChoice::Skip);
    // twinOf is the index of the entry whose name this one would take, and -1 means none. Entry 0
    // gives way although it comes first, because entry 1 already has the composed name.
    EXPECT_EQ(skipped.entries[0].twinOf, 1);
    EXPECT_FALSE(skipped.entries[0].changes);
    EXPECT_EQ(skipped.entries[1].twinOf, -1);
    EXPECT_EQ(skipped.Twins(), 1U);

    const archive::ArchiveNames kept = archive::NameEntries(directory, Auto(), TwinChoice::KeepBoth);
    // The number goes before the extension and skips names already in the archive: entry 2 holds
    // (2), so this one becomes (3).
    EXPECT_EQ(kept.entries[0].name, U16("が (3).txt"));
    EXPECT_TRUE(kept.entries[0].numbered);
    EXPECT_TRUE(kept.entries[0].changes);
    EXPECT_EQ(kept.entries[1].name, U16("が.txt"));
    // Once numbered, the entry no longer clashes, so it is not counted as a twin.
    EXPECT_EQ(kept.Twins(), 0U);
}

TEST(ZipRead, DataDescriptorsWithAndWithoutSignature)
{
    BuiltZip zip = BuildZip({{.name = "a.txt", .data = "alpha", .descriptor = true},
                             {.name = "b.txt", .data = "beta", .descriptor = true}});
    ZipDirectory directory = Read(zip.bytes);
    ASSERT_EQ(directory.entries.size(), 2U);
    // Sixteen bytes are the signature, the CRC and the two sizes, four bytes each; without the
    // signature there would be twelve.
    EXPECT_EQ(directory.entries[0].descriptorSize, 16);
    // The record's end has to include the descriptor, or it would fall 16 bytes short of the next
    // local header.
    EXPECT_EQ(directory.entries[0].RecordEnd(), zip.localOffsets[1]);
    archive::MemorySource source(zip.bytes);
    EXPECT_TRUE(archive::UncompressEntry(source, directory.entries[1], nullptr).ok);

    // A descriptor that does not tell the central directory's CRC.
    Put32(zip.bytes, zip.localOffsets[1] - 12, 0x12345678);
    // The first entry's descriptor ends where the second record starts, so its CRC lies 12 bytes
    // before that, just after the signature. The mismatch is found while reading the directory,
    // before any data is uncompressed.
    EXPECT_EQ(Refusal(zip.bytes), platform::MessageId::ZipLocalDisagrees);
}

TEST(ZipRead, EncryptedEntriesAreReadButNotUncompressed)
{
    // Traditional ZIP encryption puts a 12-byte header before the data, so these 13 bytes have the
    // shape of one encrypted byte. Their content does not matter, as the flag alone must stop the
    // entry.
    const BuiltZip zip = BuildZip({{.name = "secret.txt", .data = std::string(12, 'k') + "x", .flags = archive::kFlagEncrypted}});
    const ZipDirectory directory = Read(zip.bytes);
    ASSERT_EQ(directory.entries.size(), 1U);
    EXPECT_TRUE(directory.entries[0].Encrypted());
    archive::MemorySource source(zip.bytes);
    const archive::EntryCheck check = archive::UncompressEntry(source, directory.entries[0], nullptr);
    EXPECT_FALSE(check.ok);
    EXPECT_EQ(check.failure.id, platform::MessageId::ZipEntryEncrypted);
}

TEST(ZipRead, DamagedArchivesAreRefusedWithTheReason)
{
    const std::vector<BuiltEntry> entries = {{.name = "a.txt", .data = "alpha"}, {.name = "b.txt", .data = "beta"}};
    const BuiltZip good = BuildZip(entries);
    // The end record is 22 bytes when the archive has no comment, as here, so it starts that far
    // from the end.
    const std::uint64_t end = good.bytes.size() - 22;
    struct Case {
        const char *name;
        std::string bytes;
        platform::MessageId refusal;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", "", platform::MessageId::ZipNotArchive});
    cases.push_back({"no end record", good.bytes.substr(0, end), platform::MessageId::ZipNotArchive});
    std::string split = good.bytes;
    // Offset 4 of the end record is the number of this disk; anything but 0 belongs to an archive
    // in several parts.
    Put16(split, end + 4, 1);
    cases.push_back({"split", split, platform::MessageId::ZipSplit});
    std::string overlapping = good.bytes;
    // Offset 42 of a central header is where the local header lies. The CRC (16) and both sizes
    // (20 and 24) are then set to those of alpha, so they agree with the record now pointed at and
    // cannot be the reason for the refusal.
    Put32(overlapping, good.centralOffsets[1] + 42, 0);  // both entries at offset 0
    Put32(overlapping, good.centralOffsets[1] + 16, archive::Crc32("alpha"));
    Put32(overlapping, good.centralOffsets[1] + 20, 5);
    Put32(overlapping, good.centralOffsets[1] + 24, 5);
    cases.push_back({"overlapping", overlapping, platform::MessageId::ZipOverlapping});
    std::string disagreeing = good.bytes;
    Put16(disagreeing, good.localOffsets[1] + 8, 8);  // the local header says deflate
    cases.push_back({"local method", disagreeing, platform::MessageId::ZipLocalDisagrees});
    std::string masked = good.bytes;
    // Offset 8 of a central header holds the flags.
    Put16(masked, good.centralOffsets[0] + 8, archive::kFlagMaskedHeaders);
    cases.push_back({"masked directory", masked, platform::MessageId::ZipMaskedDirectory});
    std::string tooMany = good.bytes;
    // Offsets 8 and 10 count the entries on this disk and in all. Both become 9, so they agree
    // with each other and only the two headers really there contradict them.
    Put16(tooMany, end + 8, 9);
    Put16(tooMany, end + 10, 9);
    cases.push_back({"count", tooMany, platform::MessageId::ZipDirectoryDamaged});
    std::string outside = good.bytes;
    // Far past the end of the bytes, yet not 0xFFFFFFFF, which would mean that the offset is kept
    // in a ZIP64 field.
    Put32(outside, good.centralOffsets[1] + 42, 0x7FFFFFFF);
    cases.push_back({"offset outside", outside, platform::MessageId::ZipEntryDamaged});
    std::string badExtra = good.bytes;
    // Offset 30 is the length of the extra fields. Three bytes are fewer than the four that even
    // an empty field takes, and they shift where the next header is looked for.
    Put16(badExtra, good.centralOffsets[0] + 30, 3);  // extra fields running into the next header
    cases.push_back({"extra size", badExtra, platform::MessageId::ZipDirectoryDamaged});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Refusal(c.bytes), c.refusal);
    }
}

TEST(ZipRead, DamagedBytesFailTheirCheck)
{
    BuiltZip zip = BuildZip({{.name = "a.txt", .data = "alpha"}});
    // Past the 30 fixed bytes and the five of a.txt lies the first data byte, so alpha becomes
    // Alpha. The length stays the same and the headers still agree, so Read succeeds and only the
    // CRC over the data can tell.
    zip.bytes[zip.localOffsets[0] + 30 + 5] = 'A';
    const ZipDirectory directory = Read(zip.bytes);
    archive::MemorySource source(zip.bytes);
    const archive::EntryCheck check = archive::UncompressEntry(source, directory.entries[0], nullptr);
    EXPECT_FALSE(check.ok);
    EXPECT_EQ(check.failure.id, platform::MessageId::ZipCrcMismatch);
}

} // namespace
} // namespace velmora::test
