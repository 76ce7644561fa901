// The watch's engine on real folders, its clock and the system's watch
// played by the test: what the watch is told and when is scripted, what
// it does to the files is read from the disk. Each Wait of the watch takes
// the script's next step; when the script ends, the watch is stopped.

#include "model/Journal.h"
#include "model/JournalRecovery.h"
#include "model/RenameFileList.h"
#include "model/RunHistory.h"
#include "model/TreeKeeper.h"
#include "platform/FileOperations.h"
#include "platform/JournalFiles.h"
#include "platform/PathRules.h"
#include "support/Program.h"
#include "support/TempDir.h"
#include "support/Unprivileged.h"
#include "support/Utf.h"
#include "support/WholeRun.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace velmora {
namespace {

using namespace std::chrono_literals;
using platform::MessageId;
using platform::WatchEvent;
using test::Exists;
using test::TempDir;

const std::u16string kSeparator(1, platform::kHostSeparator);
const std::u16string kGaDecomposed = u"\u304B\u3099";  // か + ゙
const std::u16string kGa = u"\u304C";                  // が

std::u16string Join(const std::u16string &folder, const std::u16string &name)
{
    return folder + kSeparator + name;
}

WatchEvent Told(WatchEvent::Kind kind, const std::u16string &path, const std::u16string &from = {})
{
    WatchEvent event;
    event.kind = kind;
    event.path = path;
    event.from = from;
    return event;
}

class ManualClock final : public WatchClock {
public:
    Clock::time_point Now() const override { return now_; }
    void Pass(Clock::duration time) { now_ += time; }

private:
    Clock::time_point now_ = Clock::time_point() + 1h;
};

// One step: what the watch asked to wait for, in; what the system tells
// it, out.
using Step = std::function<std::vector<WatchEvent>(std::chrono::milliseconds timeout)>;

class ScriptedWatch final : public platform::FolderWatch {
public:
    ScriptedWatch(std::atomic<bool> &stop, std::vector<Step> script) : stop_(stop), script_(std::move(script)) {}

    void WatchRoot(std::u16string_view root) override { roots.emplace_back(root); }
    void WatchFolder(std::u16string_view folder, const platform::OpenFolder &) noexcept override
    {
        folders.emplace_back(folder);
    }
    std::vector<WatchEvent> Wait(std::chrono::milliseconds timeout) override
    {
        if (next_ == script_.size()) {
            stop_ = true;
            return {};
        }
        return script_[next_++](timeout);
    }
    void Wake() noexcept override {}
    std::size_t Watched() const noexcept override { return roots.size() + folders.size(); }

    // Every step was taken: the watch did not stop before its script ended.
    bool Played() const { return next_ == script_.size(); }

    std::vector<std::u16string> roots;
    std::vector<std::u16string> folders;

private:
    std::atomic<bool> &stop_;
    std::vector<Step> script_;
    std::size_t next_ = 0;
};

// Runs each batch for real, journaled, and keeps what the watch told.
class RecordingHost final : public WatchHost {
public:
    void Watching(const std::vector<std::u16string> &roots) override { watching.push_back(roots); }
    void Noted(std::u16string_view path, const platform::Message &note) override
    {
        notes.emplace_back(std::u16string(path), note.id);
    }
    void Failed(std::u16string_view path, const platform::Message &why) override
    {
        failures.emplace_back(std::u16string(path), why.id);
    }
    void Trouble(const LogLine &line) override { troubles.push_back(line.message.id); }
    WatchRunEnd Run(const TRenameFileList &list, RunJournal &journal) override
    {
        runs.push_back(list.Count());
        test::RunWholly(list, TwinChoice::Skip, &journal);
        return {};
    }

    int NotesOf(MessageId id) const
    {
        int count = 0;
        for (const auto &[path, said] : notes)
            count += said == id ? 1 : 0;
        return count;
    }

    std::vector<std::vector<std::u16string>> watching;
    std::vector<std::pair<std::u16string, MessageId>> notes;
    std::vector<std::pair<std::u16string, MessageId>> failures;
    std::vector<MessageId> troubles;
    std::vector<int> runs;
};

struct Keeping {
    explicit Keeping(const std::u16string &root, std::chrono::seconds settle = 2s)
    {
        settings.roots = {root};
        settings.settle = settle;
    }

