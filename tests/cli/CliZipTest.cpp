// velmora-cli --zip on real archives in a temporary folder: built byte by
// byte as the Finder and Japanese Windows write them, or made by the tools
// in the wild; after a repair every tool reads them, and every name is NFC
// UTF-8 with the flag set.

#include "app/common/ArchiveRun.h"
#include "archive/ArchiveRepair.h"
#include "archive/ZipNames.h"
#include "model/FileDigest.h"
#include "model/Journal.h"
#include "platform/FileOperations.h"
#include "platform/JournalFiles.h"
#include "support/CliFixture.h"
#include "support/ExFatMount.h"
#include "support/Program.h"
#include "support/TempDir.h"
#include "support/Utf.h"
#include "support/ZipBuilder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <chrono>
#include <random>
#include <thread>

namespace velmora::test {
namespace {

const std::string kDecomposedGa = "\xE3\x81\x8B\xE3\x82\x99";
const std::string kShiryo = "\xE8\xB3\x87\xE6\x96\x99";  // 資料
const std::string kMitsumoriCp932 = "\x8C\xA9\x90\xCF";   // 見積
const std::string kShiryoCp932 = "\x8E\x91\x97\xBF";

struct Archive {
    archive::ZipDirectory directory;
    std::string bytes;
};

Archive ReadBack(const std::u16string &path)
{
    Archive read;
    read.bytes = platform::ReadWholeFile(path, 1U << 30).value_or("");
    archive::MemorySource source(read.bytes);
    archive::ZipRead zip = archive::ReadZip(source);
    EXPECT_TRUE(zip.directory) << static_cast<int>(zip.failure.id);
    if (zip.directory)
        read.directory = std::move(*zip.directory);
    return read;
}

class Collect final : public archive::ByteSink {
public:
    bool Write(std::string_view bytes) override
    {
        text += bytes;
        return true;
    }
    std::string text;
};

std::string Contents(const Archive &archive, std::size_t i)
{
    archive::MemorySource source(archive.bytes);
    Collect collected;
    EXPECT_TRUE(archive::UncompressEntry(source, archive.directory.entries[i], &collected).ok);
    return collected.text;
}

class CliZip : public CliTest {
protected:
    ProgramRun Run(const std::vector<std::u16string> &arguments) const { return CliTest::Run(arguments, dir.Path()); }

    std::u16string Put(const std::u16string &name, const std::string &bytes) { return dir.MakeFile(name, bytes); }

