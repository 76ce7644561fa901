// velmora-cli --zip and --undo while another program acts at the worst
// moment (tests/fixtures/ActBeforeRename.cpp, loaded with LD_PRELOAD): a file
// of someone else's moved onto the archive's name just before ours takes that
// name, or a new version written into the archive while it is repaired. Their
// file keeps its name and its bytes; ours goes, named.

#include "support/Program.h"
#include "support/TempDir.h"
#include "support/Utf.h"
#include "support/ZipBuilder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace velmora::test {
namespace {

const std::string kDecomposedGa = "\xE3\x81\x8B\xE3\x82\x99";

class CliZipRace : public ::testing::Test {
protected:
    TempDir dir;
    TempDir state;
    const std::string stateText = ToUtf8(state.Path());

    // The program run with the other program's act armed: `how` is
    // VELMORA_TEST_MOVE_IN (`in` moved onto `onto`) or VELMORA_TEST_WRITE_IN
    // (`in`'s bytes written into `onto`), just before a name is given `before`.
    ProgramRun RunWithOtherProgram(std::vector<std::u16string> arguments, const char *how, const std::u16string &in,
                                   const std::u16string &onto, const std::u16string &before)
    {
        const std::string inText = ToUtf8(in);
        const std::string ontoText = ToUtf8(onto);
        const std::string beforeText = ToUtf8(before);
        // AddressSanitizer wants to be the first library loaded; the other
        // program comes first here and holds no memory of its own.
        const char *given = std::getenv("ASAN_OPTIONS");
        const std::string asan = (given && *given ? std::string(given) + ":" : std::string())
                                 + "verify_asan_link_order=0";
        const ScopedEnvironment other{{"LD_PRELOAD", VELMORA_ACT_BEFORE_RENAME},
                                      {"ASAN_OPTIONS", asan.c_str()},
                                      {how, inText.c_str()},
                                      {"VELMORA_TEST_ONTO", ontoText.c_str()},
                                      {"VELMORA_TEST_BEFORE", beforeText.c_str()}};
        return Run(std::move(arguments));
    }
    ProgramRun Run(std::vector<std::u16string> arguments)
    {
        const ScopedEnvironment own{{"XDG_STATE_HOME", stateText.c_str()}, {"LANGUAGE", "en"}};
        return RunProgram(BuiltProgram(VELMORA_CLI), arguments, dir.Path());
    }
};

const std::string kTheirs = "a new copy someone saved under the archive's name";

TEST_F(CliZipRace, AFileMovedOntoTheArchivesNameJustBeforeTheRepairTakesItIsLeftAsItIs)
{
    const std::string original = BuildZip({{.name = kDecomposedGa + ".txt", .data = "contents"}}).bytes;
    const std::u16string archive = dir.MakeFile(u"a.zip", original);
    const std::u16string theirs = dir.MakeFile(u"theirs.txt", kTheirs);
    const ProgramRun run =
        RunWithOtherProgram({u"--zip", u"--json", archive}, "VELMORA_TEST_MOVE_IN", theirs, archive, archive);
    EXPECT_EQ(run.status, 1) << run.out << run.err;
    EXPECT_EQ(ReadFile(archive), kTheirs);
    EXPECT_NE(run.out.find("\"status\":\"failed\""), std::string::npos) << run.out << run.err;
    // No entry of an archive left as it was is said to be renamed.
    EXPECT_EQ(run.out.find("\"status\":\"renamed\""), std::string::npos) << run.out;
    // Nothing of ours is left: neither the repaired copy nor the kept name.
    EXPECT_EQ(Names(dir.Path()), std::vector<std::u16string>{u"a.zip"});
}

TEST_F(CliZipRace, AFileMovedOntoTheArchivesNameJustBeforeTheUndoGivesTheOriginalBackIsLeftAsItIs)
{
    const std::string original = BuildZip({{.name = kDecomposedGa + ".txt", .data = "contents"}}).bytes;
    const std::u16string archive = dir.MakeFile(u"a.zip", original);
    const ProgramRun repaired = Run({u"--zip", archive});
    ASSERT_EQ(repaired.status, 0) << repaired.out << repaired.err;
    const std::u16string theirs = dir.MakeFile(u"theirs.txt", kTheirs);
    const ProgramRun undone = RunWithOtherProgram({u"--undo"}, "VELMORA_TEST_MOVE_IN", theirs, archive, archive);
    EXPECT_EQ(undone.status, 1) << undone.out << undone.err;
    EXPECT_EQ(ReadFile(archive), kTheirs);
    // The original stays under the name it was kept as, for the user to take.
    EXPECT_EQ(ReadFile(dir / u".a.zip.velmora-original-1"), original);
}

// A new version saved over the archive in place while the repair reads and
// writes (cp writes into the same file): the repair of the old bytes does not
// take the archive's name, and the new version stays there whole.
TEST_F(CliZipRace, AnArchiveWrittenIntoWhileItIsRepairedKeepsWhatWasWritten)
{
    const std::string original = BuildZip({{.name = kDecomposedGa + ".txt", .data = "contents"}}).bytes;
    const std::string newVersion = BuildZip({{.name = kDecomposedGa + ".txt", .data = "the new version, longer"}}).bytes;
    const std::u16string archive = dir.MakeFile(u"a.zip", original);
    const std::u16string saved = dir.MakeFile(u"new version.zip", newVersion);
    // The other program writes as the original is being kept for an undo.
    const ProgramRun run = RunWithOtherProgram({u"--zip", archive}, "VELMORA_TEST_WRITE_IN", saved, archive,
                                               dir / u".a.zip.velmora-original-1");
    EXPECT_EQ(run.status, 1) << run.out << run.err;
    EXPECT_EQ(ReadFile(archive), newVersion);
    EXPECT_NE((run.out + run.err).find("a.zip"), std::string::npos) << run.out << run.err;
    EXPECT_EQ(Names(dir.Path()), (std::vector<std::u16string>{u"a.zip", u"new version.zip"}));
}

} // namespace
} // namespace velmora::test