    // Keeps the trees until the script ends; true when the watch began.
    bool Keep(std::vector<Step> script)
    {
        ScriptedWatch watch(stop, std::move(script));
        const bool began = TreeKeeper(settings, host, watch, clock, stop).Keep();
        played = watch.Played();
        watchedRoots = watch.roots;
        watchedFolders = watch.folders;
        return began;
    }

    KeeperSettings settings;
    ManualClock clock;
    RecordingHost host;
    std::atomic<bool> stop = false;
    bool played = false;
    std::vector<std::u16string> watchedRoots;
    std::vector<std::u16string> watchedFolders;
};

TEST(TreeKeeper, TheTreesAreRenamedBeforeTheWatchSaysItWatchesButNeverTheRootItself)
{
    TempDir dir;
    const std::u16string root = dir.MakeDir(kGaDecomposed);
    dir.MakeFile(kGaDecomposed + kSeparator + u"part" + kSeparator + kGaDecomposed + u".txt", "x");
    Keeping keeping(root);
    std::vector<std::u16string> seen;
    ASSERT_TRUE(keeping.Keep({[&](std::chrono::milliseconds timeout) {
        // Nothing is settling: the watch sleeps until it is told something.
        EXPECT_EQ(timeout, platform::FolderWatch::kForever);
        seen = test::Names(Join(root, u"part"));
        return std::vector<WatchEvent>{};
    }}));
    EXPECT_TRUE(keeping.played);
    EXPECT_EQ(seen, std::vector<std::u16string>{kGa + u".txt"});
    ASSERT_EQ(keeping.host.watching.size(), 1U);
    EXPECT_EQ(keeping.host.watching[0], std::vector<std::u16string>{root});
    EXPECT_EQ(keeping.host.runs, std::vector<int>{1});
    // The root keeps its name, said once; the root's own folder and the
    // one below were watched as the walk entered them.
    EXPECT_TRUE(Exists(root));
    EXPECT_EQ(keeping.host.NotesOf(MessageId::WatchRootNotNfc), 1);
    EXPECT_EQ(keeping.watchedRoots, std::vector<std::u16string>{root});
    EXPECT_EQ(keeping.watchedFolders, (std::vector<std::u16string>{root, Join(root, u"part")}));
}

TEST(TreeKeeper, AFileIsTakenOnlyOnceItHasBeenQuietForTheSettleTime)
{
    TempDir dir;
    const std::u16string root = dir.MakeDir(u"root");
    const std::u16string file = Join(root, kGaDecomposed);
    const std::u16string renamed = Join(root, kGa);
    Keeping keeping(root, 2s);
    ASSERT_TRUE(keeping.Keep({
        [&](std::chrono::milliseconds) {
            dir.MakeFile(u"root" + kSeparator + kGaDecomposed, "first");
            return std::vector<WatchEvent>{Told(WatchEvent::Kind::Arrived, file)};
        },
        [&](std::chrono::milliseconds timeout) {
            EXPECT_EQ(timeout, 2000ms);
            // Written to again a second later: it settles from then on.
            keeping.clock.Pass(1s);
            return std::vector<WatchEvent>{Told(WatchEvent::Kind::Arrived, file)};
        },
        [&](std::chrono::milliseconds timeout) {
            EXPECT_EQ(timeout, 2000ms);
            keeping.clock.Pass(1999ms);
            return std::vector<WatchEvent>{};
        },
        [&](std::chrono::milliseconds timeout) {
            // Quiet for all but the last moment: not taken yet.
            EXPECT_EQ(timeout, 1ms);
            EXPECT_TRUE(Exists(file));
            EXPECT_FALSE(Exists(renamed));
            keeping.clock.Pass(1ms);
            return std::vector<WatchEvent>{};
        },
        [&](std::chrono::milliseconds timeout) {
            EXPECT_EQ(timeout, platform::FolderWatch::kForever);
            EXPECT_FALSE(Exists(file));
            EXPECT_EQ(test::ReadFile(renamed), "first");
            return std::vector<WatchEvent>{};
        },
    }));
    EXPECT_TRUE(keeping.played);
    EXPECT_EQ(keeping.host.runs, std::vector<int>{1});
}

TEST(TreeKeeper, AFileMovedInWholeIsTakenAtOnce)
{
    TempDir dir;
    const std::u16string root = dir.MakeDir(u"root");
    const std::u16string file = Join(root, kGaDecomposed);
    Keeping keeping(root, 60s);
    ASSERT_TRUE(keeping.Keep({
        [&](std::chrono::milliseconds) {
            dir.MakeFile(u"root" + kSeparator + kGaDecomposed, "whole");
            return std::vector<WatchEvent>{Told(WatchEvent::Kind::Ready, file)};
        },
        [&](std::chrono::milliseconds) {
            EXPECT_EQ(test::ReadFile(Join(root, kGa)), "whole");
            return std::vector<WatchEvent>{};
        },
    }));
    EXPECT_TRUE(keeping.played);
    EXPECT_EQ(keeping.host.runs, std::vector<int>{1});
}

// Another program that gives the name back each time the watch renames it:
// three renames within the window, then the name is left alone, said once;
// once the window has passed, it is the watch's again.
TEST(TreeKeeper, ANameRenamedBackAgainAndAgainIsLeftAloneAndSaidOnce)
{
    TempDir dir;
    const std::u16string root = dir.MakeDir(u"root");
    const std::u16string file = dir.MakeFile(u"root" + kSeparator + kGaDecomposed, "x");
    const std::u16string renamed = Join(root, kGa);
    Keeping keeping(root, 0s);
    const auto renameBack = [&](std::chrono::milliseconds) {
        EXPECT_TRUE(Exists(renamed));
        std::filesystem::rename(test::Fs(renamed), test::Fs(file));
        return std::vector<WatchEvent>{Told(WatchEvent::Kind::Ready, file)};
    };
    const auto leftAlone = [&](std::chrono::milliseconds) {
        EXPECT_TRUE(Exists(file));
        EXPECT_FALSE(Exists(renamed));
        return std::vector<WatchEvent>{Told(WatchEvent::Kind::Ready, file)};
    };
    ASSERT_TRUE(keeping.Keep({
        renameBack,
        renameBack,
        renameBack,
        leftAlone,
        [&](std::chrono::milliseconds timeout) {
            EXPECT_TRUE(Exists(file));
            keeping.clock.Pass(10min + 1s);
            return leftAlone(timeout);
        },
        [&](std::chrono::milliseconds) {
            EXPECT_TRUE(Exists(renamed));
            return std::vector<WatchEvent>{};
        },
    }));
    EXPECT_TRUE(keeping.played);
    // The walk at the start, two renamed back, and the one after the window.
    EXPECT_EQ(keeping.host.runs, (std::vector<int>{1, 1, 1, 1}));
    EXPECT_EQ(keeping.host.NotesOf(MessageId::WatchLoop), 1);
}

// A name told inside a folder is looked for where the folder is when it
// has settled: under the name the watch gave the folder meanwhile, or the
// one another program moved it to.
TEST(TreeKeeper, ANameToldBeforeItsFolderMovedIsFoundWhereTheFolderWent)
{
    TempDir dir;
    const std::u16string root = dir.MakeDir(u"root");
    const std::u16string folder = Join(root, kGaDecomposed);
    const std::u16string inside = Join(folder, kGaDecomposed + u".txt");
    const std::u16string away = Join(root, u"away");
    const std::u16string otherInside = Join(Join(root, u"other"), kGaDecomposed);
    Keeping keeping(root, 2s);
    ASSERT_TRUE(keeping.Keep({
        [&](std::chrono::milliseconds) {
            dir.MakeFile(u"root" + kSeparator + kGaDecomposed + kSeparator + kGaDecomposed + u".txt", "in");
            dir.MakeFile(u"root" + kSeparator + u"other" + kSeparator + kGaDecomposed, "other");
            // The folder came whole, and settles at once; the file in it,
            // and the other, were written to.
            return std::vector<WatchEvent>{Told(WatchEvent::Kind::Ready, folder),
                                           Told(WatchEvent::Kind::Arrived, inside),
                                           Told(WatchEvent::Kind::Arrived, otherInside)};
        },
        [&](std::chrono::milliseconds) {
            // The folder is renamed; what is inside it still settles.
            EXPECT_EQ(test::Names(Join(root, kGa)), std::vector<std::u16string>{kGaDecomposed + u".txt"});
            std::filesystem::rename(test::Fs(Join(root, u"other")), test::Fs(away));
            keeping.clock.Pass(2s);
            return std::vector<WatchEvent>{Told(WatchEvent::Kind::FolderMoved, away, Join(root, u"other"))};
        },
        [&](std::chrono::milliseconds) {
            EXPECT_EQ(test::Names(Join(root, kGa)), std::vector<std::u16string>{kGa + u".txt"});
            EXPECT_EQ(test::Names(away), std::vector<std::u16string>{kGa});
            return std::vector<WatchEvent>{};
        },
    }));
    EXPECT_TRUE(keeping.played);
    EXPECT_TRUE(keeping.host.failures.empty());
}

// A burst keeps each journal as small as a run's: ten thousand entries a
// run, the rest in a run of its own.
TEST(TreeKeeper, ABurstIsRenamedInRunsOfAtMostTenThousand)
{
    TempDir dir;
    const std::u16string root = dir.MakeDir(u"root");
    constexpr int kFiles = TreeKeeper::kRunLimit + 3;
    for (int i = 0; i < kFiles; ++i)
        dir.MakeFile(u"root" + kSeparator + test::SpreadName(i, kGaDecomposed));
    Keeping keeping(root);
    ASSERT_TRUE(keeping.Keep({}));
    EXPECT_EQ(keeping.host.runs, (std::vector<int>{10000, 3}));
    int renamed = 0;
    for (int i = 0; i < kFiles; i += 100) {
        for (const std::u16string &name : test::Names(Join(root, u"part" + test::U16(std::to_string(i / 100)))))
            renamed += name.starts_with(kGa) ? 1 : 0;
    }
    EXPECT_EQ(renamed, kFiles);
}

// An undo of the watch's run puts the name back; the watch, told of it
// again, leaves it as the undo put it (said once) until another object
// takes that name.
TEST(TreeKeeper, ANameAnUndoPutBackIsLeftAsItIs)
{
    TempDir dir;
    const std::u16string root = dir.MakeDir(u"root");
    const std::u16string file = dir.MakeFile(u"root" + kSeparator + kGaDecomposed, "x");
    const std::u16string renamed = Join(root, kGa);
    Keeping keeping(root, 0s);
    ASSERT_TRUE(keeping.Keep({
        [&](std::chrono::milliseconds) {
            EXPECT_TRUE(Exists(renamed));
            const std::optional<std::u16string> journals = platform::JournalFolder(false);
            EXPECT_TRUE(journals);
            UndoChoice choice = NewestUndoableRun(journals.value_or(u""));
            EXPECT_TRUE(choice.run);
            if (choice.run) {
                const std::atomic<bool> stop = false;
                const std::vector<RecoveryOutcome> undone = UndoRun(*choice.run, stop);
                EXPECT_EQ(undone.size(), 1U);
            }
            return std::vector<WatchEvent>{Told(WatchEvent::Kind::Ready, file)};
        },
        [&](std::chrono::milliseconds) {
            EXPECT_TRUE(Exists(file));
            EXPECT_FALSE(Exists(renamed));
            // Told again: still left alone, and not said twice.
            return std::vector<WatchEvent>{Told(WatchEvent::Kind::Ready, file)};
        },
        [&](std::chrono::milliseconds) {
            EXPECT_TRUE(Exists(file));
            // Another file under that name now (made before the first goes,
            // so that it cannot be given the first one's number): it is the
            // watch's to rename.
            const std::u16string another = dir.MakeFile(u"another", "another");
            std::filesystem::remove(test::Fs(file));
            std::filesystem::rename(test::Fs(another), test::Fs(file));
            return std::vector<WatchEvent>{Told(WatchEvent::Kind::Ready, file)};
        },
        [&](std::chrono::milliseconds) {
            EXPECT_EQ(test::ReadFile(renamed), "another");
            return std::vector<WatchEvent>{};
        },
    }));
    EXPECT_TRUE(keeping.played);
    EXPECT_EQ(keeping.host.NotesOf(MessageId::WatchLeftAsUndone), 1);
    EXPECT_EQ(keeping.host.runs, (std::vector<int>{1, 1}));
}

// A name an undo put back stays as it was put back wherever its folder
// goes: the folder renamed by its owner, then by the watch itself, and
// the file told there and walked there. Renamed by its owner, it is the
// watch's again.
TEST(TreeKeeper, ANameAnUndoPutBackStaysLeftAloneWhenAFolderAboveItIsRenamed)
{
    TempDir dir;
    const std::u16string root = dir.MakeDir(u"root");
    const std::u16string part = Join(root, u"part");
    const std::u16string file = dir.MakeFile(u"root" + kSeparator + u"part" + kSeparator + kGaDecomposed, "x");
    const std::u16string moved = Join(root, kGaDecomposed);
    const std::u16string folder = Join(root, kGa);
    const std::u16string there = Join(folder, kGaDecomposed);
    const std::u16string renamedByOwner = Join(folder, kGaDecomposed + u"2");
    Keeping keeping(root, 0s);
    ASSERT_TRUE(keeping.Keep({
        [&](std::chrono::milliseconds) {
            EXPECT_EQ(test::Names(part), std::vector<std::u16string>{kGa});
            const std::optional<std::u16string> journals = platform::JournalFolder(false);
            EXPECT_TRUE(journals);
            UndoChoice choice = NewestUndoableRun(journals.value_or(u""));
            EXPECT_TRUE(choice.run);
            if (choice.run) {
                const std::atomic<bool> stop = false;
                EXPECT_EQ(UndoRun(*choice.run, stop).size(), 1U);
            }
            return std::vector<WatchEvent>{Told(WatchEvent::Kind::Ready, file)};
        },
        [&](std::chrono::milliseconds) {
            EXPECT_TRUE(Exists(file));
            // The folder's owner gives it a decomposed name: the watch
            // renames the folder, and nothing inside it.
            std::filesystem::rename(test::Fs(part), test::Fs(moved));
            return std::vector<WatchEvent>{Told(WatchEvent::Kind::FolderMoved, moved, part)};
        },
        [&](std::chrono::milliseconds) {
            EXPECT_FALSE(Exists(moved));
            EXPECT_EQ(test::Names(folder), std::vector<std::u16string>{kGaDecomposed});
            // The file written to under its folder's new name, and the
            // folder walked again: still left as the undo put it.
            return std::vector<WatchEvent>{Told(WatchEvent::Kind::Ready, there),
                                           Told(WatchEvent::Kind::FolderArrived, folder)};
        },
        [&](std::chrono::milliseconds) {
            EXPECT_EQ(test::Names(folder), std::vector<std::u16string>{kGaDecomposed});
            std::error_code failed;
            std::filesystem::rename(test::Fs(there), test::Fs(renamedByOwner), failed);
            EXPECT_FALSE(failed) << failed.message();
            return std::vector<WatchEvent>{Told(WatchEvent::Kind::Ready, renamedByOwner)};
        },
        [&](std::chrono::milliseconds) {
            EXPECT_EQ(test::Names(folder), std::vector<std::u16string>{kGa + u"2"});
            EXPECT_EQ(test::ReadFile(Join(folder, kGa + u"2")), "x");
            return std::vector<WatchEvent>{};
        },
    }));
    EXPECT_TRUE(keeping.played);
    EXPECT_TRUE(keeping.host.failures.empty());
    EXPECT_EQ(keeping.host.NotesOf(MessageId::WatchLeftAsUndone), 1);
    EXPECT_EQ(keeping.host.runs, (std::vector<int>{1, 1, 1}));
}

// An undo under way holds the run's journal and writes what it did as it
// goes: the journal, read before, can still be unchanged when a name it
// put back arrives. The batch waits until the undo lets go, and then
// leaves that name as the undo put it.
TEST(TreeKeeper, ANameAnUndoPutsBackWhileItStillHoldsTheJournalWaitsForIt)
{
    TempDir dir;
    const std::u16string root = dir.MakeDir(u"root");
    const std::u16string file = dir.MakeFile(u"root" + kSeparator + kGaDecomposed, "x");
    const std::u16string renamed = Join(root, kGa);
    Keeping keeping(root, 0s);
    std::unique_ptr<RunJournal> undoing;
    ASSERT_TRUE(keeping.Keep({
        [&](std::chrono::milliseconds) {
            // A name with nothing to do: the watch reads the journals
            // again, the ended run's among them.
            return std::vector<WatchEvent>{
                Told(WatchEvent::Kind::Ready, dir.MakeFile(u"root" + kSeparator + u"plain", "p"))};
        },
        [&](std::chrono::milliseconds) {
            EXPECT_TRUE(Exists(renamed));
            const std::optional<std::u16string> journals = platform::JournalFolder(false);
            EXPECT_TRUE(journals);
            UndoChoice choice = NewestUndoableRun(journals.value_or(u""));
            EXPECT_TRUE(choice.run);
            if (choice.run && choice.run->entries.size() == 1U) {
                // As an undo does: the journal held, the name moved back,
                // the record of it not written out yet.
                undoing = RunJournal::Continue(choice.run->path);
                EXPECT_TRUE(undoing);
                std::filesystem::rename(test::Fs(renamed), test::Fs(file));
                if (undoing)
                    undoing->Undone(choice.run->entries[0].sequence);
            }
            return std::vector<WatchEvent>{Told(WatchEvent::Kind::Ready, file)};
        },
        [&](std::chrono::milliseconds timeout) {
            // Kept back while the undo holds the journal, looked at again soon.
            EXPECT_GT(timeout, 0ms);
            EXPECT_NE(timeout, platform::FolderWatch::kForever);
            EXPECT_TRUE(Exists(file));
            EXPECT_FALSE(Exists(renamed));
            if (undoing)
                undoing->Resolved();
            undoing.reset();
            keeping.clock.Pass(timeout);
            return std::vector<WatchEvent>{};
        },
        [&](std::chrono::milliseconds timeout) {
            EXPECT_EQ(timeout, platform::FolderWatch::kForever);
            EXPECT_TRUE(Exists(file));
            EXPECT_FALSE(Exists(renamed));
            return std::vector<WatchEvent>{};
        },
    }));
    EXPECT_TRUE(keeping.played);
    EXPECT_EQ(keeping.host.NotesOf(MessageId::WatchLeftAsUndone), 1);
    EXPECT_EQ(keeping.host.runs, std::vector<int>{1});
}

// An undo of a run cut off (killed), under way while the watch is told of
// a name it puts back, its journal written to since the watch read it: the
// watch's batch waits for the undo to end, as it does for an undo of a run
// that ended, and then leaves the name as the undo put it.
TEST(TreeKeeper, ABatchWaitsForAnUndoOfARunCutOff)
{
    TempDir dir;
    const std::u16string root = dir.MakeDir(u"root");
    const std::u16string file = dir.MakeFile(u"root" + kSeparator + kGaDecomposed, "x");
    const std::u16string renamed = Join(root, kGa);
    const std::optional<std::u16string> journals = platform::JournalFolder();
    ASSERT_TRUE(journals);
    std::u16string cutOff;
    {
        // A run killed just after its rename: its plan, no outcome, no end.
        std::unique_ptr<RunJournal> journal = RunJournal::Begin(*journals, 1, "velmora-cli");
        ASSERT_TRUE(journal);
        journal->Intend(0, file, renamed, platform::IdentityOf(file));
        ASSERT_TRUE(journal->CommitPlan(1));
        std::filesystem::rename(test::Fs(file), test::Fs(renamed));
        cutOff = journal->Path();
    }
    ASSERT_TRUE(ReadJournal(cutOff).Unfinished());
    std::unique_ptr<RunJournal> undoing;
    Keeping keeping(root, 0s);
    ASSERT_TRUE(keeping.Keep({
        [&](std::chrono::milliseconds) {
            // The undo takes the journal, has begun to write it (a claim of
            // a name, not yet what it put back), and puts the name back.
            undoing = RunJournal::Continue(cutOff);
            EXPECT_TRUE(undoing);
            if (undoing) {
                EXPECT_TRUE(undoing->Claimed(0, Join(root, u".velmora-0123456789abcdef.tmp"), {}));
            }
            std::filesystem::rename(test::Fs(renamed), test::Fs(file));
            return std::vector<WatchEvent>{Told(WatchEvent::Kind::Ready, file)};
        },
        [&](std::chrono::milliseconds) {
            // The batch waits: the undo is under way.
            EXPECT_TRUE(Exists(file));
            EXPECT_FALSE(Exists(renamed));
            if (undoing) {
                undoing->Undone(0);
                undoing->Resolved();
                undoing.reset();
            }
            keeping.clock.Pass(1s);
            return std::vector<WatchEvent>{};
        },
        [&](std::chrono::milliseconds) {
            // Once it has ended, the name is left as the undo put it.
            EXPECT_TRUE(Exists(file));
            EXPECT_FALSE(Exists(renamed));
            return std::vector<WatchEvent>{};
        },
    }));
    EXPECT_TRUE(keeping.played);
    EXPECT_EQ(keeping.host.NotesOf(MessageId::WatchLeftAsUndone), 1);
    EXPECT_TRUE(keeping.host.runs.empty());
}

#ifndef _WIN32
// A folder its user may not read is named once and kept on the list to
// walk again, walked again at each retry while it is still refused, and
// once readable what it holds is renamed and the list is empty. As a user
// without privileges: root reads every folder.
TEST(TreeKeeper, AFolderRefusedForPermissionIsWalkedAgainUntilItCanBeRead)
{
    const std::u16string failures = test::AsUnprivilegedUser([]() -> std::u16string {
        std::u16string failed;
        const auto check = [&failed](bool holds, const char16_t *what) {
            if (!holds)
                failed += std::u16string(what) + u"; ";
        };
        // A journal folder of this user's own.
        TempDir state;
        const test::ScopedEnvironment journals({{"XDG_STATE_HOME", test::ToUtf8(state.Path()).c_str()}});
        TempDir dir;
        const std::u16string root = dir.MakeDir(u"root");
        const std::u16string locked = dir.MakeDir(u"root" + kSeparator + u"locked");
        dir.MakeFile(u"root" + kSeparator + u"locked" + kSeparator + kGaDecomposed, "x");
        std::filesystem::permissions(test::Fs(locked), std::filesystem::perms::none);
        Keeping keeping(root, 0s);
        keeping.settings.retry = 10s;
        const bool began = keeping.Keep({
            [&](std::chrono::milliseconds timeout) {
                check(timeout == 10000ms, u"the refused folder is not to be walked again");
                check(keeping.host.NotesOf(MessageId::WatchFolderUnwatched) == 1, u"the refusal is not named");
                keeping.clock.Pass(10s);
                return std::vector<WatchEvent>{};
            },
            [&](std::chrono::milliseconds timeout) {
                check(timeout == 10000ms, u"a folder still refused is dropped from the list");
                std::filesystem::permissions(test::Fs(locked), std::filesystem::perms::owner_all);
                keeping.clock.Pass(10s);
                return std::vector<WatchEvent>{};
            },
            [&](std::chrono::milliseconds timeout) {
                check(Exists(Join(locked, kGa)), u"what the folder holds is not renamed once it can be read");
                check(timeout == platform::FolderWatch::kForever, u"the list to walk again is not cleared");
                return std::vector<WatchEvent>{};
            },
        });
        std::filesystem::permissions(test::Fs(locked), std::filesystem::perms::owner_all);
        check(began && keeping.played, u"the watch did not play its script");
        check(keeping.host.NotesOf(MessageId::WatchFolderUnwatched) == 1, u"the refusal is named more than once");
        check(keeping.host.failures.empty(), u"the refusal is told as a failure");
        return failed;
    });
    EXPECT_TRUE(failures.empty()) << test::ToUtf8(failures);
}
#endif

TEST(TreeKeeper, ARootThatCannotBeWatchedEndsTheWatchBeforeItBegins)
{
    TempDir dir;
    Keeping keeping(Join(dir.Path(), u"missing"));
    EXPECT_FALSE(keeping.Keep({}));
    EXPECT_TRUE(keeping.host.watching.empty());
    EXPECT_EQ(keeping.host.troubles.size(), 1U);
}

} // namespace
} // namespace velmora
