// The plan of an extraction, read from archives built byte by byte: where
// each entry goes, and which are refused and why, whatever the host.

#include "archive/ZipExtract.h"
#include "support/Utf.h"
#include "support/ZipBuilder.h"

#include <gtest/gtest.h>

namespace velmora::test {
namespace {

// Checks what an extraction plans to do with each entry, without writing to disk. Most tests hand
// made-up entries to Plan, which builds an archive in memory, reads its directory, settles the
// names and reduces each planned object to a Planned. Comparing whole vectors fixes the order and
// number of objects as well as their paths and refusals. The last two tests call the rules for
// link targets, modes and times directly.
struct Planned {
    std::string path;
    archive::Refusal refusal;
    bool implied = false;  // a folder no entry names

    friend bool operator==(const Planned &, const Planned &) = default;
};

std::ostream &operator<<(std::ostream &out, const Planned &planned)
{
    return out << planned.path << " (" << static_cast<int>(planned.refusal) << (planned.implied ? ", implied" : "")
               << ")";
}

std::vector<Planned> Plan(const std::vector<BuiltEntry> &entries, archive::ExtractChoices choices = {})
{
    const BuiltZip zip = BuildZip(entries);
    archive::MemorySource source(zip.bytes);
    const archive::ZipRead read = archive::ReadZip(source);
    // A function that returns a value cannot use ASSERT_TRUE, so the failure is recorded here and
    // the next lines return before the empty optional is read.
    EXPECT_TRUE(read.directory);
    if (!read.directory)
        return {};
    NameDecoding decoding;
    decoding.mode = NameDecoding::Mode::Auto;
    const archive::ArchiveNames names = archive::NameEntries(*read.directory, decoding, TwinChoice::Skip);
    std::vector<Planned> plan;
    for (const archive::PlannedObject &object : archive::PlanExtraction(*read.directory, names, choices))
        plan.push_back({ToUtf8(object.path), object.refusal, object.entry < 0});
    return plan;
}

using archive::Refusal;

TEST(ZipExtractPlan, FoldersComeBeforeWhatTheyHoldAndAreMadeOnce)
{
    // Both folders are planned when a/b/c.txt needs them, ahead of their own entries. Those
    // entries then add nothing, so four objects come out and both folders keep the implied mark.
    EXPECT_EQ(Plan({{.name = "a/b/c.txt"}, {.name = "a/"}, {.name = "a/b/"}, {.name = "a/d.txt"}}),
              (std::vector<Planned>{{"a", Refusal::None, true},
                                    {"a/b", Refusal::None, true},
                                    {"a/b/c.txt", Refusal::None}, {"a/d.txt", Refusal::None}}));
}

TEST(ZipExtractPlan, NamesThatWouldLeaveTheTargetAreRefused)
{
    // Refused even without windowsNames: absolute paths, empty, "." and ".." parts, and a single
    // letter before a colon, which reads as a drive. That is why a:b stands here and ab:c below.
    for (const char *name : {"/etc/passwd", "../x", "a/../../x", "a/./x", "a//x", "C:x", "c:/x", "a:b", "\\x", "a\\..\\..\\x", ".."}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Plan({{.name = name}}), (std::vector<Planned>{{name, Refusal::Unsafe}}));
    }
    // Names a Linux folder holds are kept there, refused where Windows reads the archive.
    archive::ExtractChoices windows;
    windows.windowsNames = true;
    for (const char *name : {"con.txt", "LPT1", "trailing.", "blank ", "ab:c", "what?", "a\\b"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Plan({{.name = name}}), (std::vector<Planned>{{name, Refusal::None}}));
        EXPECT_EQ(Plan({{.name = name}}, windows), (std::vector<Planned>{{name, Refusal::Unsafe}}));
    }
    EXPECT_EQ(Plan({{.name = "console.txt"}, {.name = "com10"}}, windows),
              (std::vector<Planned>{{"console.txt", Refusal::None}, {"com10", Refusal::None}}));
}

TEST(ZipExtractPlan, EntriesBelowALinkAreRefusedWhereverTheyStand)
{
    const std::uint32_t link = 0120777U << 16;
    // The link comes second, yet d/x.txt before it is refused too, so the order of entries cannot
    // get a file written through a link. No implied d or d/y is planned for the refused entries.
    EXPECT_EQ(Plan({{.name = "d/x.txt"}, {.name = "d", .data = "/tmp", .externalAttributes = link},
                    {.name = "d/y/z.txt"}}),
              (std::vector<Planned>{{"d/x.txt", Refusal::BelowLink}, {"d", Refusal::None},
                                    {"d/y/z.txt", Refusal::BelowLink}}));
}

TEST(ZipExtractPlan, MacExtrasTwinsAndEncryptedEntriesAreRefusedAndSaidWhy)
{
    archive::ExtractChoices drop;
    drop.dropMacMetadata = true;
    EXPECT_EQ(Plan({{.name = "__MACOSX/"}, {.name = "__MACOSX/._a"}, {.name = "._b"}, {.name = "b"}}, drop),
              (std::vector<Planned>{{"__MACOSX", Refusal::MacMetadata}, {"__MACOSX/._a", Refusal::MacMetadata},
                                    {"._b", Refusal::MacMetadata}, {"b", Refusal::None}}));
    // The decomposed name composes to the second entry's name, so both paths print alike; the
    // entry already composed keeps it and the other is the twin.
    EXPECT_EQ(Plan({{.name = "\xE3\x81\x8B\xE3\x82\x99", .flags = archive::kFlagUtf8},
                    {.name = "\xE3\x81\x8C", .flags = archive::kFlagUtf8},
                    {.name = "locked", .flags = archive::kFlagEncrypted}}),
              (std::vector<Planned>{{"\xE3\x81\x8C", Refusal::Twin}, {"\xE3\x81\x8C", Refusal::None},
                                    {"locked", Refusal::Encrypted}}));
}

TEST(ZipExtractLinks, ALinkStaysInsideOnlyWhenItNeverClimbsAboveTheTarget)
{
    struct Case {
        const char16_t *at;
        const char *target;
        bool inside;
    };
    // Depth starts at the link's own folder. For d/l, x/../../y goes 1, 2, 1, 0, 1 and stays
    // inside; one more ".." reaches -1 and is outside.
    for (const Case &c : {Case{u"l", "a/b", true}, Case{u"l", "..", false}, Case{u"d/l", "../x", true},
                          Case{u"d/l", "../../x", false}, Case{u"d/l", "x/../../y", true},
                          Case{u"d/l", "x/../../../y", false}, Case{u"l", "/etc", false}, Case{u"l", "C:/x", false},
                          Case{u"l", "..\\x", false}, Case{u"l", "", false}, Case{u"d/l", "./.", true}}) {
        SCOPED_TRACE(std::string(c.target));
        EXPECT_EQ(archive::LinkStaysInside(c.at, c.target), c.inside);
    }
}

TEST(ZipExtractEntry, ModesNeverKeepASetIdBitAndTimesPreferTheUtcField)
{
    archive::ZipEntry entry;
    entry.madeBy = 0x031E;
    // 0106755 is a regular file (0100000) with set-user and set-group bits (06000) and permissions
    // 0755; only the last part may come out.
    entry.externalAttributes = 0106755U << 16;
    EXPECT_EQ(archive::ExtractedMode(entry), 0755U);
    entry.madeBy = 0x0014;  // MS-DOS: no Unix mode
    EXPECT_EQ(archive::ExtractedMode(entry), std::nullopt);
    // The lengths are given because the bytes hold zeros, at which a plain literal would end.
    entry.extra = std::string("\x55\x54\x05\x00\x01", 5) + std::string("\x00\xE1\xF5\x05", 4);  // 100000000
    entry.date = 0x5A81;
    EXPECT_EQ(archive::ModifiedTime(entry), std::int64_t{100000000} * 1000000000);
    entry.extra.clear();
    // A DOS date names no time zone, so only its presence is checked, not its value.
    EXPECT_TRUE(archive::ModifiedTime(entry).has_value());
    // Zero means month 0 and day 0, which is no date.
    entry.date = 0;
    EXPECT_EQ(archive::ModifiedTime(entry), std::nullopt);
}

} // namespace
} // namespace velmora::test
