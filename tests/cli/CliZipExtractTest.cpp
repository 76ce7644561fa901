// velmora-cli --extract on real archives in a temporary folder: built byte
// by byte as the Finder, Japanese Windows and hostile hands write them, or
// made by the tools in the wild. What is extracted has its right name and
// every byte; nothing is written outside the target or over anything; an
// undo removes exactly what the extraction made.

#include "archive/ZipArchive.h"
#include "support/CliFixture.h"
#include "support/Program.h"
#include "support/TempDir.h"
#include "support/Utf.h"
#include "support/ZipBuilder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#ifndef _WIN32
#include "support/ExFatMount.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace velmora::test {
namespace {

const std::string kDecomposedGa = "\xE3\x81\x8B\xE3\x82\x99";
const std::string kGa = "\xE3\x81\x8C";
const std::string kShiryo = "\xE8\xB3\x87\xE6\x96\x99";  // 資料
const std::string kMitsumoriCp932 = "\x8C\xA9\x90\xCF";   // 見積
const std::string kMitsumori = "\xE8\xA6\x8B\xE7\xA9\x8D";
const std::string kShiryoCp932 = "\x8E\x91\x97\xBF";

// Everything below a folder by its relative path (UTF-8, '/' between
// names): a file's bytes, "<folder>", or a link's "-> target".
std::map<std::string, std::string> Tree(const std::u16string &folder)
{
    std::map<std::string, std::string> tree;
    const std::filesystem::path root = Fs(folder);
    for (auto it = std::filesystem::recursive_directory_iterator(root); it != std::filesystem::recursive_directory_iterator(); ++it) {
        const std::string relative = ToUtf8(it->path().lexically_relative(root).generic_u16string());
        if (it->is_symlink())
            tree[relative] = "-> " + std::filesystem::read_symlink(it->path()).generic_string();
        else if (it->is_directory())
            tree[relative] = "<folder>";
        else
            tree[relative] = ReadFile(it->path().u16string());
    }
    return tree;
}

class CliZipExtract : public CliTest {
protected:
    ProgramRun Run(const std::vector<std::u16string> &arguments) const { return CliTest::Run(arguments, dir.Path()); }
    std::u16string Put(const std::u16string &name, const std::string &bytes) { return dir.MakeFile(name, bytes); }
};

BuiltZip FinderShaped()
{
    return BuildZip({
        {.name = kShiryo + "/", .externalAttributes = 040755U << 16},
        {.name = kShiryo + "/" + kDecomposedGa + ".txt", .data = "contents of ga"},
        {.name = "plain.txt", .data = "ascii"},
        {.name = "__MACOSX/"},
        {.name = "__MACOSX/" + kShiryo + "/._" + kDecomposedGa + ".txt", .data = "resource fork"},
    });
}

TEST_F(CliZipExtract, FinderArchiveIsExtractedWithNfcNamesBesideIt)
{
    const std::u16string path = Put(u"finder.zip", FinderShaped().bytes);
    const ProgramRun run = Run({u"--extract", u"--drop-mac-metadata", path});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(Tree(dir / u"finder"), (std::map<std::string, std::string>{
                                         {kShiryo, "<folder>"},
                                         {kShiryo + "/" + kGa + ".txt", "contents of ga"},
                                         {"plain.txt", "ascii"},
                                     }));
    // Asked for, the Finder's extras come along, their names repaired too;
    // the name beside the archive is taken now, so the new folder is numbered.
    const ProgramRun again = Run({u"--zip", u"--extract", path});
    EXPECT_EQ(again.status, 0) << again.out << again.err;
    const std::map<std::string, std::string> second = Tree(dir / u"finder (2)");
    EXPECT_EQ(second.at("__MACOSX/" + kShiryo + "/._" + kGa + ".txt"), "resource fork");
    EXPECT_EQ(second.at(kShiryo + "/" + kGa + ".txt"), "contents of ga");
    EXPECT_EQ(Tree(dir / u"finder").size(), 3U);
}

// A Mac names the archive decomposed too: the folder made for it has the
// name's NFC form, numbered when that is taken.
TEST_F(CliZipExtract, TheFolderMadeForADecomposedArchiveIsNamedInNfc)
{
    const std::u16string path = Put(U16(kDecomposedGa + ".zip"), FinderShaped().bytes);
    ASSERT_EQ(Run({u"--extract", u"--drop-mac-metadata", path}).status, 0);
    EXPECT_EQ(Names(dir.Path()), (std::vector<std::u16string>{U16(kDecomposedGa + ".zip"), U16(kGa)}));
    EXPECT_EQ(Tree(dir / U16(kGa)).at(kShiryo + "/" + kGa + ".txt"), "contents of ga");
    const ProgramRun again = Run({u"--extract", u"--drop-mac-metadata", path});
    EXPECT_EQ(again.status, 0) << again.out << again.err;
    EXPECT_EQ(Tree(dir / U16(kGa + " (2)")).at("plain.txt"), "ascii");
    EXPECT_NE(again.out.find(kGa + " (2)"), std::string::npos) << again.out;
}

TEST_F(CliZipExtract, JapaneseWindowsArchiveIsReadInCp932IntoTheFolderAsked)
{
    const std::u16string path = Put(u"mitsumori.zip", BuildZip({
        {.name = kMitsumoriCp932 + "/" + kShiryoCp932 + ".txt", .data = "estimate", .madeBy = 0x0014,
         .externalAttributes = 0x20, .descriptor = true},
    }).bytes);
    const ProgramRun run = Run({u"--extract=out", u"--json", path});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("\"status\":\"extracted\""), std::string::npos) << run.out;
    // The folder no entry names is made for the file.
    EXPECT_EQ(Tree(dir / u"out"), (std::map<std::string, std::string>{
                                      {kMitsumori, "<folder>"},
                                      {kMitsumori + "/" + kShiryo + ".txt", "estimate"},
                                  }));
}

