// What the window and the background instance share of the watch: the
// folders chosen, kept between starts; each folder's state as the user is
// shown it; the watch's lines as velmora-cli writes them; and the watch's
// runs among the user's journals.

#include "MapStore.h"
#include "app/common/WatchFolderStates.h"
#include "app/common/WatchReport.h"
#include "app/common/WatchRunRows.h"
#include "app/common/WatchedFolders.h"
#include "model/Journal.h"
#include "platform/FileOperations.h"
#include "platform/FileSystemEncoding.h"
#include "platform/JournalFiles.h"
#include "support/Messages.h"
#include "support/Program.h"
#include "support/TempDir.h"
#include "support/Utf.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace velmora {
namespace {

using test::TempDir;

// An empty store must read as default settings. Both round trips then use the same store, so the
// second write meets what the first left behind.
TEST(WatchedFolders, WhatIsWrittenIsReadBackAndAFolderIsNeverListedTwice)
{
    test::MapStore store;
    EXPECT_EQ(ReadWatchSettings(store), WatchSettings{});
    WatchSettings settings;
    // Any character a name may hold, a line break and a lone half of a pair
    // among them.
    EXPECT_TRUE(AddWatchedFolders(settings, {u"/home/a/Sync", u"/srv/share\nnext", u"/x/\xDC80y", u"/home/a/Sync"}));
    // The result says whether the list grew. The first call keeps three of its four folders
    // because the last repeats the first. This call brings one folder already listed and one empty
    // name, so it adds nothing and returns false.
    EXPECT_FALSE(AddWatchedFolders(settings, {u"/srv/share\nnext", u""}));
    ASSERT_EQ(settings.folders.size(), 3U);
    settings.paused = true;
    WriteWatchSettings(store, settings);
    EXPECT_EQ(ReadWatchSettings(store), settings);

    // A folder removed: the shorter list is what is read, not the old tail.
    settings.folders.erase(settings.folders.begin());
    // The store already holds the flag as set, so this write must replace or clear it. A writer
    // that stored the flag only when true would read back as paused.
    settings.paused = false;
    WriteWatchSettings(store, settings);
    EXPECT_EQ(ReadWatchSettings(store), settings);
}

TEST(WatchedFolders, WhatWasNotWrittenByUsIsNoFolder)
{
    // Folder0 holds a folder in each round, so the empty list comes from the count alone:
    // negative, not a number, too large or empty. None of them may be taken as a count to read up
    // to.
    for (const std::u16string_view count : {u"-1", u"x", u"99999", u""}) {
        test::MapStore store;
        store.values[u"Watch/Count"] = count;
        store.values[u"Watch/Folder0"] = u"/a";
        store.values[u"Watch/Paused"] = u"yes";
        const WatchSettings read = ReadWatchSettings(store);
        EXPECT_TRUE(read.folders.empty()) << test::ToUtf8(count);
        EXPECT_FALSE(read.paused);
    }
    // A count larger than the folders written reads the ones there are.
    test::MapStore store;
    // With a count of 3, Folder0 and Folder2 are absent and only Folder1 is there. A gap, even at
    // the front, is skipped and does not end the reading.
    store.values[u"Watch/Count"] = u"3";
    store.values[u"Watch/Folder1"] = u"/b";
    EXPECT_EQ(ReadWatchSettings(store).folders, std::vector<std::u16string>{u"/b"});
}

TEST(WatchedFolders, AFolderIsWatchedOnlyWhenThereReadableAndTheWatchRuns)
{
    TempDir dir;
    const std::u16string folder = dir.MakeDir(u"watched");
    const std::u16string file = dir.MakeFile(u"file");
    // The folder is a good one in all three calls, so the two flags alone decide: true and false
    // give Watching, true and true Paused, false and false Stopped.
    EXPECT_EQ(StateOfWatchedFolder(folder, true, false).state, WatchState::Watching);
    EXPECT_EQ(StateOfWatchedFolder(folder, true, true).state, WatchState::Paused);
    EXPECT_EQ(StateOfWatchedFolder(folder, false, false).state, WatchState::Stopped);
    // The flags are those that gave Watching above, so the failure comes from the path: one names
    // nothing, the other names a file instead of a folder.
    for (const std::u16string &refused : {dir / u"missing", file}) {
        const WatchedFolderState state = StateOfWatchedFolder(refused, true, false);
        EXPECT_EQ(state.state, WatchState::Failed);
        ASSERT_TRUE(state.reason.has_value());
        EXPECT_FALSE(state.reason->Empty());
    }
    // The folders that can be watched are returned, and the others go into this list, each paired
    // with the message that says why.
    std::vector<std::pair<std::u16string, platform::Message>> refused;
    EXPECT_EQ(WatchableFolders({folder, dir / u"missing"}, refused), std::vector<std::u16string>{folder});
    ASSERT_EQ(refused.size(), 1U);
    EXPECT_EQ(refused.front().first, dir / u"missing");
}

// The instance's answer to the dialog comes back as it went: every unit
// of a folder's name (a lone half of a pair for a byte that is not UTF-8,
// the answer's own marks), and a reason with messages inside messages.
// What is not an answer of ours is none.
TEST(WatchFolderStates, TheInstancesAnswerIsReadBackUnitForUnit)
{
    using platform::MessageId;
    const platform::Message reason = platform::Said(
        MessageId::WatchFolderUnwatched, {platform::FollowedBy(platform::Verbatim(std::u16string(u"12;a\0b", 5)), platform::Count(3))});
    const FolderStates states{{u"/srv/caf\xDCE9", {WatchState::Watching, std::nullopt}},
                              {u"/x/3;W\n5;", {WatchState::Failed, reason}},
                              {u"/p", {WatchState::Paused, std::nullopt}},
                              {u"/s", {WatchState::Stopped, std::nullopt}},
                              {u"", {WatchState::Failed, platform::Message{}}}};
    const std::u16string answer = StatesAnswer(states);
    EXPECT_EQ(ReadStatesAnswer(answer), std::optional(states));
    EXPECT_EQ(ReadStatesAnswer(StatesAnswer({})), std::optional(FolderStates{}));
    // Cut anywhere, or with something after it, it is no answer; nor with a
    // wrong tag, count, state, length or id.
    for (std::size_t cut = 0; cut < answer.size(); ++cut)
        EXPECT_FALSE(ReadStatesAnswer(std::u16string_view(answer).substr(0, cut))) << cut;
    EXPECT_FALSE(ReadStatesAnswer(answer + u"2;/aW"));
    for (const std::u16string_view broken :
         {u"", u"watching", u"VS2", u"VS11;2;/aX", u"VS11;99;/aW", u"VS1-1;", u"VS12;2;/aW", u"VS11;2;/aF0;0;1;",
          u"VS11;2;/aF70000;0;0;", u"VS11;12345678901;", u"VS11001;"}) {
        EXPECT_FALSE(ReadStatesAnswer(broken)) << test::ToUtf8(std::u16string(broken));
    }
    // A reason nested deeper than any of ours is refused, not followed.
    std::u16string deep = u"VS11;2;/aF";
    for (int i = 0; i < 100; ++i)
        deep += u"1;0;1;";
    EXPECT_FALSE(ReadStatesAnswer(deep));
}

// What each folder is shown as: the running instance's word for it; with
// no instance, or for a folder it has not taken up, stopped or paused as
// the settings say, or failed with why when it cannot be watched now.
TEST(WatchFolderStates, AFolderIsShownAsTheInstanceSaysOrAsItStandsWithoutOne)
{
    TempDir dir;
    const std::u16string there = dir.MakeDir(u"there");
    const std::u16string missing = dir / u"missing";
    const WatchSettings settings{{there, missing}, false};
    const WatchedFolderState stopped{WatchState::Stopped, std::nullopt};
    const FolderStates alone = ShownFolderStates(settings, std::nullopt);
    ASSERT_EQ(alone.size(), 2U);
    EXPECT_EQ(alone[0], (FolderStates::value_type{there, stopped}));
    EXPECT_EQ(alone[1].second.state, WatchState::Failed);
    EXPECT_EQ(ShownFolderStates(WatchSettings{{there}, true}, std::nullopt).front().second.state, WatchState::Paused);

    // The instance's word holds, also for a folder it could not watch.
    const WatchedFolderState gone{WatchState::Failed, platform::Said(platform::MessageId::WatchRootWaiting)};
    const FolderStates answered{{missing, gone}, {dir / u"other", {WatchState::Watching, std::nullopt}}};
    EXPECT_EQ(ShownFolderStates(settings, answered), (FolderStates{{there, stopped}, {missing, gone}}));
    EXPECT_EQ(ShownFolderStates(settings, FolderStates{}), alone);
}

TEST(WatchFolderStates, EachStateHasTheCataloguesText)
{
    const test::SpellingCatalogue texts;
    EXPECT_EQ(WatchStateText({WatchState::Watching, std::nullopt}, texts), u"WatchStateWatching");
    EXPECT_EQ(WatchStateText({WatchState::Paused, std::nullopt}, texts), u"WatchStatePaused");
    EXPECT_EQ(WatchStateText({WatchState::Stopped, std::nullopt}, texts), u"WatchStateStopped");
    EXPECT_EQ(WatchStateText({WatchState::Failed, platform::Said(platform::MessageId::WatchRootGone)}, texts),
              u"WatchStateFailed(WatchRootGone)");
    // A menu's line: the folder as a log shows it, a byte not UTF-8 written out.
    EXPECT_EQ(FolderWithStateText(u"/srv/caf\xDCE9", {WatchState::Paused, std::nullopt}, texts),
              u"WatchFolderWithState(/srv/caf\\xE9, WatchStatePaused)");
}

TEST(WatchReport, TheWatchsLinesAreReadBackUnitForUnit)
{
    const std::optional<WatchReportLine> renamed = ReadWatchReportLine(
        R"({"path":"/w/\u304b\u3099 \"q\"\\\n","status":"renamed","new_path":"/w/\u304c","x":12})");
    ASSERT_TRUE(renamed);
    EXPECT_EQ(renamed->kind, WatchReportLine::Kind::Renamed);
    EXPECT_EQ(renamed->path, u"/w/\u304b\u3099 \"q\"\\\n");
    EXPECT_EQ(renamed->newPath, u"/w/\u304c");

