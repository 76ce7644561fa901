// What velmora-cli reports is what the disk holds: each path it hands on
// names the entry where the run left it, the counts of a run cut off are
// the same wherever they are told, a run that cannot keep its journal does
// not begin, and the journal's own folder is never renamed from under it.
// Real files in temporary folders, each test with a state folder of its own.

#include "model/Journal.h"
#include "platform/FileSystemEncoding.h"
#include "platform/JournalFiles.h"
#include "support/CliFixture.h"
#include "support/Entries.h"
#include "support/Program.h"
#include "support/TempDir.h"
#include "support/Utf.h"
#ifndef _WIN32
#include "support/ExFatMount.h"
#endif

#include <gtest/gtest.h>

#ifndef _WIN32
#include <signal.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <thread>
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
using test::kSep;
using test::TempDir;
using test::VelmoraCli;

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

class CliReports : public test::CliTest {
protected:
    // The reports are read in English.
    test::ScopedEnvironment language{{"LANGUAGE", nullptr}, {"LC_ALL", "en_US.UTF-8"}};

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

// A dry run tells each entry with the path a run would leave it at, the
// folders above it renamed too: the same new paths as the run itself, and
// nothing on the disk changes. With keep-both, what is inside a folder
// kept beside its twin is told under the folder's numbered name.
TEST_F(CliReports, ADryRunTellsTheNewPathsTheRunWould)
{
    const std::u16string tree = DecomposedTree();
    const auto newPaths = [](const test::ProgramRun &run, const char *status) {
        std::set<std::u16string> told;
        for (const std::string &line : test::Lines(run.out)) {
            if (line.find(std::string("\"status\":\"") + status + "\"") == std::string::npos)
                continue;
            const std::optional<std::string> newPath = JsonField(line, "new_path");
            EXPECT_TRUE(newPath) << line;
            if (newPath)
                told.insert(test::U16(*newPath));
        }
        return told;
    };
    const test::ProgramRun dry = Run({u"-r", u"-n", u"--json", tree});
    ASSERT_EQ(dry.status, 0) << dry.err;
    EXPECT_EQ(newPaths(dry, "would_rename"), ComposedTree()) << dry.out;
    EXPECT_EQ(ReadFile(dir / (u"tree" + kSep + kDecomposed + u"-top" + kSep + kDecomposed + u"-sub" + kSep
                              + kDecomposed + u"-inner")),
              "inner");

    // A twin of the folder holding the inner file: the run keeps both.
    dir.MakeFile(u"tree" + kSep + kDecomposed + u"-top" + kSep + kComposed + u"-sub" + kSep + u"theirs", "theirs");
    const test::ProgramRun keepBoth = Run({u"-r", u"-n", u"--json", u"--on-conflict=keep-both", tree});
    ASSERT_EQ(keepBoth.status, 0) << keepBoth.err;
    const std::u16string composedTop = dir / (u"tree" + kSep + kComposed + u"-top");
    const std::u16string numbered = composedTop + kSep + kComposed + u"-sub (2)";
    const std::set<std::u16string> expected{composedTop, composedTop + kSep + kComposed + u"-file", numbered,
                                            numbered + kSep + kComposed + u"-inner"};
    EXPECT_EQ(newPaths(keepBoth, "would_rename"), expected) << keepBoth.out;
    const test::ProgramRun run = Run({u"-r", u"--json", u"--on-conflict=keep-both", tree});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(newPaths(run, "renamed"), expected) << run.out;
    EXPECT_EQ(ReadFile(numbered + kSep + kComposed + u"-inner"), "inner");
}

#ifndef _WIN32
// The README's pipe: every path --print0 hands on is there for the next tool.
TEST_F(CliReports, PrintedPathsBelowARenamedFolderGoOnToTheNextTool)
{
    const std::u16string tree = DecomposedTree();
    const std::string command = "cd '" + test::ToUtf8(dir.Path()) + "' && find tree -print0 | '"
                                + test::ToUtf8(VelmoraCli()) + "' -0 --files-from=- --print0 | xargs -0 ls -ld";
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

// The journal folder lies inside the tree being renamed, below a folder
// whose name is decomposed: the run renames everything else, never the
// folders that hold the journal (the run could not be listed or undone
// afterwards, and the next start would make the folder again in the
// user's tree); the run is listed and taken back like any other.
TEST_F(CliReports, TheFoldersHoldingTheJournalAreNeverRenamed)
{
    const std::u16string holder = dir / (u"tree" + kSep + kDecomposed + u"-holder");
    const std::u16string stateFolder = dir.MakeDir(u"tree" + kSep + kDecomposed + u"-holder" + kSep + u"state");
    UseState(test::ToUtf8(stateFolder));
    ASSERT_TRUE(platform::JournalFolder()) << "the journal folder is there before the run";
    dir.MakeFile(u"tree" + kSep + kDecomposed + u"-holder" + kSep + kDecomposed + u"-mine", "mine");
    dir.MakeFile(u"tree" + kSep + kDecomposed + u"-beside", "beside");

    const test::ProgramRun run = Run({u"-r", u"--json", dir / u"tree"});
    EXPECT_EQ(run.status, 1) << run.out << run.err;
    EXPECT_EQ(ReadFile(holder + kSep + kComposed + u"-mine"), "mine");
    EXPECT_EQ(ReadFile(dir / (u"tree" + kSep + kComposed + u"-beside")), "beside");
    EXPECT_FALSE(test::Exists(dir / (u"tree" + kSep + kComposed + u"-holder")));
    // The holder is named, and why.
    const std::string holderJson = test::ToUtf8(holder);
    bool told = false;
    for (const std::string &line : test::Lines(run.out)) {
        if (JsonField(line, "path") == holderJson) {
            told = true;
            EXPECT_NE(line.find("\"status\":\"failed\""), std::string::npos) << line;
            EXPECT_NE(line.find("journal folder"), std::string::npos) << line;
        }
    }
    EXPECT_TRUE(told) << run.out;
    ASSERT_EQ(platform::FilesIn(*platform::JournalFolder(false), u".vjournal").size(), 1U);

    const test::ProgramRun runs = Run({u"--list-runs", u"--json"});
    EXPECT_EQ(test::Lines(runs.out).size(), 1U) << runs.out << runs.err;
    const test::ProgramRun undo = Run({u"--undo"});
    EXPECT_EQ(undo.status, 0) << undo.out << undo.err;
    EXPECT_EQ(ReadFile(holder + kSep + kDecomposed + u"-mine"), "mine");
    EXPECT_EQ(ReadFile(dir / (u"tree" + kSep + kDecomposed + u"-beside")), "beside");
}

// A state folder not made yet, whose place is inside the tree being
// renamed: it is not made there, and the run, which would have no journal,
// does not begin.
TEST_F(CliReports, NoStateFolderIsMadeInsideTheTreeBeingRenamed)
{
    const std::u16string file = dir.MakeFile(u"tree" + kSep + kDecomposed + u"-holder" + kSep + kDecomposed, "x");
    const std::u16string stateFolder = dir / (u"tree" + kSep + kDecomposed + u"-holder" + kSep + u"state");
    UseState(test::ToUtf8(stateFolder));

    const test::ProgramRun run = Run({u"-r", dir / u"tree"});
    EXPECT_EQ(run.status, 1) << run.out << run.err;
    // Why: the tree it would be made in is named, not only as the start of
    // the state folder's path.
    const std::string tree = test::ToUtf8(dir / u"tree");
    bool treeNamed = false;
    for (std::size_t at = run.err.find(tree); at != std::string::npos; at = run.err.find(tree, at + 1))
        treeNamed = treeNamed || run.err.compare(at + tree.size(), kSep.size(), test::ToUtf8(kSep)) != 0;
    EXPECT_TRUE(treeNamed) << run.err;
    EXPECT_FALSE(test::Exists(stateFolder)) << run.err;
    EXPECT_EQ(ReadFile(file), "x");
    EXPECT_TRUE(test::Exists(dir / (u"tree" + kSep + kDecomposed + u"-holder")));
    // Nor by what only reads the journals.
    EXPECT_EQ(Run({u"--list-runs"}).status, 0);
    EXPECT_FALSE(test::Exists(stateFolder));
}

#ifndef _WIN32
// A small tmpfs as the state folder, full to its last block: what the
// journal's disk is when the journal cannot be begun. Made room on, it takes
// a watch's runs of 10,000 entries.
class FullStateFolder {
public:
    explicit FullStateFolder(const std::string &at) : at_(at)
    {
        if (::geteuid() != 0) {
            why_ = "mounting a tmpfs for the journals needs root";
            return;
        }
        if (::mount("velmora-test", at.c_str(), "tmpfs", 0, "size=4m,mode=0700") != 0) {
            why_ = std::string("cannot mount a tmpfs here: ") + std::strerror(errno);
            return;
        }
        mounted_ = true;
        std::ofstream filler(at + "/filler", std::ios::binary);
        const std::string block(4096, 'f');
        for (int i = 0; i < 2048 && filler.write(block.data(), static_cast<std::streamsize>(block.size())); ++i)
            filler.flush();
    }
    ~FullStateFolder()
    {
        if (mounted_)
            ::umount2(at_.c_str(), MNT_DETACH);
    }
    FullStateFolder(const FullStateFolder &) = delete;
    FullStateFolder &operator=(const FullStateFolder &) = delete;

    bool Mounted() const { return mounted_; }
    const std::string &Why() const { return why_; }
    void MakeRoom() const { std::filesystem::remove(at_ + "/filler"); }

private:
    std::string at_;
    std::string why_;
    bool mounted_ = false;
};

// The journal's disk is full before the run: the run does not begin, and
// says why in the system's words.
TEST_F(CliReports, ARunWhoseJournalCannotBeBegunDoesNotStart)
{
    const std::string small = test::ToUtf8(state.MakeDir(u"small"));
    FullStateFolder full(small);
    if (!full.Mounted())
        GTEST_SKIP() << full.Why();
    UseState(small);
    const std::u16string first = dir.MakeFile(kDecomposed + u"1", "1");
    const std::u16string second = dir.MakeFile(kDecomposed + u"2", "2");

    const test::ProgramRun run = Run({first, second});
    EXPECT_EQ(run.status, 1) << run.out << run.err;
    EXPECT_NE(run.err.find("cannot be written in " + small + "/velmora"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(std::strerror(ENOSPC)), std::string::npos) << run.err;
    EXPECT_EQ(run.out.find("Done"), std::string::npos) << run.out;
    EXPECT_EQ(ReadFile(first), "1");
    EXPECT_EQ(ReadFile(second), "2");

    full.MakeRoom();
    const test::ProgramRun again = Run({first, second});
    EXPECT_EQ(again.status, 0) << again.out << again.err;
    EXPECT_EQ(ReadFile(dir / (kComposed + u"2")), "2");
}

// velmora-cli --watch, its standard output and error read as they come.
class WatchProcess {
public:
    explicit WatchProcess(const std::vector<std::string> &arguments)
    {
        int ends[2];
        if (::pipe(ends) != 0)
            return;
        child_ = ::fork();
        if (child_ == 0) {
            std::vector<char *> argv{const_cast<char *>(VELMORA_CLI)};
            for (const std::string &argument : arguments)
                argv.push_back(const_cast<char *>(argument.c_str()));
            argv.push_back(nullptr);
            ::dup2(ends[1], 1);
            ::dup2(ends[1], 2);
            ::close(ends[0]);
            ::execv(VELMORA_CLI, argv.data());
            ::_exit(127);
        }
        ::close(ends[1]);
        out_ = ends[0];
    }
    ~WatchProcess()
    {
        if (child_ > 0) {
            ::kill(child_, SIGKILL);
            ::waitpid(child_, nullptr, 0);
        }
        if (out_ >= 0)
            ::close(out_);
    }
    WatchProcess(const WatchProcess &) = delete;
    WatchProcess &operator=(const WatchProcess &) = delete;

    // Reads what it says until `said` holds of it; false when it ended first.
    bool ReadUntil(const std::function<bool(const std::string &)> &said)
    {
        char buffer[4096];
        while (!said(said_)) {
            const ssize_t got = ::read(out_, buffer, sizeof buffer);
            if (got <= 0)
                return false;
            said_.append(buffer, static_cast<std::size_t>(got));
        }
        return true;
    }
    const std::string &Said() const { return said_; }
    // Ends it politely and reads the rest of what it said.
    void Stop()
    {
        ::kill(child_, SIGTERM);
        ReadUntil([](const std::string &) { return false; });
        ::waitpid(child_, nullptr, 0);
        child_ = -1;
    }

private:
    pid_t child_ = -1;
    int out_ = -1;
    std::string said_;
};

std::size_t Occurrences(const std::string &text, const std::string &part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// A watch whose journal's disk is full renames nothing: the batch waits and
// the watch says so once, however many runs the batch makes (more than one
// run's worth of names here), and it goes on once there is room.
TEST_F(CliReports, AWatchWithoutItsJournalWaitsAndSaysSoOnce)
{
    const std::string small = test::ToUtf8(state.MakeDir(u"small"));
    FullStateFolder full(small);
    if (!full.Mounted())
        GTEST_SKIP() << full.Why();
    UseState(small);
    constexpr int kNames = 10001;  // two runs of the watch
    const std::string tree = test::ToUtf8(dir.MakeDir(u"tree"));
    const std::string d = test::ToUtf8(kDecomposed);
    for (int i = 0; i < kNames; ++i) {
        const std::string folder = tree + "/part" + std::to_string(i / 100);
        std::filesystem::create_directories(folder);
        std::ofstream(folder + "/" + d + std::to_string(i)) << i;
    }
    const std::string waits = "the names found wait";
    WatchProcess watch({"--watch", "--settle=0.2", tree});
    ASSERT_TRUE(watch.ReadUntil([&](const std::string &said) { return said.find(waits) != std::string::npos; }))
        << watch.Said();
    EXPECT_NE(watch.Said().find(std::strerror(ENOSPC)), std::string::npos) << watch.Said();
    const auto renamedNow = [&] {
        int renamed = 0;
        for (const auto &item : std::filesystem::recursive_directory_iterator(tree))
            renamed += item.is_regular_file() && item.path().filename().string().rfind(d, 0) != 0 ? 1 : 0;
        return renamed;
    };
    EXPECT_EQ(renamedNow(), 0) << "renamed without a journal";

    full.MakeRoom();
    // Every rename told, one line each.
    std::size_t read = 0;
    int told = 0;
    ASSERT_TRUE(watch.ReadUntil([&](const std::string &said) {
        for (std::size_t at = said.find(" \u2192 ", read); at != std::string::npos; at = said.find(" \u2192 ", read)) {
            ++told;
            read = at + 1;
        }
        return told >= kNames;
    })) << watch.Said().substr(0, 2000);
    watch.Stop();
    EXPECT_EQ(Occurrences(watch.Said(), waits), 1U) << watch.Said().substr(0, 2000);
    EXPECT_EQ(renamedNow(), kNames);
    // Every rename is in a journal of the watch's.
    const test::ProgramRun runs = Run({u"--list-runs", u"--json"});
    int journaled = 0;
    for (const std::string &line : test::Lines(runs.out)) {
        EXPECT_NE(line.find("\"by\":\"velmora-watch\""), std::string::npos) << line;
        const std::size_t at = line.find("\"renamed\":");
        ASSERT_NE(at, std::string::npos) << line;
        journaled += std::stoi(line.substr(at + 10));
    }
    EXPECT_EQ(journaled, kNames) << runs.out;
}
#endif

} // namespace
} // namespace velmora