TEST_F(CliZipExtract, NothingOutsideTheTargetIsWrittenAndEachRefusalIsNamed)
{
    struct Case {
        const char *name;
        std::vector<BuiltEntry> entries;
        const char *reason;
    };
#ifndef _WIN32
    const std::uint32_t link = 0120777U << 16;
#endif
    const Case cases[] = {
        {"absolute", {{.name = "/tmp/velmora-evil.txt", .data = "evil"}}, "unsafe"},
        {"dot dot", {{.name = "../evil.txt", .data = "evil"}}, "unsafe"},
        {"dot dot inside", {{.name = "a/../../evil.txt", .data = "evil"}}, "unsafe"},
        {"backslash dot dot", {{.name = "a\\..\\..\\evil.txt", .data = "evil"}}, "unsafe"},
        {"drive", {{.name = "C:/evil.txt", .data = "evil"}}, "unsafe"},
#ifndef _WIN32
        {"link out", {{.name = "out", .data = "../..", .externalAttributes = link}}, "link_out"},
        {"link absolute", {{.name = "abs", .data = "/etc", .externalAttributes = link}}, "link_out"},
        {"below a link", {{.name = "in", .data = "sub", .externalAttributes = link},
                          {.name = "in/evil.txt", .data = "evil"}}, "below_link"},
#endif
    };
    dir.MakeFile(u"beside.txt", "mine");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::u16string path = Put(u"hostile.zip", BuildZip(c.entries).bytes);
        const std::u16string target = dir / u"x/y";
        dir.MakeDir(u"x");
        const ProgramRun run = Run({u"--extract=" + target, u"--json", path});
        EXPECT_EQ(run.status, 1) << run.out << run.err;
        EXPECT_NE(run.out.find(std::string("\"reason\":\"") + c.reason + "\""), std::string::npos) << run.out;
        // The folder asked for holds only what is safe, the rest stays as it was.
        for (const auto &[name, contents] : Tree(target))
            EXPECT_NE(contents, "evil") << name;
        EXPECT_EQ(Names(dir.Path()), (std::vector<std::u16string>{u"beside.txt", u"hostile.zip", u"x"}));
        EXPECT_EQ(Names(dir / u"x"), std::vector<std::u16string>{u"y"});
        EXPECT_FALSE(Exists(u"/tmp/velmora-evil.txt"));
        std::filesystem::remove_all(Fs(dir / u"x"));
        std::filesystem::remove(Fs(path));
    }
#ifndef _WIN32
    // A link that stays inside is made as it is.
    const std::u16string path = Put(u"links.zip", BuildZip({
        {.name = "docs/readme.txt", .data = "read me"},
        {.name = "docs/up", .data = "../docs/readme.txt", .externalAttributes = link},
    }).bytes);
    const ProgramRun run = Run({u"--extract", path});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(Tree(dir / u"links")["docs/up"], "-> ../docs/readme.txt") << run.out;