    // Every tool at hand tests the archive and finds no fault; every name is
    // NFC UTF-8 with the flag set (Python's zipfile tells).
    // Info-ZIP's unzip and Python's zipfile read no AES entries, before a
    // repair or after: those archives are tested by the others.
    void ExpectEveryToolReads(const std::u16string &path, const std::vector<std::u16string> &password = {},
                              bool aes = false)
    {
#ifdef _WIN32
        (void)path;
        (void)password;
        (void)aes;
#else
        struct Check {
            std::u16string tool;
            std::vector<std::u16string> arguments;
        };
        std::vector<Check> checks;
        if (const std::u16string unzip = Tool({"unzip"}); !unzip.empty() && !aes) {
            std::vector<std::u16string> arguments = {u"-t"};
            if (!password.empty())
                arguments.insert(arguments.end(), {u"-P", password.front()});
            arguments.push_back(path);
            checks.push_back({unzip, arguments});
        }
        if (const std::u16string sevenZip = Tool({"7z", "7zz"}); !sevenZip.empty()) {
            std::vector<std::u16string> arguments = {u"t", u"-bd"};
            if (!password.empty())
                arguments.push_back(u"-p" + password.front());
            arguments.push_back(path);
            checks.push_back({sevenZip, arguments});
        }
        if (const std::u16string bsdtar = Tool({"bsdtar"}); !bsdtar.empty())
            checks.push_back({bsdtar, {u"-tf", path}});
        if (const std::u16string python = Tool({"python3"}); !python.empty() && !aes) {
            checks.push_back({python, {u"-c", U16(R"(
import sys, unicodedata, zipfile
z = zipfile.ZipFile(sys.argv[1])
if sys.argv[2:]: z.setpassword(sys.argv[2].encode())
assert z.testzip() is None
for i in z.infolist():
    assert i.flag_bits & 0x800 or i.filename.isascii(), i.filename
    assert unicodedata.is_normalized('NFC', i.filename), i.filename
)"), path}});
            if (!password.empty())
                checks.back().arguments.push_back(password.front());
        }
        for (const Check &check : checks) {
            const ProgramRun run = RunProgram(check.tool, check.arguments);
            EXPECT_EQ(run.status, 0) << Escaped(check.tool) << "\n" << run.out << run.err;
        }
#endif
    }
};

BuiltZip FinderShaped()
{
    return BuildZip({
        {.name = kShiryo + "/", .externalAttributes = 040755U << 16},
        {.name = kShiryo + "/" + kDecomposedGa + ".txt", .data = "contents of ga"},
        {.name = "plain.txt", .data = "ascii"},
        {.name = "__MACOSX/"},
        {.name = "__MACOSX/" + kShiryo + "/._" + kDecomposedGa + ".txt", .data = "resource fork"},
    }, "Finder");
}

TEST_F(CliZip, FinderArchiveIsRepairedInPlace)
{
    const std::u16string path = Put(u"finder.zip", FinderShaped().bytes);
    const ProgramRun run = Run({u"--zip", path});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("\xE8\xB3\x87\xE6\x96\x99/\xE3\x81\x8C.txt"), std::string::npos) << run.out;
    // The repaired archive took the original's name; the original is kept
    // beside it under a name of ours, for an undo.
    EXPECT_EQ(Names(dir.Path()), (std::vector<std::u16string>{u".finder.zip.velmora-original-1", u"finder.zip"}));
    EXPECT_EQ(ReadFile(dir / u".finder.zip.velmora-original-1"), FinderShaped().bytes);
    const Archive repaired = ReadBack(path);
    ASSERT_EQ(repaired.directory.entries.size(), 5U);
    EXPECT_EQ(repaired.directory.comment, "Finder");
    EXPECT_EQ(repaired.directory.entries[1].name, kShiryo + "/\xE3\x81\x8C.txt");
    EXPECT_EQ(Contents(repaired, 1), "contents of ga");
    EXPECT_EQ(repaired.directory.entries[0].UnixMode(), 040755U);
    for (const archive::ZipEntry &entry : repaired.directory.entries) {
        if (entry.name != "plain.txt" && entry.name != "__MACOSX/") {
            EXPECT_NE(entry.flags & archive::kFlagUtf8, 0) << entry.name;
        }
    }
    ExpectEveryToolReads(path);

    // A second run finds nothing to repair and leaves the bytes as they are.
    const std::string before = repaired.bytes;
    const ProgramRun again = Run({u"--zip", path});
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(ReadBack(path).bytes, before);
}

// The newest run's id, as --list-runs --json gives it.
std::string NewestRunId(const ProgramRun &listed)
{
    const std::size_t at = listed.out.find("\"id\":");
    if (at == std::string::npos)
        return {};
    const std::size_t end = listed.out.find_first_not_of("0123456789", at + 5);
    return listed.out.substr(at + 5, end - at - 5);
}

TEST_F(CliZip, ARepairIsARunThatAnUndoTakesBackByteForByte)
{
    const std::string original = FinderShaped().bytes;
    const std::u16string path = Put(u"finder.zip", original);
    ASSERT_EQ(Run({u"--zip", path}).status, 0);
    const std::string repaired = ReadFile(path);
    ASSERT_NE(repaired, original);
    const ProgramRun listed = Run({u"--list-runs", u"--json"});
    const std::string id = NewestRunId(listed);
    ASSERT_FALSE(id.empty()) << listed.out << listed.err;
    const ProgramRun undone = Run({u"--undo=" + U16(id)});
    EXPECT_EQ(undone.status, 0) << undone.out << undone.err;
    EXPECT_EQ(ReadFile(path), original);
    EXPECT_EQ(Names(dir.Path()), std::vector<std::u16string>{u"finder.zip"});
    // Settled: a second undo has nothing to take back.
    EXPECT_NE(Run({u"--undo=" + U16(id)}).status, 0);
    EXPECT_EQ(ReadFile(path), original);
}

TEST_F(CliZip, AnUndoLeavesAnArchiveChangedSinceTheRepairAlone)
{
    const std::u16string path = Put(u"finder.zip", FinderShaped().bytes);
    ASSERT_EQ(Run({u"--zip", path}).status, 0);
    // Another program writes a new archive under the name meanwhile.
    std::filesystem::remove(Fs(path));
    const std::string theirs = BuildZip({{.name = "theirs.txt", .data = "not ours"}}).bytes;
    Put(u"finder.zip", theirs);
    const std::string id = NewestRunId(Run({u"--list-runs", u"--json"}));
    ASSERT_FALSE(id.empty());
    const ProgramRun undone = Run({u"--undo=" + U16(id)});
    EXPECT_EQ(undone.status, 1) << undone.out << undone.err;
    EXPECT_EQ(ReadFile(path), theirs);
    EXPECT_EQ(ReadFile(dir / u".finder.zip.velmora-original-1"), FinderShaped().bytes);
}

TEST_F(CliZip, JapaneseWindowsArchiveIsReadInCp932AndRepaired)
{
    const std::u16string path = Put(u"mitsumori.zip", BuildZip({
        {.name = kMitsumoriCp932 + "/", .madeBy = 0x0014, .externalAttributes = 0x10},
        {.name = kMitsumoriCp932 + "/" + kShiryoCp932 + ".txt", .data = "estimate", .madeBy = 0x0014,
         .externalAttributes = 0x20, .descriptor = true},
    }).bytes);
    const ProgramRun run = Run({u"--zip", u"--json", path});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("\"new_entry\":\"\xE8\xA6\x8B\xE7\xA9\x8D/\xE8\xB3\x87\xE6\x96\x99.txt\""),
              std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\"status\":\"repaired\""), std::string::npos) << run.out;
    const Archive repaired = ReadBack(path);
    ASSERT_EQ(repaired.directory.entries.size(), 2U);
    EXPECT_EQ(repaired.directory.entries[1].name, "\xE8\xA6\x8B\xE7\xA9\x8D/\xE8\xB3\x87\xE6\x96\x99.txt");
    EXPECT_EQ(repaired.directory.entries[1].descriptorSize, 16);
    EXPECT_EQ(repaired.directory.entries[1].externalAttributes, 0x20U);
    EXPECT_EQ(Contents(repaired, 1), "estimate");
    ExpectEveryToolReads(path);
}

TEST_F(CliZip, DryRunChangesNothingAndTheSameInputGivesTheSameBytes)
{
    const std::string original = FinderShaped().bytes;
    const std::u16string first = Put(u"a.zip", original);
    const std::u16string second = Put(u"b.zip", original);
    const ProgramRun dry = Run({u"--zip", u"-n", first});
    EXPECT_EQ(dry.status, 0);
    EXPECT_EQ(ReadFile(first), original);
    EXPECT_EQ(Run({u"--zip", u"-q", first, second}).status, 0);
    EXPECT_NE(ReadFile(first), original);
    EXPECT_EQ(ReadFile(first), ReadFile(second));
}

TEST_F(CliZip, MacExtrasAreLeftOutOnlyWhenAsked)
{
    const std::u16string path = Put(u"finder.zip", FinderShaped().bytes);
    EXPECT_EQ(Run({u"--zip", u"--drop-mac-metadata", path}).status, 0);
    const Archive repaired = ReadBack(path);
    ASSERT_EQ(repaired.directory.entries.size(), 3U);
    for (const archive::ZipEntry &entry : repaired.directory.entries)
        EXPECT_FALSE(archive::IsMacMetadata(entry.name)) << entry.name;
    EXPECT_EQ(Contents(repaired, 2), "ascii");
    ExpectEveryToolReads(path);
}

#ifndef _WIN32
// What a repair did and what it left out are two sentences, told apart in
// each language as that language does (never run together with a space).
TEST_F(CliZip, TheExtrasLeftOutAreToldAsASentenceOfTheirOwnInEachLanguage)
{
    struct LanguageCase {
        const char *locale;
        const char *said;
    };
    const LanguageCase cases[] = {
        {"ja_JP.UTF-8", "件の名前を直しました。2 件の macOS の付属ファイル (__MACOSX/、._) を除きました"},
        {"ko_KR.UTF-8", "고쳤습니다. macOS 부속 파일(__MACOSX/, ._) 2개를 뺐습니다"},
        {"en_US.UTF-8", "names repaired; 2 macOS extras (__MACOSX/, ._) left out"},
    };
    for (const LanguageCase &language : cases) {
        const test::ScopedEnvironment settings({{"LANGUAGE", nullptr}, {"LC_ALL", language.locale},
                                                {"LC_MESSAGES", nullptr}, {"LANG", language.locale}});
        const std::u16string path = Put(u"finder.zip", FinderShaped().bytes);
        const ProgramRun repaired = Run({u"--zip", u"--drop-mac-metadata", path});
        EXPECT_EQ(repaired.status, 0) << repaired.err;
        EXPECT_NE(repaired.out.find(language.said), std::string::npos) << language.locale << ": " << repaired.out;
    }
}
#endif

TEST_F(CliZip, TwinsAreLeftAndSaidOrNumbered)
{
    const std::string bytes = BuildZip({
        {.name = kDecomposedGa + ".txt", .data = "decomposed", .flags = archive::kFlagUtf8},
        {.name = "\xE3\x81\x8C.txt", .data = "composed", .flags = archive::kFlagUtf8},
    }).bytes;
    const std::u16string path = Put(u"twins.zip", bytes);
    const ProgramRun skipped = Run({u"--zip", u"--json", path});
    EXPECT_EQ(skipped.status, 0) << skipped.err;
    EXPECT_NE(skipped.out.find("\"status\":\"skipped\",\"reason\":\"twin\""), std::string::npos) << skipped.out;
    EXPECT_EQ(ReadFile(path), bytes);  // nothing else to change

    EXPECT_EQ(Run({u"--zip", u"--on-conflict=keep-both", path}).status, 0);
    const Archive kept = ReadBack(path);
    ASSERT_EQ(kept.directory.entries.size(), 2U);
    EXPECT_EQ(kept.directory.entries[0].name, "\xE3\x81\x8C (2).txt");
    EXPECT_EQ(Contents(kept, 0), "decomposed");
    EXPECT_EQ(kept.directory.entries[1].name, "\xE3\x81\x8C.txt");
}

TEST_F(CliZip, AnArchiveNotUnderstoodIsLeftUntouchedAndSaysWhy)
{
    BuiltZip zip = FinderShaped();
    Put16(zip.bytes, zip.localOffsets[1] + 8, 8);  // the local header tells another method
    struct Case {
        const char *name;
        std::string bytes;
    };
    std::string split = FinderShaped().bytes;
    Put16(split, split.size() - 22 - 6 + 4, 1);  // the end record says disk 1 (before the comment "Finder")
    const Case cases[] = {{"local header", zip.bytes}, {"split", split}, {"not a zip", "just text"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::u16string path = Put(u"bad.zip", c.bytes);
        const ProgramRun run = Run({u"--zip", path});
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find("bad.zip"), std::string::npos) << run.err;
        EXPECT_EQ(ReadFile(path), c.bytes);
        EXPECT_EQ(Names(dir.Path()), std::vector<std::u16string>{u"bad.zip"});
        std::filesystem::remove(Fs(path));
    }
}

#ifndef _WIN32
TEST_F(CliZip, ArchivesMadeByTheToolsInTheWildAreRepaired)
{
    dir.MakeFile(u"in/" + U16(kShiryo) + u"/" + U16(kDecomposedGa) + u".txt", std::string(3000, 'g'));
    dir.MakeFile(u"in/plain.txt", "plain");
    struct Maker {
        const char *name;
        std::initializer_list<const char *> tool;
        std::vector<std::u16string> arguments;
        std::vector<std::u16string> password;
        bool aes = false;
    };
    const std::u16string out = dir / u"made.zip";
    const Maker makers[] = {
        {"zip", {"zip"}, {u"-q", u"-r", u"-UN=UTF8", out, u"."}, {}},
        {"zip -fd", {"zip"}, {u"-q", u"-r", u"-fd", out, u"."}, {}},
        {"zip -P", {"zip"}, {u"-q", u"-r", u"-P", u"secret", out, u"."}, {u"secret"}},
        {"7z", {"7z", "7zz"}, {u"a", u"-tzip", u"-bd", out, u"."}, {}},
        {"7z AES", {"7z", "7zz"}, {u"a", u"-tzip", u"-bd", u"-psecret", u"-mem=AES256", out, u"."}, {u"secret"}, true},
        {"bsdtar", {"bsdtar"}, {u"--format", u"zip", u"-cf", out, U16(kShiryo), u"plain.txt"}, {}},
        {"python", {"python3"}, {u"-c", U16("import zipfile,sys\nwith zipfile.ZipFile(sys.argv[1],'w',zipfile.ZIP_DEFLATED) as z:\n"
                                            " z.write('plain.txt')\n z.write('" + kShiryo + "/" + kDecomposedGa + ".txt')\n"),
                                 out}, {}},
    };
    for (const Maker &maker : makers) {
        SCOPED_TRACE(maker.name);
        const std::u16string tool = Tool(maker.tool);
        if (tool.empty()) {
            std::cout << maker.name << " is not installed: case skipped\n";
            continue;
        }
        std::filesystem::remove(Fs(out));
        const ProgramRun made = RunProgram(tool, maker.arguments, dir / u"in");
        ASSERT_EQ(made.status, 0) << made.out << made.err;
        const ProgramRun run = Run({u"--zip", out});
        EXPECT_EQ(run.status, 0) << run.out << run.err;
        EXPECT_NE(run.out.find("\xE3\x81\x8C.txt"), std::string::npos) << run.out;
        ExpectEveryToolReads(out, maker.password, maker.aes);
    }
}

// The original is read in large pieces: entries smaller than one, as
// large, one byte larger, many times larger, and headers that lie across
// two pieces are all copied whole, stored or deflated, with a data
// descriptor or without; an undo gives the original back.
TEST_F(CliZip, EntriesOfAnySizeAcrossTheReadPiecesAreCopiedWhole)
{
    std::mt19937_64 random(48);
    const auto bytes = [&random](std::size_t size) {
        std::string data(size, '\0');
        for (char &c : data)
            c = static_cast<char>(random() & 0xFF);
        return data;
    };
    const std::size_t kPiece = std::size_t{1} << 20;
    const std::size_t sizes[] = {10, kPiece - 45, kPiece - 1, kPiece, kPiece + 1, 3 * kPiece + 7, 5000, 0, 2 * kPiece};
    std::vector<BuiltEntry> entries;
    for (std::size_t i = 0; i < std::size(sizes); ++i)
        entries.push_back({.name = kDecomposedGa + std::to_string(i) + ".bin", .data = bytes(sizes[i]), .descriptor = i % 2 == 1});
    const std::string original = BuildZip(entries).bytes;
    const std::u16string path = Put(u"pieces.zip", original);
    const ProgramRun run = Run({u"--zip", u"-q", path});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    const Archive repaired = ReadBack(path);
    ASSERT_EQ(repaired.directory.entries.size(), entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(repaired.directory.entries[i].name, "\xE3\x81\x8C" + std::to_string(i) + ".bin");
        EXPECT_EQ(Contents(repaired, i), entries[i].data);
    }
    ExpectEveryToolReads(path);
    ASSERT_EQ(Run({u"--undo"}).status, 0);
    EXPECT_EQ(ReadFile(path), original);

#ifndef _WIN32
    // Deflated entries of those sizes, as Python's zipfile writes them.
    const std::u16string python = Tool({"python3"});
    if (python.empty()) {
        std::cout << "python3 is not installed: the deflated case is skipped\n";
        return;
    }
    const std::u16string deflated = dir / u"deflated.zip";
    const ProgramRun made = RunProgram(python, {u"-c", U16(R"(
import random, sys, zipfile
r = random.Random(48)
with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:
    for i, size in enumerate([10, (1 << 20) - 45, 1 << 20, (1 << 20) + 1, 3 * (1 << 20) + 7, 0]):
        half = r.randbytes(size // 2)
        z.writestr('\u304b\u3099%d.bin' % i, half + bytes(size - len(half)))
)"), deflated});
    ASSERT_EQ(made.status, 0) << made.err;
    const std::string before = ReadFile(deflated);
    const ProgramRun repairedDeflated = Run({u"--zip", u"-q", deflated});
    ASSERT_EQ(repairedDeflated.status, 0) << repairedDeflated.out << repairedDeflated.err;
    ExpectEveryToolReads(deflated);
    const Archive read = ReadBack(deflated);
    ASSERT_EQ(read.directory.entries.size(), 6U);
    EXPECT_EQ(read.directory.entries[4].name, "\xE3\x81\x8C" "4.bin");
    EXPECT_EQ(Contents(read, 4).size(), 3 * kPiece + 7);
    ASSERT_EQ(Run({u"--undo"}).status, 0);
    EXPECT_EQ(ReadFile(deflated), before);
#endif
}

TEST_F(CliZip, Zip64ArchiveWithMoreEntriesThanTheEndRecordHolds)
{
    const std::u16string out = dir / u"many.zip";
    const ProgramRun made = RunProgram(Tool({"python3"}), {u"-c", U16(R"(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], 'w') as z:
    for i in range(70000):
        z.writestr('\u304b\u3099/%05d.txt' % i, str(i))
)"), out});
    ASSERT_EQ(made.status, 0) << made.err;
    const ProgramRun run = Run({u"--zip", u"-q", out});
    EXPECT_EQ(run.status, 0) << run.err;
    const Archive repaired = ReadBack(out);
    ASSERT_EQ(repaired.directory.entries.size(), 70000U);
    EXPECT_TRUE(repaired.directory.zip64EndOffset);
    EXPECT_EQ(repaired.directory.entries[69999].name, "\xE3\x81\x8C/69999.txt");
    EXPECT_EQ(Contents(repaired, 69999), "69999");
    ExpectEveryToolReads(out);
}

// A file system with no room for the new archive: the original stays,
// nothing of ours is left beside it, and no run is left open to finish or
// undo: whether the room ran out while the repair was written or only when
// it was made whole, after its plan was journaled.
TEST_F(CliZip, ADiskWithoutRoomLeavesTheOriginalUntouched)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a small tmpfs needs root";
    struct Case {
        const char16_t *size;
        int entries;
        std::size_t bytes;
    };
    for (const Case &shape : {Case{u"size=256k", 20, 9000}, Case{u"size=1m", 1, 600 * 1024}}) {
        SCOPED_TRACE(ToUtf8(shape.size));
        TempDir mount;
        const ProgramRun mounted = RunProgram(u"/bin/mount", {u"-t", u"tmpfs", u"-o", shape.size, u"tmpfs", mount.Path()});
        if (mounted.status != 0)
            GTEST_SKIP() << "tmpfs cannot be mounted here: " << mounted.err;
        std::vector<BuiltEntry> entries;
        std::uint32_t noise = 12345;
        for (int i = 0; i < shape.entries; ++i) {
            std::string data(shape.bytes, '\0');
            for (char &c : data)
                c = static_cast<char>((noise = noise * 1103515245U + 12345U) >> 24);
            entries.push_back({.name = kDecomposedGa + std::to_string(i) + ".bin", .data = std::move(data)});
        }
        const std::string bytes = BuildZip(entries).bytes;
        const std::u16string path = mount.MakeFile(u"full.zip", bytes);
        const ProgramRun run = Run({u"--zip", path});
        const std::vector<std::u16string> left = Names(mount.Path());
        const std::string after = ReadFile(path);
        RunProgram(u"/bin/umount", {mount.Path()});
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find("full.zip"), std::string::npos) << run.err;
        // No entry line says a name was given that the archive does not hold.
        EXPECT_EQ(run.out.find("\u2192"), std::string::npos) << run.out;
        EXPECT_EQ(after, bytes);
        EXPECT_EQ(left, std::vector<std::u16string>{u"full.zip"});
        const ProgramRun listed = Run({u"--list-runs", u"--json"});
        EXPECT_EQ(listed.out.find("cut_off"), std::string::npos) << listed.out;
    }
}
#endif

} // namespace
} // namespace velmora::test

namespace velmora::test {
namespace {

#ifndef _WIN32
// The journal of a repair of `path` cut off once its plan was on the
// disk, as velmora-cli writes it: the original's name of ours told, the
// repair beside the archive claimed. The test makes the files it tells.
bool WriteCutOffRepair(const std::u16string &path, const std::u16string &kept, const std::u16string &beside,
                       const std::string &original, const std::string &repaired)
{
    const std::optional<std::u16string> journals = platform::JournalFolder();
    auto journal = journals ? RunJournal::Begin(*journals, 1, "velmora-cli") : nullptr;
    const std::optional<platform::ListedIdentity> archive = platform::IdentityOf(path);
    const std::optional<platform::ListedIdentity> claimed = platform::IdentityOf(beside);
    if (!journal || !archive || !claimed)
        return false;
    journal->Intend(0, kept, path, archive);
    std::string note;
    journal->AppendArchiveNote(note, 0, DigestText(archive::Crc32(original), original.size()),
                               DigestText(archive::Crc32(repaired), repaired.size()));
    return journal->AppendPlan(note) && journal->CommitPlan(1) && journal->Claimed(0, beside, claimed->object);
}  // killed here: the journal is let go of, not ended

// A repair cut off after its plan reached the journal, before the archive
// took the repair's name: the repair whole beside it, claimed; the
// original's name of ours made, not made yet (the plan tells it first), or
// taken meanwhile by a file someone else made. --undo leaves the original
// and nothing of ours, and never touches the other's file (it is named);
// --finish gives the repair the archive's name with the original kept
// beside it as after any repair, making the kept name when the run had not,
// and finishes nothing while another's file holds that name.
TEST_F(CliZip, ARepairCutOffBeforeTheArchiveWasReplacedIsUndoneOrFinished)
{
    const std::string original = FinderShaped().bytes;
    // The bytes the repair makes, as velmora-cli makes them.
    const std::u16string sample = Put(u"sample.zip", original);
    ASSERT_EQ(Run({u"--zip", sample}).status, 0);
    const std::string repaired = ReadFile(sample);
    ASSERT_EQ(Run({u"--undo"}).status, 0);
    std::filesystem::remove(Fs(sample));
    enum class Kept { Made, NotYet, Theirs };
    const std::string theirs = "someone else's file";
    for (const Kept keptAs : {Kept::Made, Kept::NotYet, Kept::Theirs}) {
        for (const bool undo : {true, false}) {
            SCOPED_TRACE(std::string(undo ? "--undo" : "--finish") + ", the kept name "
                         + (keptAs == Kept::Made ? "made" : keptAs == Kept::NotYet ? "not made yet" : "another's"));
            const std::u16string path = Put(u"finder.zip", original);
            const std::u16string kept = dir / u".finder.zip.velmora-original-1";
            const std::u16string beside = Put(u".finder.zip.velmora-1-n1.tmp", repaired);
            ASSERT_TRUE(WriteCutOffRepair(path, kept, beside, original, repaired));
            if (keptAs == Kept::Made) {
                ASSERT_EQ(::link(ToUtf8(path).c_str(), ToUtf8(kept).c_str()), 0);
            }
            if (keptAs == Kept::Theirs)
                Put(u".finder.zip.velmora-original-1", theirs);
            const ProgramRun recovered = Run({undo ? u"--undo" : u"--finish"});
            if (keptAs == Kept::Theirs) {
                EXPECT_EQ(ReadFile(kept), theirs);
                if (undo) {
                    EXPECT_EQ(ReadFile(path), original);
                    EXPECT_NE(recovered.err.find(".finder.zip.velmora-original-1"), std::string::npos) << recovered.err;
                    EXPECT_EQ(Names(dir.Path()),
                              (std::vector<std::u16string>{u".finder.zip.velmora-original-1", u"finder.zip"}));
                } else {
                    EXPECT_NE(recovered.status, 0) << recovered.out << recovered.err;
                    EXPECT_EQ(ReadFile(path), original);
                    EXPECT_EQ(ReadFile(beside), repaired);
                    // Still open: an undo takes it back.
                    EXPECT_EQ(Run({u"--undo"}).status, 0);
                    EXPECT_EQ(Names(dir.Path()),
                              (std::vector<std::u16string>{u".finder.zip.velmora-original-1", u"finder.zip"}));
                }
                EXPECT_EQ(ReadFile(kept), theirs);
            } else if (undo) {
                EXPECT_EQ(recovered.status, 0) << recovered.out << recovered.err;
                EXPECT_EQ(ReadFile(path), original);
                EXPECT_EQ(Names(dir.Path()), std::vector<std::u16string>{u"finder.zip"});
            } else {
                EXPECT_EQ(recovered.status, 0) << recovered.out << recovered.err;
                EXPECT_EQ(ReadFile(path), repaired);
                EXPECT_EQ(ReadFile(kept), original);
                EXPECT_EQ(Names(dir.Path()),
                          (std::vector<std::u16string>{u".finder.zip.velmora-original-1", u"finder.zip"}));
                // Settled as finished: the original stays kept until its journal
                // is pruned, and there is nothing more to finish; an undo by id
                // gives it back.
                EXPECT_EQ(Run({u"--finish"}).status, 1);
                EXPECT_EQ(ReadFile(path), repaired);
            }
            std::filesystem::remove(Fs(path));
            std::filesystem::remove(Fs(kept));
        }
    }
}

// A zip run follows a folder above its archive that was renamed since,
// as a rename run does: by the identity its journal recorded for the
// folder. A repair undone by id after a later -r renamed that folder, and a
// repair cut off then its folder renamed by hand, undone or finished: the
// archive is taken back (or the repair finished) where the folder is now.
TEST_F(CliZip, AZipRunIsUndoneOrFinishedWhereAFolderAboveTheArchiveWasRenamedSince)
{
    const std::string original = FinderShaped().bytes;
    const std::u16string decomposed = u"Cafe\u0301";
    const std::u16string composed = u"Caf\u00E9";
    {
        SCOPED_TRACE("repaired, then -r, then the repair undone by id");
        const std::u16string path = dir.MakeFile(u"t/" + decomposed + u"/plan.zip", original);
        ASSERT_EQ(Run({u"--zip", path}).status, 0);
        const std::string repaired = ReadFile(path);
        const std::string id = NewestRunId(Run({u"--list-runs", u"--json"}));
        ASSERT_FALSE(id.empty());
        const ProgramRun renamed = Run({u"-r", dir / u"t"});
        ASSERT_EQ(renamed.status, 0) << renamed.out << renamed.err;
        const std::u16string now = dir / (u"t/" + composed + u"/plan.zip");
        ASSERT_EQ(ReadFile(now), repaired);
        const ProgramRun undone = Run({u"--undo=" + U16(id)});
        EXPECT_EQ(undone.status, 0) << undone.out << undone.err;
        EXPECT_EQ(ReadFile(now), original);
        EXPECT_EQ(Names(dir / (u"t/" + composed)), std::vector<std::u16string>{u"plan.zip"});
        std::filesystem::remove_all(Fs(dir / u"t"));
    }
    // The bytes the repair makes, for the runs cut off below.
    const std::u16string sample = Put(u"sample.zip", original);
    ASSERT_EQ(Run({u"--zip", sample}).status, 0);
    const std::string repaired = ReadFile(sample);
    ASSERT_EQ(Run({u"--undo"}).status, 0);
    std::filesystem::remove(Fs(sample));
    for (const bool undo : {true, false}) {
        SCOPED_TRACE(undo ? "cut off, its folder renamed, --undo" : "cut off, its folder renamed, --finish");
        const std::u16string folder = dir / (u"u/" + decomposed);
        const std::u16string path = dir.MakeFile(u"u/" + decomposed + u"/plan.zip", original);
        const std::u16string beside = dir.MakeFile(u"u/" + decomposed + u"/.plan.zip.velmora-1-n1.tmp", repaired);
        const std::u16string kept = folder + u"/.plan.zip.velmora-original-1";
        ASSERT_EQ(::link(ToUtf8(path).c_str(), ToUtf8(kept).c_str()), 0);
        ASSERT_TRUE(WriteCutOffRepair(path, kept, beside, original, repaired));
        const std::u16string now = dir / (u"u/" + composed);
        std::filesystem::rename(Fs(folder), Fs(now));
        const ProgramRun recovered = Run({undo ? u"--undo" : u"--finish"});
        EXPECT_EQ(recovered.status, 0) << recovered.out << recovered.err;
        if (undo) {
            EXPECT_EQ(ReadFile(now + u"/plan.zip"), original);
            EXPECT_EQ(Names(now), std::vector<std::u16string>{u"plan.zip"});
        } else {
            EXPECT_EQ(ReadFile(now + u"/plan.zip"), repaired);
            EXPECT_EQ(ReadFile(now + u"/.plan.zip.velmora-original-1"), original);
            EXPECT_EQ(Names(now), (std::vector<std::u16string>{u".plan.zip.velmora-original-1", u"plan.zip"}));
        }
        std::filesystem::remove_all(Fs(dir / u"u"));
    }
}

// The original an archive's repair keeps is named from the archive's name
// in NFC: a later -r over the folder renames the archive (its own name was
// decomposed) and leaves that file of ours alone. Undone newest first, the
// -r gives the archive its old name back, and the repair its bytes.
TEST_F(CliZip, TheKeptOriginalOfADecomposedArchiveIsNamedInNfcAndALaterRunLeavesItAlone)
{
    const std::string original = FinderShaped().bytes;
    const std::u16string decomposed = u"Cafe\u0301.zip";
    const std::u16string composed = u"Caf\u00E9.zip";
    const std::u16string path = dir.MakeFile(u"t/" + decomposed, original);
    ASSERT_EQ(Run({u"--zip", path}).status, 0);
    const std::string repaired = ReadFile(path);
    const std::u16string kept = u"." + composed + u".velmora-original-1";
    EXPECT_EQ(Names(dir / u"t"), (std::vector<std::u16string>{kept, decomposed}));
    const ProgramRun renamed = Run({u"-r", dir / u"t"});
    EXPECT_EQ(renamed.status, 0) << renamed.out << renamed.err;
    EXPECT_EQ(Names(dir / u"t"), (std::vector<std::u16string>{kept, composed}));
    EXPECT_EQ(ReadFile(dir / (u"t/" + kept)), original);
    EXPECT_EQ(ReadFile(dir / (u"t/" + composed)), repaired);
    const ProgramRun undoneRename = Run({u"--undo"});
    EXPECT_EQ(undoneRename.status, 0) << undoneRename.out << undoneRename.err;
    const ProgramRun undoneRepair = Run({u"--undo"});
    EXPECT_EQ(undoneRepair.status, 0) << undoneRepair.out << undoneRepair.err;
    EXPECT_EQ(ReadFile(path), original);
    EXPECT_EQ(Names(dir / u"t"), std::vector<std::u16string>{decomposed});
}

// On an exFAT stick (FUSE: no second names, no rename that refuses to
// replace) the original is kept as a copy, under the same name of ours as
// elsewhere, not the name it was written at; the undo gives it back and
// leaves nothing of ours.
TEST_F(CliZip, OnExFatTheOriginalIsKeptAsACopyUnderItsNameOfOurs)
{
    dir.MakeDir(u"mnt");
    const ExFatMount stick(dir / u"stick.img", dir / u"mnt");
    if (!stick.Mounted())
        GTEST_SKIP() << "no exFAT mount here: " << stick.Why();
    const std::string original = FinderShaped().bytes;
    const std::u16string path = Put(u"mnt/finder.zip", original);
    const ProgramRun run = Run({u"--zip", path});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(Names(dir / u"mnt"), (std::vector<std::u16string>{u".finder.zip.velmora-original-1", u"finder.zip"}));
    EXPECT_EQ(ReadFile(dir / u"mnt/.finder.zip.velmora-original-1"), original);
    EXPECT_NE(ReadFile(path), original);
    const ProgramRun undone = Run({u"--undo"});
    EXPECT_EQ(undone.status, 0) << undone.out << undone.err;
    EXPECT_EQ(ReadFile(path), original);
    EXPECT_EQ(Names(dir / u"mnt"), std::vector<std::u16string>{u"finder.zip"});
}

// A repair killed at any moment leaves the archive whole: --undo gives the
// original back byte for byte, and nothing of ours is left beside it.
TEST_F(CliZip, ARepairKilledAtAnyMomentIsUndoneToTheOriginal)
{
    std::vector<BuiltEntry> entries;
    for (int i = 0; i < 20000; ++i)
        entries.push_back({.name = kDecomposedGa + std::to_string(i) + ".txt", .data = std::string(300, static_cast<char>('a' + i % 26))});
    const std::string original = BuildZip(entries).bytes;
    std::mt19937 random(static_cast<unsigned>(std::random_device{}()));
    for (int round = 0; round < 4; ++round) {
        const std::u16string path = Put(u"many.zip", original);
        const int after = std::uniform_int_distribution<int>(1, 400)(random);
        SCOPED_TRACE("killed after " + std::to_string(after) + " ms");
        const pid_t child = ::fork();
        if (child == 0) {
            const std::string cli = ToUtf8(VelmoraCli());
            const std::string archive = ToUtf8(path);
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 1);
            ::dup2(null, 2);
            ::execl(cli.c_str(), cli.c_str(), "--zip", archive.c_str(), static_cast<char *>(nullptr));
            ::_exit(127);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(after));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        Run({u"--undo"});
        EXPECT_EQ(ReadFile(path), original);
        EXPECT_EQ(Names(dir.Path()), std::vector<std::u16string>{u"many.zip"});
        std::filesystem::remove(Fs(path));
    }
}

// Ctrl+C once the program has said its first line: the pipe holds less than
// the program has to say, so it cannot have finished before the signal
// came. The rest of what it says, and how it ended.
struct Stopped {
    std::string out;
    int status = -1;
};
Stopped StopAfterTheFirstLine(const std::vector<std::string> &arguments)
{
    Stopped stopped;
    const auto [child, out] = StartPiped(arguments);
    if (child <= 0)
        return stopped;
    char first[256];
    const ssize_t got = ::read(out, first, sizeof first);
    if (got > 0)
        stopped.out.assign(first, static_cast<std::size_t>(got));
    ::kill(child, SIGINT);
    std::string rest(1 << 16, '\0');
    for (ssize_t more; (more = ::read(out, rest.data(), rest.size())) > 0;)
        stopped.out.append(rest.data(), static_cast<std::size_t>(more));
    ::close(out);
    int status = 0;
    ::waitpid(child, &status, 0);
    stopped.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return stopped;
}

std::vector<std::string> LinesWith(const std::string &out, const std::string &part)
{
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        if (line.find(part) != std::string::npos)
            lines.push_back(line);
    }
    return lines;
}

// Ctrl+C while velmora-cli --zip repairs three archives (each with more
// entries to tell than the pipe holds): the first is repaired and told so,
// the two not reached are named as stopped and are byte for byte as they
// were; nothing of ours is left but the first one's kept original.
TEST_F(CliZip, AStopEndsTheRepairsAndNamesEachArchiveNotReached)
{
    std::vector<BuiltEntry> entries;
    for (int i = 0; i < 1000; ++i)
        entries.push_back({.name = kShiryo + "/" + kDecomposedGa + std::to_string(i) + ".txt", .data = std::to_string(i)});
    const std::string original = BuildZip(entries).bytes;
    std::vector<std::string> arguments = {"--zip", "--json"};
    for (const char16_t *name : {u"a.zip", u"b.zip", u"c.zip"})
        arguments.push_back(ToUtf8(Put(name, original)));
    const Stopped stopped = StopAfterTheFirstLine(arguments);
    EXPECT_EQ(stopped.status, 1) << stopped.out;
    const std::vector<std::string> repaired = LinesWith(stopped.out, "\"status\":\"repaired\"");
    ASSERT_EQ(repaired.size(), 1U) << stopped.out;
    EXPECT_NE(repaired[0].find("a.zip"), std::string::npos) << repaired[0];
    EXPECT_EQ(LinesWith(stopped.out, "\"status\":\"renamed\"").size(), 1000U);
    const std::vector<std::string> notReached = LinesWith(stopped.out, "\"status\":\"stopped\"");
    ASSERT_EQ(notReached.size(), 2U) << stopped.out;
    EXPECT_NE(notReached[0].find("b.zip"), std::string::npos) << notReached[0];
    EXPECT_NE(notReached[1].find("c.zip"), std::string::npos) << notReached[1];
    EXPECT_NE(notReached[0].find("stopped; nothing was changed"), std::string::npos) << notReached[0];
    EXPECT_EQ(ReadFile(dir / u"b.zip"), original);
    EXPECT_EQ(ReadFile(dir / u"c.zip"), original);
    const Archive first = ReadBack(dir / u"a.zip");
    ASSERT_EQ(first.directory.entries.size(), 1000U);
    EXPECT_EQ(first.directory.entries[7].name, kShiryo + "/\xE3\x81\x8C" "7.txt");
    ExpectEveryToolReads(dir / u"a.zip");
    EXPECT_EQ(Names(dir.Path()),
              (std::vector<std::u16string>{u".a.zip.velmora-original-1", u"a.zip", u"b.zip", u"c.zip"}));
}

// Ctrl+C while velmora-cli --extract makes thousands of files: it stops
// between two of them and says so; every file on the disk is one it told,
// whole, and no file of ours is left half written; --undo removes them all.
TEST_F(CliZip, AStopDuringAnExtractionLeavesOnlyWholeFilesEachTold)
{
    std::vector<BuiltEntry> entries;
    for (int i = 0; i < 3000; ++i)
        entries.push_back({.name = "part" + std::to_string(i / 100) + "/" + kDecomposedGa + std::to_string(i),
                           .data = "contents of " + std::to_string(i)});
    const std::u16string path = Put(u"many.zip", BuildZip(entries).bytes);
    const std::u16string target = dir / u"out";
    const Stopped stopped = StopAfterTheFirstLine({"--extract=" + ToUtf8(target), "--json", ToUtf8(path)});
    EXPECT_EQ(stopped.status, 1) << stopped.out;
    const std::vector<std::string> summary = LinesWith(stopped.out, "\"status\":\"partly_extracted\"");
    ASSERT_EQ(summary.size(), 1U) << stopped.out.substr(stopped.out.size() > 2000 ? stopped.out.size() - 2000 : 0);
    EXPECT_NE(summary[0].find("Stopped: the remaining entries were not extracted"), std::string::npos) << summary[0];
    const std::size_t told = LinesWith(stopped.out, "\"status\":\"extracted\"").size();
    EXPECT_GT(told, 0U);
    EXPECT_LT(told, entries.size());
    std::size_t onDisk = 0;
    for (const auto &item : std::filesystem::recursive_directory_iterator(Fs(target))) {
        const std::string name = item.path().filename().string();
        EXPECT_EQ(name.find("velmora"), std::string::npos) << name;
        if (!item.is_regular_file())
            continue;
        ++onDisk;
        // "が<i>": the entry's number after the precomposed character.
        const std::size_t at = name.find("\xE3\x81\x8C");
        ASSERT_EQ(at, 0U) << name;
        const std::string number = name.substr(3);
        std::ifstream in(item.path(), std::ios::binary);
        const std::string contents((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(contents, "contents of " + number) << name;
    }
    EXPECT_EQ(onDisk, told);
    ASSERT_EQ(Run({u"--undo"}).status, 0);
    EXPECT_EQ(Names(dir.Path()), std::vector<std::u16string>{u"many.zip"});
}

// A zip64 archive past 4 GiB, its one entry a file of holes with a few
// bytes at each end, made sparse so that it costs the disk almost nothing:
// repaired in place (its name NFC with the flag, its sizes and bytes as
// they were), extracted whole, and both taken back.
TEST_F(CliZip, AZip64ArchivePastFourGigabytesIsRepairedAndExtracted)
{
    const std::u16string python = Tool({"python3"});
    if (python.empty())
        GTEST_SKIP() << "python3 is not installed";
    constexpr std::uint64_t kSize = (std::uint64_t{4} << 30) + (std::uint64_t{512} << 20);
    // The repair and the extraction each write every byte.
    struct statvfs room {};
    if (::statvfs(ToUtf8(dir.Path()).c_str(), &room) != 0
        || static_cast<std::uint64_t>(room.f_bavail) * room.f_frsize < 3 * kSize)
        GTEST_SKIP() << "the temporary folder's file system has no room for two copies of 4.5 GiB and some";
    const std::u16string path = dir / u"big.zip";
    const ProgramRun made = RunProgram(python, {u"-c", U16(R"(
import struct, sys, zlib
path, size = sys.argv[1], int(sys.argv[2])
name = '\u304b\u3099.bin'.encode()
head, tail = b'the head of the file', b'the tail of the file'
crc, zeros, left = zlib.crc32(head), bytes(1 << 24), size - len(head) - len(tail)
while left:
    n = min(left, len(zeros))
    crc = zlib.crc32(zeros if n == len(zeros) else zeros[:n], crc)
    left -= n
crc = zlib.crc32(tail, crc)
with open(path, 'wb') as f:
    extra = struct.pack('<HHQQ', 1, 16, size, size)
    f.write(struct.pack('<IHHHHHIIIHH', 0x04034b50, 45, 0, 0, 0, 0x21, crc, 0xFFFFFFFF, 0xFFFFFFFF, len(name), len(extra)) + name + extra)
    at = f.tell()
    f.write(head)
    f.seek(at + size - len(tail))
    f.write(tail)
    central_at = f.tell()
    central = struct.pack('<IHHHHHHIIIHHHHHII', 0x02014b50, 0x031E, 45, 0, 0, 0, 0x21, crc, 0xFFFFFFFF, 0xFFFFFFFF,
                          len(name), len(extra), 0, 0, 0, 0o100644 << 16, 0) + name + extra
    f.write(central)
    zip64_at = f.tell()
    f.write(struct.pack('<IQHHIIQQQQ', 0x06064b50, 44, 45, 45, 0, 0, 1, 1, len(central), central_at))
    f.write(struct.pack('<IIQI', 0x07064b50, 0, zip64_at, 1))
    f.write(struct.pack('<IHHHHIIH', 0x06054b50, 0, 0, 1, 1, len(central), 0xFFFFFFFF, 0))
)"), path, U16(std::to_string(kSize))});
    ASSERT_EQ(made.status, 0) << made.err;
    struct stat info {};
    ASSERT_EQ(::stat(ToUtf8(path).c_str(), &info), 0);
    ASSERT_GT(static_cast<std::uint64_t>(info.st_size), kSize);
    if (static_cast<std::uint64_t>(info.st_blocks) * 512 > kSize / 2)
        GTEST_SKIP() << "the temporary folder's file system makes no sparse files";

    const ProgramRun repaired = Run({u"--zip", u"-q", path});
    ASSERT_EQ(repaired.status, 0) << repaired.out << repaired.err;
    {
        archive::FileSource source(path);
        const archive::ZipRead read = archive::ReadZip(source);
        ASSERT_TRUE(read.directory) << static_cast<int>(read.failure.id);
        ASSERT_EQ(read.directory->entries.size(), 1U);
        const archive::ZipEntry &entry = read.directory->entries[0];
        EXPECT_EQ(entry.name, "\xE3\x81\x8C.bin");
        EXPECT_NE(entry.flags & archive::kFlagUtf8, 0);
        EXPECT_EQ(entry.uncompressedSize, kSize);
        EXPECT_TRUE(read.directory->zip64EndOffset);
        EXPECT_TRUE(archive::UncompressEntry(source, entry, nullptr).ok);
    }
    const ProgramRun tested = RunProgram(python, {u"-c", u"import sys, zipfile\nassert zipfile.ZipFile(sys.argv[1]).testzip() is None", path});
    EXPECT_EQ(tested.status, 0) << tested.err;

    const std::u16string out = dir / u"out";
    const ProgramRun extracted = Run({u"--extract=" + out, u"-q", path});
    ASSERT_EQ(extracted.status, 0) << extracted.out << extracted.err;
    {
        std::ifstream file(Fs(out + u"/\u304C.bin"), std::ios::binary);
        ASSERT_TRUE(file);
        std::string piece(1 << 20, '\0');
        const std::string zeros(piece.size(), '\0');
        std::uint64_t at = 0;
        bool zerosBetween = true;
        std::string first;
        std::string last;
        while (file.read(piece.data(), static_cast<std::streamsize>(piece.size())) || file.gcount() > 0) {
            const std::string_view got(piece.data(), static_cast<std::size_t>(file.gcount()));
            if (at == 0)
                first = got.substr(0, 20);
            if (at + got.size() == kSize)
                last = got.substr(got.size() - 20);
            // The part of this piece between the head and the tail: all zeros.
            const std::uint64_t from = std::max<std::uint64_t>(at, 20);
            const std::uint64_t to = std::min<std::uint64_t>(at + got.size(), kSize - 20);
            if (from < to && std::memcmp(got.data() + (from - at), zeros.data(), static_cast<std::size_t>(to - from)) != 0)
                zerosBetween = false;
            at += got.size();
        }
        EXPECT_EQ(at, kSize);
        EXPECT_EQ(first, "the head of the file");
        EXPECT_EQ(last, "the tail of the file");
        EXPECT_TRUE(zerosBetween);
    }
    ASSERT_EQ(Run({u"--undo"}).status, 0);
    EXPECT_FALSE(Exists(out));
    ASSERT_EQ(Run({u"--undo"}).status, 0);
    archive::FileSource back(path);
    const archive::ZipRead read = archive::ReadZip(back);
    ASSERT_TRUE(read.directory);
    EXPECT_EQ(read.directory->entries[0].name, "\xE3\x81\x8B\xE3\x82\x99.bin");
}

// The journal's file, passed through, with the program killed at one of
// its records: just before a line of `kind` is written, or just after it
// is written (`synced`: and made durable, as the journal asks for that
// record).
class KilledAtRecord final : public platform::AppendOnlyFile {
public:
    enum class When { Before, Written, Synced };
    KilledAtRecord(std::unique_ptr<platform::AppendOnlyFile> file, char kind, When when)
        : file_(std::move(file)), kind_(kind), when_(when)
    {
    }
    bool Append(std::string_view bytes) override
    {
        // Each line: its check (8 hex digits), a blank, the record's letter.
        bool holds = false;
        for (std::size_t at = 0; at + 10 < bytes.size();) {
            holds = holds || (bytes[at + 9] == kind_ && bytes[at + 10] == ' ');
            const std::size_t end = bytes.find('\n', at);
            if (end == std::string_view::npos)
                break;
            at = end + 1;
        }
        if (holds && when_ == When::Before)
            ::kill(::getpid(), SIGKILL);
        const bool written = file_->Append(bytes);
        if (holds && when_ == When::Written)
            ::kill(::getpid(), SIGKILL);
        armed_ = holds && when_ == When::Synced;
        return written;
    }
    bool Sync() override
    {
        const bool synced = file_->Sync();
        if (armed_)
            ::kill(::getpid(), SIGKILL);
        return synced;
    }
    bool CutTo(std::uint64_t size) override { return file_->CutTo(size); }

private:
    std::unique_ptr<platform::AppendOnlyFile> file_;
    char kind_;
    When when_;
    bool armed_ = false;
};

// A repair killed at each record of its journal, in a process of its own,
// as velmora-cli repairs: every name of ours it made by then is one its
// journal tells. The original's name of ours is told before it is made, so
// a kill just before the plan leaves nothing beside the archive, and a kill
// once the plan is on the disk is undone to the original with nothing of
// ours left; a finish cannot finish what had no name yet, and changes
// nothing.
TEST_F(CliZip, ARepairKilledAtEachOfItsJournalsRecordsLeavesNothingItsJournalDoesNotTell)
{
    const std::string original = FinderShaped().bytes;
    using When = KilledAtRecord::When;
    struct Moment {
        const char *said;
        char kind;
        When when;
        bool planned;
    };
    for (const Moment moment : {Moment{"just before its plan is written", 'P', When::Before, false},
                                Moment{"once its plan is on the disk", 'P', When::Synced, true},
                                Moment{"once the repair beside the archive is claimed", 'C', When::Written, true}}) {
        for (const bool undo : {true, false}) {
            SCOPED_TRACE(std::string(moment.said) + (undo ? ", then --undo" : ", then --finish and --undo"));
            const std::u16string path = Put(u"finder.zip", original);
            const pid_t child = ::fork();
            if (child == 0) {
                const JournalFileWrappers::Scoped killed([&moment](std::unique_ptr<platform::AppendOnlyFile> file) {
                    return std::unique_ptr<platform::AppendOnlyFile>(
                        new KilledAtRecord(std::move(file), moment.kind, moment.when));
                });
                NameDecoding decoding;
                decoding.mode = NameDecoding::Mode::Auto;
                archive::ListedArchive listed = archive::ListArchive(path, decoding, TwinChoice::Skip);
                RepairJournaled(listed, archive::RepairChoices{}, platform::JournalFolder(), "velmora-cli");
                ::_exit(3);  // never reached: the kill comes first
            }
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
            // Killed before its plan: no journal tells anything, so nothing of ours stands beside the archive.
            EXPECT_EQ(ReadFile(path), original);
            if (!moment.planned) {
                EXPECT_EQ(Names(dir.Path()), std::vector<std::u16string>{u"finder.zip"});
            }
            if (!undo) {
                const ProgramRun finished = Run({u"--finish"});
                EXPECT_NE(finished.status, 0) << finished.out << finished.err;
                EXPECT_EQ(ReadFile(path), original);
            }
            const ProgramRun undone = Run({u"--undo"});
            EXPECT_EQ(undone.status, moment.planned ? 0 : 1) << undone.out << undone.err;
            EXPECT_EQ(ReadFile(path), original);
            EXPECT_EQ(Names(dir.Path()), std::vector<std::u16string>{u"finder.zip"});
            // Settled: nothing is left to undo or finish.
            EXPECT_NE(Run({u"--undo"}).status, 0);
            std::filesystem::remove(Fs(path));
        }
    }
}

// The original a repair kept for its undo goes when its journal is pruned:
// nothing could take it back after.
TEST_F(CliZip, TheKeptOriginalGoesWithItsPrunedJournal)
{
    const std::u16string path = Put(u"finder.zip", FinderShaped().bytes);
    ASSERT_EQ(Run({u"--zip", path}).status, 0);
    const std::string repaired = ReadFile(path);
    EXPECT_TRUE(Exists(dir / u".finder.zip.velmora-original-1"));
    const std::u16string other = Put(u"other.zip", FinderShaped().bytes);
    for (int i = 0; i < 20; ++i)
        ASSERT_EQ(Run({u"--extract=x" + U16(std::to_string(i)), u"-q", other}).status, 0);
    EXPECT_FALSE(Exists(dir / u".finder.zip.velmora-original-1"));
    EXPECT_EQ(ReadFile(path), repaired);
}
#endif

} // namespace
} // namespace velmora::test