    // UTF-8 as it is written, a unit that stands for a byte that is not
    // UTF-8, and the user's own words preferred.
    const std::optional<WatchReportLine> failed = ReadWatchReportLine(
        "{\"path\":\"/w/\xE3\x81\x8B\\udc80\",\"status\":\"failed\",\"message\":\"Access denied\","
        "\"message_id\":1012,\"message_localized\":\"\xE3\x82\xA2\"}");
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->kind, WatchReportLine::Kind::Failed);
    EXPECT_EQ(failed->path, u"/w/\u304b\xDC80");
    EXPECT_EQ(failed->message, u"\u30a2");
    EXPECT_EQ(failed->messageId, 1012U);
}

TEST(WatchReport, WhatIsNoLineOfTheWatchIsNothing)
{
    for (const char *line : {"", "ERROR:x", "{", "{}", R"({"path":"/a"})", R"({"path":"/a","status":"renamed")",
                             R"({"path":"/a","status":"renamed"} x)", R"({"path":"/a\q","status":"renamed"})",
                             R"({"path":"/a\u12","status":"renamed"})", "{\"path\":\"/a\x01\",\"status\":\"renamed\"}",
                             R"({"path":["/a"],"status":"renamed"})"}) {
        EXPECT_FALSE(ReadWatchReportLine(line)) << line;
    }
    // A well-formed line with a status the reader does not single out is still a line. It comes
    // back as Other, which keeps it apart from the broken ones above.
    const std::optional<WatchReportLine> other = ReadWatchReportLine(R"({"path":"/a","status":"would_rename"})");
    ASSERT_TRUE(other);
    EXPECT_EQ(other->kind, WatchReportLine::Kind::Other);
}