#endif
}

TEST_F(CliZipExtract, NothingIsEverWrittenOverWhatIsThere)
{
    const std::u16string path = Put(u"a.zip", BuildZip({
        {.name = "a.txt", .data = "from the archive"},
        {.name = "sub/b.txt", .data = "b from the archive"},
    }).bytes);
    dir.MakeFile(u"out/a.txt", "mine");
    dir.MakeFile(u"out/sub/b.txt", "mine too");
    const ProgramRun skipped = Run({u"--extract=out", u"--json", path});
    EXPECT_EQ(skipped.status, 1) << skipped.out;
    EXPECT_NE(skipped.out.find("\"reason\":\"exists\""), std::string::npos) << skipped.out;
    EXPECT_EQ(Tree(dir / u"out"), (std::map<std::string, std::string>{
                                      {"a.txt", "mine"}, {"sub", "<folder>"}, {"sub/b.txt", "mine too"}}));
    // Both kept: the archive's take numbered names, and a folder of the
    // user's is never written into.
    const ProgramRun kept = Run({u"--extract=out", u"--on-conflict=keep-both", path});
    EXPECT_EQ(kept.status, 0) << kept.out << kept.err;
    EXPECT_EQ(Tree(dir / u"out"), (std::map<std::string, std::string>{
                                      {"a.txt", "mine"},
                                      {"a (2).txt", "from the archive"},
                                      {"sub", "<folder>"},
                                      {"sub/b.txt", "mine too"},
                                      {"sub (2)", "<folder>"},
                                      {"sub (2)/b.txt", "b from the archive"}}));
    // Twins inside the archive follow the same choice.
    const std::u16string twins = Put(u"twins.zip", BuildZip({
        {.name = kDecomposedGa + ".txt", .data = "decomposed", .flags = archive::kFlagUtf8},
        {.name = kGa + ".txt", .data = "composed", .flags = archive::kFlagUtf8},
    }).bytes);
    const ProgramRun twinRun = Run({u"--extract=t", u"--json", twins});
    EXPECT_EQ(twinRun.status, 1);
    EXPECT_NE(twinRun.out.find("\"reason\":\"twin\""), std::string::npos) << twinRun.out;
    EXPECT_EQ(Tree(dir / u"t"), (std::map<std::string, std::string>{{kGa + ".txt", "composed"}}));
}

TEST_F(CliZipExtract, ABadCrcIsNamedAndLeavesNoPartialFile)
{
    BuiltZip zip = BuildZip({
        {.name = "good.txt", .data = "good bytes"},
        {.name = "bad.txt", .data = "these bytes were changed"},
    });
    zip.bytes[zip.localOffsets[1] + 30 + 7 + 2] ^= 0x20;  // a byte of bad.txt's data
    const std::u16string path = Put(u"damaged.zip", zip.bytes);
    const ProgramRun run = Run({u"--extract", u"--json", path});
    EXPECT_EQ(run.status, 1) << run.out << run.err;
    EXPECT_NE(run.out.find("\"entry\":\"bad.txt\",\"status\":\"not_extracted\",\"reason\":\"crc\""), std::string::npos)
        << run.out;
    EXPECT_EQ(Tree(dir / u"damaged"), (std::map<std::string, std::string>{{"good.txt", "good bytes"}}));
}

