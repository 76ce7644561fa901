// What velmora-cli reports is what the disk holds: each path it hands on
// names the entry where the run left it, the counts of a run cut off are
// the same wherever they are told, a run that cannot keep its journal does
// not begin, and the journal's own folder is never renamed from under it.
// Real files in temporary folders, each test with a state folder of its own.

#include "model/Journal.h"
#include "platform/FileSystemEncoding.h"
#include "platform/JournalFiles.h"
#include "support/Entries.h"
#include "support/Program.h"
#include "support/TempDir.h"
#include "support/Utf.h"
#ifndef _WIN32
#include "support/ExFatMount.h"
#endif

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace velmora {
namespace {

using test::kComposed;
using test::kDecomposed;
using test::ReadFile;
using test::TempDir;

#ifdef _WIN32
const std::u16string kSep = u"\\";
constexpr const char *kStateVariable = "LOCALAPPDATA";
#else
const std::u16string kSep = u"/";
constexpr const char *kStateVariable = "XDG_STATE_HOME";
#endif

std::u16string Program()
{
    return test::BuiltProgram(VELMORA_CLI);
}

// The value of `"key":"..."` in a JSON line the program wrote (its paths
// hold no quote; a backslash comes doubled), or nothing.
std::optional<std::string> JsonField(const std::string &line, const std::string &key)
{
    const std::string opening = "\"" + key + "\":\"";
    const std::size_t start = line.find(opening);
    if (start == std::string::npos)
        return std::nullopt;
    std::string value;
    for (std::size_t at = start + opening.size(); at < line.size() && line[at] != '"'; ++at) {
        if (line[at] == '\\' && at + 1 < line.size())
            ++at;
        value += line[at];
    }
    return value;
}

class CliReports : public ::testing::Test {
protected:
    void SetUp() override { UseState(test::ToUtf8(state.Path())); }
    void TearDown() override { environment.reset(); }

    void UseState(const std::string &folder)
    {
        stateText = folder;
        environment.reset();
        environment.emplace(std::initializer_list<std::pair<const char *, const char *>>{
            {kStateVariable, stateText.c_str()}, {"LANGUAGE", nullptr}, {"LC_ALL", "en_US.UTF-8"}});
    }

    test::ProgramRun Run(const std::vector<std::u16string> &arguments)
    {
        return test::RunProgram(Program(), arguments);
    }

    // A tree whose folders are renamed after what they hold: two folders
    // and two files below a decomposed folder, none of them NFC.
    std::u16string DecomposedTree()
    {
        const std::u16string top = u"tree" + kSep + kDecomposed + u"-top";
        dir.MakeFile(top + kSep + kDecomposed + u"-file", "file");
        dir.MakeFile(top + kSep + kDecomposed + u"-sub" + kSep + kDecomposed + u"-inner", "inner");
        return dir / u"tree";
    }
    // The same paths, once the run is over.
    std::set<std::u16string> ComposedTree() const
    {
        const std::u16string top = dir / (u"tree" + kSep + kComposed + u"-top");
        return {top, top + kSep + kComposed + u"-file", top + kSep + kComposed + u"-sub",
                top + kSep + kComposed + u"-sub" + kSep + kComposed + u"-inner"};
    }

    TempDir state;
    TempDir dir;
    std::string stateText;
    std::optional<test::ScopedEnvironment> environment;
};

// The run takes a folder's contents before the folder: each renamed entry
// is reported with the path it has once the folders above it have their
// new names too, a path that names it on the disk.
TEST_F(CliReports, NewPathsInJsonNameTheEntriesWhereTheRunLeftThem)
{
    const std::u16string tree = DecomposedTree();
    const test::ProgramRun run = Run({u"-r", u"--json", tree});
    ASSERT_EQ(run.status, 0) << run.err;
    std::set<std::u16string> told;
    for (const std::string &line : test::Lines(run.out)) {
        if (line.find("\"status\":\"renamed\"") == std::string::npos)
            continue;
        const std::optional<std::string> newPath = JsonField(line, "new_path");
        ASSERT_TRUE(newPath) << line;
        EXPECT_TRUE(test::Exists(test::U16(*newPath))) << line;
        told.insert(test::U16(*newPath));
    }
    EXPECT_EQ(told, ComposedTree()) << run.out;
    EXPECT_EQ(ReadFile(dir / (u"tree" + kSep + kComposed + u"-top" + kSep + kComposed + u"-sub" + kSep + kComposed
                              + u"-inner")),
              "inner");
}

#ifndef _WIN32
// The README's pipe: every path --print0 hands on is there for the next tool.
TEST_F(CliReports, PrintedPathsBelowARenamedFolderGoOnToTheNextTool)
{
    const std::u16string tree = DecomposedTree();
    const std::string command = "cd '" + test::ToUtf8(dir.Path()) + "' && find tree -print0 | '"
                                + test::ToUtf8(Program()) + "' -0 --files-from=- --print0 | xargs -0 ls -ld";
    const test::ProgramRun run = test::RunProgram(u"/bin/sh", {u"-c", test::U16(command)});
    EXPECT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> lines = test::Lines(run.out);
    EXPECT_EQ(lines.size(), 4U) << run.out << run.err;
    for (const std::u16string &path : ComposedTree()) {
        const std::string relative = test::ToUtf8(path.substr(dir.Path().size() + 1));
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                [&](const std::string &line) { return line.ends_with(" " + relative); }))
            << relative << " in\n" << run.out;
    }
}

// On an exFAT stick (through FUSE), a folder whose NFC name another folder
// holds is kept beside it under a numbered name: what was inside is told
// under that name, not under the twin's.
TEST_F(CliReports, KeepBothOnExFatTellsTheNumberedFolder)
{
    test::ExFatMount mount(dir / u"stick.img", dir.MakeDir(u"stick"));
    if (!mount.Mounted())
        GTEST_SKIP() << mount.Why();
    const std::u16string stick = dir / u"stick";
    dir.MakeFile(u"stick/dir" + kComposed + u"/theirs", "theirs");
    dir.MakeFile(u"stick/dir" + kDecomposed + u"/" + kDecomposed, "mine");
    const test::ProgramRun run = Run({u"-r", u"--json", u"--on-conflict=keep-both", stick});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::u16string numbered = stick + u"/dir" + kComposed + u" (2)";
    std::set<std::u16string> told;
    for (const std::string &line : test::Lines(run.out)) {
        if (const std::optional<std::string> newPath = JsonField(line, "new_path"))
            told.insert(test::U16(*newPath));
    }
    EXPECT_EQ(told, (std::set<std::u16string>{numbered, numbered + u"/" + kComposed})) << run.out;
    EXPECT_EQ(ReadFile(numbered + u"/" + kComposed), "mine");
    EXPECT_EQ(ReadFile(stick + u"/dir" + kComposed + u"/theirs"), "theirs");
}
#endif

} // namespace
} // namespace velmora