// The dialogs' list of the watch's runs: its runs alone, newest first, at
// most as many as asked; the names each changed shown as a log shows paths;
// a run undone listed with its names said undone and not offered again; a
// run cut off counted and listed from what the disk holds, its lost
// records notwithstanding.
TEST(WatchedFolders, TheWatchsRunsAreTheRecentChangesNewestFirstAsTheDiskHoldsThem)
{
    TempDir state;
    const std::string stateText = test::ToUtf8(state.Path());
#ifdef _WIN32
    const test::ScopedEnvironment ownJournals{{"LOCALAPPDATA", stateText.c_str()}};
    // A name shown as it is on Windows (no name there holds a control).
    const std::u16string odd = u"odd";
#else
    const test::ScopedEnvironment ownJournals{{"XDG_STATE_HOME", stateText.c_str()}};
    const std::u16string odd = u"odd\nline";
#endif
    const std::optional<std::u16string> folder = platform::JournalFolder();
    ASSERT_TRUE(folder);
    TempDir files;
    const test::SpellingCatalogue texts;
    enum class End { Ended, Undone, CutOff };
    const auto runOf = [&](std::string_view by, const std::u16string &name, End end) {
        const std::u16string from = files.MakeFile(name + u"\u304b\u3099", "x");
        const std::u16string to = files / (name + u"\u304c");
        std::unique_ptr<RunJournal> journal = RunJournal::Begin(*folder, 1, by);
        ASSERT_TRUE(journal);
        journal->Intend(0, from, to, platform::IdentityOf(from));
        ASSERT_TRUE(journal->CommitPlan(1));
        std::filesystem::rename(test::Fs(from), test::Fs(to));
        if (end == End::CutOff)
            return;  // killed before its record of the rename was written
        journal->Done(0);
        ASSERT_TRUE(journal->WriteOut());
        journal->End(false);
        if (end == End::Undone) {
            std::filesystem::rename(test::Fs(to), test::Fs(from));
            journal->Undone(0);
            journal->Resolved();
        }
    };
    runOf(kWatchWriter, u"first", End::Ended);
    runOf("velmora-cli", u"by-hand", End::Ended);
    runOf(kWatchWriter, u"undone", End::Undone);
    runOf(kWatchWriter, odd, End::CutOff);
    runOf(kWatchWriter, u"second", End::Ended);
    const auto change = [&](const std::u16string &name) {
        return platform::ForDisplay(files / (name + u"\u304b\u3099")) + u" \u2192 "
               + platform::ForDisplay(files / (name + u"\u304c"));
    };
    const std::vector<WatchRunRow> rows = RecentWatchRunRows(10, texts);
    ASSERT_EQ(rows.size(), 4U);
    EXPECT_EQ(rows[0].changes, std::vector<std::u16string>{change(u"second")});
    EXPECT_EQ(rows[0].summary, u"WatchBatchDone(1)");
    EXPECT_TRUE(rows[0].undoable);
    EXPECT_EQ(rows[1].changes, std::vector<std::u16string>{change(odd)});
    EXPECT_EQ(rows[1].summary, u"WatchBatchDone(1)");
    EXPECT_TRUE(rows[1].undoable);
    EXPECT_EQ(rows[2].changes, std::vector<std::u16string>{u"WatchRecentUndone(" + change(u"undone") + u")"});
    EXPECT_FALSE(rows[2].undoable);
    EXPECT_EQ(rows[3].changes, std::vector<std::u16string>{change(u"first")});
    for (const WatchRunRow &row : rows) {
        EXPECT_FALSE(row.when.empty());
        EXPECT_TRUE(ReadJournal(row.journal).by == kWatchWriter) << test::ToUtf8(row.journal);
    }
    EXPECT_EQ(RecentWatchRunRows(1, texts).size(), 1U);
}

} // namespace
} // namespace velmora