TEST_F(CliZipExtract, AnUndoRemovesExactlyWhatTheExtractionMadeWhileUnchanged)
{
    const std::u16string path = Put(u"finder.zip", FinderShaped().bytes);
    ASSERT_EQ(Run({u"--extract", u"--drop-mac-metadata", path}).status, 0);
    ASSERT_EQ(Run({u"--undo"}).status, 0);
    EXPECT_EQ(Names(dir.Path()), std::vector<std::u16string>{u"finder.zip"});

    // Once more; then a file is changed and one of the user's added.
    ASSERT_EQ(Run({u"--extract", u"--drop-mac-metadata", path}).status, 0);
    const std::u16string changed = dir / U16("finder/" + kShiryo + "/" + kGa + ".txt");
    std::filesystem::remove(Fs(changed));
    dir.MakeFile(U16("finder/" + kShiryo + "/" + kGa + ".txt"), "written since");
    dir.MakeFile(u"finder/mine.txt", "the user's");
    const ProgramRun undone = Run({u"--undo", u"--json"});
    EXPECT_EQ(undone.status, 1) << undone.out << undone.err;
    EXPECT_NE(undone.out.find("\"status\":\"removed\""), std::string::npos) << undone.out;
    EXPECT_EQ(Tree(dir / u"finder"), (std::map<std::string, std::string>{
                                         {kShiryo, "<folder>"},
                                         {kShiryo + "/" + kGa + ".txt", "written since"},
                                         {"mine.txt", "the user's"},
                                     }));
    // The run stays open: once the user's files are gone, it goes the rest of the way.
    std::filesystem::remove(Fs(changed));
    std::filesystem::remove(Fs(dir / u"finder/mine.txt"));
    const ProgramRun rest = Run({u"--undo"});
    EXPECT_EQ(rest.status, 0) << rest.out << rest.err;
    EXPECT_EQ(Names(dir.Path()), std::vector<std::u16string>{u"finder.zip"});
}

TEST_F(CliZipExtract, ListRunsTellsAnExtractionAndARepairApart)
{
    const std::u16string path = Put(u"finder.zip", FinderShaped().bytes);
    ASSERT_EQ(Run({u"--extract", path}).status, 0);
    ASSERT_EQ(Run({u"--zip", path}).status, 0);
    const ProgramRun listed = Run({u"--list-runs", u"--json"});
    const std::vector<std::string> lines = Lines(listed.out);
    ASSERT_EQ(lines.size(), 2U) << listed.out;
    EXPECT_NE(lines[0].find("\"kind\":\"zip_repair\""), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("\"kind\":\"zip_extract\""), std::string::npos) << lines[1];
    EXPECT_NE(lines[1].find("finder.zip\"]"), std::string::npos) << lines[1];
    const ProgramRun text = Run({u"--list-runs"});
    EXPECT_NE(text.out.find("velmora-cli --extract\t"), std::string::npos) << text.out;
}

TEST_F(CliZipExtract, ADryRunMakesNothing)
{
    const std::u16string path = Put(u"finder.zip", FinderShaped().bytes);
    const ProgramRun run = Run({u"--extract", u"-n", u"--json", path});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("\"status\":\"would_extract\""), std::string::npos) << run.out;
    EXPECT_EQ(Names(dir.Path()), std::vector<std::u16string>{u"finder.zip"});
}

