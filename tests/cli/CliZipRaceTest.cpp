// velmora-cli --zip and --undo while another program acts at the worst
// moment: a file of someone else's moved onto the archive's name just before
// ours takes that name (tests/fixtures/MoveInBeforeRename.cpp, loaded with
// LD_PRELOAD). Their file keeps its name and its bytes; ours goes, named.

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

    // The program run with the other program's move armed for `over`.
    ProgramRun RunWithMoveIn(std::vector<std::u16string> arguments, const std::u16string &in,
                             const std::u16string &over)
    {
        const std::string inText = ToUtf8(in);
        const std::string overText = ToUtf8(over);
        // AddressSanitizer wants to be the first library loaded; the mover
        // comes first here and holds no memory of its own.
        const char *given = std::getenv("ASAN_OPTIONS");
        const std::string asan = (given && *given ? std::string(given) + ":" : std::string())
                                 + "verify_asan_link_order=0";
        const ScopedEnvironment mover{{"LD_PRELOAD", VELMORA_MOVE_IN_BEFORE_RENAME},
                                      {"ASAN_OPTIONS", asan.c_str()},
                                      {"VELMORA_TEST_MOVE_IN", inText.c_str()},
                                      {"VELMORA_TEST_MOVE_OVER", overText.c_str()}};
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
    const ProgramRun run = RunWithMoveIn({u"--zip", u"--json", archive}, theirs, archive);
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
    const ProgramRun undone = RunWithMoveIn({u"--undo"}, theirs, archive);
    EXPECT_EQ(undone.status, 1) << undone.out << undone.err;
    EXPECT_EQ(ReadFile(archive), kTheirs);
    // The original stays under the name it was kept as, for the user to take.
    EXPECT_EQ(ReadFile(dir / u".a.zip.velmora-original-1"), original);
}

} // namespace
} // namespace velmora::test