#ifndef _WIN32
// Archives made by zip, Python's zipfile and bsdtar from one tree: every
// file extracted with its bytes, its mode (never a set-id bit) and its time.
TEST_F(CliZipExtract, ArchivesMadeByTheToolsInTheWildAreExtractedWhole)
{
    const std::u16string big = dir.MakeFile(u"in/" + U16(kShiryo) + u"/" + U16(kDecomposedGa) + u".txt",
                                            std::string(300000, 'g') + "end");
    const std::u16string script = dir.MakeFile(u"in/run.sh", "#!/bin/sh\n");
    ::chmod(ToUtf8(script).c_str(), 04755);  // a set-id bit the extraction drops
    dir.MakeFile(u"in/plain.txt", "plain");
    ::symlink("plain.txt", ToUtf8(dir / u"in/link").c_str());
    const struct timespec times[2] = {{1600000000, 0}, {1600000000, 0}};
    ::utimensat(AT_FDCWD, ToUtf8(big).c_str(), times, 0);
    const std::map<std::string, std::string> expected = Tree(dir / u"in");
    struct Maker {
        const char *name;
        std::initializer_list<const char *> tool;
        std::vector<std::u16string> arguments;
        const char *link;  // what the link becomes: kept as a link, followed, or left out
    };
    const std::u16string out = dir / u"made.zip";
    const Maker makers[] = {
        {"zip", {"zip"}, {u"-q", u"-r", u"-y", out, u"."}, "-> plain.txt"},
        {"zip -UN=UTF8", {"zip"}, {u"-q", u"-r", u"-y", u"-UN=UTF8", out, u"."}, "-> plain.txt"},
        // Info-ZIP writes no link with data descriptors: it follows it.
        {"zip -fd", {"zip"}, {u"-q", u"-r", u"-fd", out, u"."}, "plain"},
        {"bsdtar", {"bsdtar"}, {u"--format", u"zip", u"-cf", out, U16(kShiryo), u"plain.txt", u"run.sh", u"link"}, "-> plain.txt"},
        {"python", {"python3"}, {u"-c", U16("import zipfile,sys,os\nwith zipfile.ZipFile(sys.argv[1],'w',zipfile.ZIP_DEFLATED) as z:\n"
                                            " for f in ['plain.txt','run.sh','" + kShiryo + "/" + kDecomposedGa + ".txt']: z.write(f)\n"),
                                 out}, nullptr},
    };
    for (const Maker &maker : makers) {
        SCOPED_TRACE(maker.name);
        const std::u16string tool = Tool(maker.tool);
        if (tool.empty()) {
            std::cout << maker.name << " is not installed: case skipped\n";
            continue;
        }
        std::filesystem::remove(Fs(out));
        std::filesystem::remove_all(Fs(dir / u"made"));
        const ProgramRun made = RunProgram(tool, maker.arguments, dir / u"in");
        ASSERT_EQ(made.status, 0) << made.out << made.err;
        const ProgramRun run = Run({u"--extract", out});
        EXPECT_EQ(run.status, 0) << run.out << run.err;
        std::map<std::string, std::string> want = expected;
        want[kShiryo + "/" + kGa + ".txt"] = want[kShiryo + "/" + kDecomposedGa + ".txt"];
        want.erase(kShiryo + "/" + kDecomposedGa + ".txt");
        if (maker.link)
            want["link"] = maker.link;
        else
            want.erase("link");
        EXPECT_EQ(Tree(dir / u"made"), want);
        struct stat info {};
        ASSERT_EQ(::stat(ToUtf8(dir / u"made/run.sh").c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0755U);
        ASSERT_EQ(::stat(ToUtf8(dir / U16("made/" + kShiryo + "/" + kGa + ".txt")).c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0644U);
        // zip and bsdtar keep the time in UTC; Python only as local MS-DOS time.
        EXPECT_EQ(info.st_mtim.tv_sec, 1600000000) << "time of the file";
    }
}

TEST_F(CliZipExtract, AnEncryptedEntryIsNamedAndNotExtracted)
{
    const std::u16string zip = Tool({"zip"});
    if (zip.empty())
        GTEST_SKIP() << "zip is not installed";
    dir.MakeFile(u"in/secret.txt", "secret");
    ASSERT_EQ(RunProgram(zip, {u"-q", u"-P", u"pw", dir / u"locked.zip", u"secret.txt"}, dir / u"in").status, 0);
    const ProgramRun run = Run({u"--extract", u"--json", dir / u"locked.zip"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("\"entry\":\"secret.txt\",\"status\":\"not_extracted\",\"reason\":\"encrypted\""),
              std::string::npos) << run.out;
    EXPECT_TRUE(Tree(dir / u"locked").empty());
}
#endif

#ifndef _WIN32
// A USB stick formatted exFAT, through FUSE: it makes no hard links and
// refuses the rename that does not replace, so each file takes its name over
// a claim of ours. Every file arrives, nothing of ours is left, and the undo
// takes it all away again.
TEST_F(CliZipExtract, AnArchiveOnAnExFatStickIsExtractedAndUndone)
{
    dir.MakeDir(u"mnt");
    const ExFatMount stick(dir / u"stick.img", dir / u"mnt");
    if (!stick.Mounted())
        GTEST_SKIP() << "no exFAT mount here: " << stick.Why();
    const std::u16string path = Put(u"mnt/finder.zip", FinderShaped().bytes);
    const ProgramRun run = Run({u"--extract", u"--drop-mac-metadata", path});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(Tree(dir / u"mnt/finder"), (std::map<std::string, std::string>{
                                             {kShiryo, "<folder>"},
                                             {kShiryo + "/" + kGa + ".txt", "contents of ga"},
                                             {"plain.txt", "ascii"},
                                         }));
    const ProgramRun undone = Run({u"--undo"});
    EXPECT_EQ(undone.status, 0) << undone.out << undone.err;
    EXPECT_EQ(Names(dir / u"mnt"), std::vector<std::u16string>{u"finder.zip"});
}
#endif

} // namespace
} // namespace velmora::test
