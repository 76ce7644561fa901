// The background companion's rules, as both hosts run them, on a host of
// the test's own: its clock is moved by hand and its timers go off when
// the clock passes them, so each rule is checked by what it decides, never
// by waiting. The folders are real (the companion looks at each before it
// watches it).

#include "MapStore.h"
#include "app/common/WatchCompanion.h"
#include "support/Messages.h"
#include "support/TempDir.h"
#include "support/Utf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>

namespace velmora {
namespace {

using namespace std::chrono_literals;
using test::TempDir;

class FakeHost final : public CompanionHost {
public:
    std::chrono::steady_clock::time_point Now() const override { return now; }
    WatchSettings ReadSettings() const override { return ReadWatchSettings(store); }
    void WriteSettings(const WatchSettings &settings) override { WriteWatchSettings(store, settings); }
    void StartEngine(const std::vector<std::u16string> &folders) override { starts.push_back(folders); }
    void StopEngine() override { ++stops; }
    void StartTimer(CompanionTimer timer, std::chrono::milliseconds after) override { due[timer] = now + after; }
    void StopTimer(CompanionTimer timer) override { due.erase(timer); }
    bool Notify(const std::u16string &text) override
    {
        notified.push_back(text);
        return canNotify;
    }
    void Log(const std::u16string &line) override { logged.push_back(line); }
    void StateChanged() override { ++changes; }

    // The clock moved on: each timer it passes goes off, soonest first.
    void Pass(std::chrono::milliseconds span, WatchCompanion &companion)
    {
        const auto until = now + span;
        for (;;) {
            std::optional<std::pair<CompanionTimer, std::chrono::steady_clock::time_point>> next;
            for (const auto &[timer, when] : due) {
                if (when <= until && (!next || when < next->second))
                    next.emplace(timer, when);
            }
            if (!next)
                break;
            now = next->second;
            due.erase(next->first);
            companion.TimerFired(next->first);
        }
        now = until;
    }

    bool Due(CompanionTimer timer) const { return due.contains(timer); }

    std::chrono::steady_clock::time_point now{std::chrono::hours(100)};
    test::MapStore store;
    std::vector<std::vector<std::u16string>> starts;
    int stops = 0;
    std::map<CompanionTimer, std::chrono::steady_clock::time_point> due;
    std::vector<std::u16string> notified;
    bool canNotify = true;
    std::vector<std::u16string> logged;
    int changes = 0;
};

class WatchCompanionTest : public ::testing::Test {
protected:
    void Watch(std::vector<std::u16string> folders, bool paused = false)
    {
        WatchSettings settings;
        settings.folders = std::move(folders);
        settings.paused = paused;
        host.WriteSettings(settings);
    }

    int Logged(std::u16string_view line) const
    {
        return static_cast<int>(std::count(host.logged.begin(), host.logged.end(), line));
    }

    static std::string Renamed(const std::u16string &folder, const char *name)
    {
        std::string path;
        for (const char c : test::ToUtf8(folder) + "/" + name)
            path += c == '\\' ? std::string("\\\\") : std::string(1, c);
        return R"({"path":")" + path + R"(x","new_path":")" + path + R"(y","status":"renamed"})";
    }

    TempDir dir;
    const std::u16string folder = dir.MakeDir(u"Share");
    FakeHost host;
    const test::SpellingCatalogue texts;
    WatchCompanion companion{host, texts, u"/opt/velmora/velmora-cli"};
};

TEST_F(WatchCompanionTest, WatchesTheFoldersTheSettingsNameUnlessPausedOrThereAreNone)
{
    Watch({folder, dir / u"missing"});
    companion.Start();
    ASSERT_EQ(host.starts.size(), 1U);
    // The folder that is not there is told, and left out.
    EXPECT_EQ(host.starts.front(), std::vector<std::u16string>{folder});
    ASSERT_FALSE(host.logged.empty());
    EXPECT_NE(host.logged.front().find(dir / u"missing"), std::u16string::npos);
    EXPECT_TRUE(companion.Watching());
    ASSERT_EQ(companion.States().size(), 2U);
    EXPECT_EQ(companion.States()[0].second.state, WatchState::Watching);
    EXPECT_EQ(companion.States()[1].second.state, WatchState::Failed);
    // The dialog's question is answered with the same.
    EXPECT_EQ(ReadStatesAnswer(companion.StateAnswer()), std::optional(companion.States()));

    FakeHost pausedHost;
    WriteWatchSettings(pausedHost.store, WatchSettings{{folder}, true});
    WatchCompanion paused(pausedHost, texts, u"velmora-cli");
    paused.Start();
    EXPECT_TRUE(pausedHost.starts.empty());
    EXPECT_EQ(paused.States(), (FolderStates{{folder, {WatchState::Paused, std::nullopt}}}));

    FakeHost emptyHost;
    WatchCompanion none(emptyHost, texts, u"velmora-cli");
    none.Start();
    EXPECT_TRUE(emptyHost.starts.empty());
    EXPECT_TRUE(none.States().empty());
    EXPECT_EQ(ReadStatesAnswer(none.StateAnswer()), std::optional(FolderStates{}));

    // Only missing folders: nothing is started, and each is told.
    FakeHost missingHost;
    WriteWatchSettings(missingHost.store, WatchSettings{{dir / u"gone"}, false});
    WatchCompanion missing(missingHost, texts, u"velmora-cli");
    missing.Start();
    EXPECT_TRUE(missingHost.starts.empty());
    EXPECT_EQ(missingHost.logged.size(), 1U);
    EXPECT_FALSE(missing.Watching());
}

// An engine that ends by itself is started again five seconds later; one
// that ends within ten seconds of its start three times in a row is left
// ended, and said so once. A long watch in between counts afresh.
TEST_F(WatchCompanionTest, AnEngineThatEndsIsStartedAgainUntilItEndsQuicklyThreeTimes)
{
    Watch({folder});
    companion.Start();
    host.Pass(30s, companion);  // a long watch: its end is no quick one
    companion.EngineEnded(1);
    EXPECT_EQ(Logged(u"WatchEngineEnded(1)"), 1);
    EXPECT_FALSE(companion.Watching());
    EXPECT_TRUE(host.Due(CompanionTimer::Restart));
    host.Pass(4999ms, companion);
    EXPECT_EQ(host.starts.size(), 1U);
    host.Pass(1ms, companion);
    EXPECT_EQ(host.starts.size(), 2U);

    for (int quick = 1; quick <= 2; ++quick) {
        host.Pass(9s, companion);
        companion.EngineEnded(2);
        ASSERT_TRUE(host.Due(CompanionTimer::Restart)) << quick;
        host.Pass(5s, companion);
        EXPECT_EQ(host.starts.size(), 2U + static_cast<std::size_t>(quick));
    }
    // A long watch between: the count of quick ends begins again.
    host.Pass(10s, companion);
    companion.EngineEnded(2);
    host.Pass(5s, companion);
    ASSERT_EQ(host.starts.size(), 5U);
    for (int quick = 1; quick <= 3; ++quick) {
        host.Pass(1s, companion);
        companion.EngineEnded(3);
        host.Pass(5s, companion);
    }
    EXPECT_EQ(host.starts.size(), 7U);
    EXPECT_EQ(Logged(u"WatchEngineGaveUp"), 1);
    EXPECT_FALSE(host.Due(CompanionTimer::Restart));
    EXPECT_FALSE(companion.Watching());
    // It runs and watches nothing: the folder is not said to be watched.
    EXPECT_EQ(companion.States(), (FolderStates{{folder, {WatchState::Stopped, std::nullopt}}}));
    host.Pass(1h, companion);
    EXPECT_EQ(host.starts.size(), 7U);
    // New settings are a new chance.
    const std::u16string more = dir.MakeDir(u"More");
    Watch({folder, more});
    companion.Reload();
    ASSERT_EQ(host.starts.size(), 8U);
    EXPECT_EQ(host.starts.back(), (std::vector<std::u16string>{folder, more}));
}

// What the watch tells becomes one notification a batch, once it has been
// quiet for a second: never one a name. A desktop that shows none is said
// to once, however many batches follow.
TEST_F(WatchCompanionTest, ABatchIsOneNotificationAfterASecondOfQuiet)
{
    Watch({folder});
    companion.Start();
    companion.EngineLine(Renamed(folder, "a"));
    host.Pass(900ms, companion);
    companion.EngineLine(Renamed(folder, "b") + "\r");
    companion.EngineLine(R"({"path":"/x","status":"failed","message":"denied"})");
    companion.EngineLine("not a line of the watch");
    host.Pass(999ms, companion);
    EXPECT_TRUE(host.notified.empty());
    host.Pass(1ms, companion);
    EXPECT_EQ(host.notified, std::vector<std::u16string>{u"WatchBatchTrouble(2, 1)"});
    // Each rename and failure is in the log, and the batch's word too.
    EXPECT_EQ(std::count_if(host.logged.begin(), host.logged.end(),
                            [](const std::u16string &line) { return line.find(u" \u2192 ") != std::u16string::npos; }),
              2);
    EXPECT_EQ(Logged(u"WatchBatchTrouble(2, 1)"), 1);
    host.Pass(1min, companion);
    EXPECT_EQ(host.notified.size(), 1U);

    host.canNotify = false;
    for (const char *name : {"c", "d"}) {
        companion.EngineLine(Renamed(folder, name));
        host.Pass(1s, companion);
    }
    EXPECT_EQ(host.notified.size(), 3U);
    EXPECT_EQ(host.notified.back(), u"WatchBatchDone(1)");
    EXPECT_EQ(Logged(u"WatchNoNotifications"), 1);

    // The engine's end tells the batch it was in, at once.
    host.canNotify = true;
    companion.EngineLine(Renamed(folder, "e"));
    companion.EngineEnded(0);
    EXPECT_EQ(host.notified.size(), 4U);
    EXPECT_FALSE(host.Due(CompanionTimer::Batch));
    // What it wrote on standard error is told as it came.
    companion.EngineErrorLine("caf\xC3\xA9 watched\r");
    EXPECT_EQ(host.logged.back(), u"caf\u00E9 watched");
}

// New settings stop the watch and start the next only once the first has
// ended: never two on one folder, and a stop asked for is no end to count
// or start again after.
TEST_F(WatchCompanionTest, NewSettingsStartTheNextWatchOnlyOnceTheFirstHasEnded)
{
    Watch({folder});
    companion.Start();
    const std::u16string more = dir.MakeDir(u"More");
    companion.AddFolders({more, folder});
    EXPECT_EQ(ReadWatchSettings(host.store).folders, (std::vector<std::u16string>{folder, more}));
    EXPECT_EQ(host.stops, 1);
    EXPECT_EQ(host.starts.size(), 1U);
    EXPECT_TRUE(companion.Stopping());
    // Asked again meanwhile: still one stop, still no start.
    companion.Reload();
    EXPECT_EQ(host.stops, 1);
    EXPECT_EQ(host.starts.size(), 1U);
    host.Pass(1s, companion);
    companion.EngineEnded(0);
    ASSERT_EQ(host.starts.size(), 2U);
    EXPECT_EQ(host.starts.back(), (std::vector<std::u16string>{folder, more}));
    EXPECT_EQ(Logged(u"WatchEngineEnded(0)"), 0);
    EXPECT_FALSE(host.Due(CompanionTimer::Restart));
    // The same settings again change nothing.
    companion.Reload();
    EXPECT_EQ(host.stops, 1);
}

// A pause stops the watch and starts none; the state is paused at once,
// while the watch still finishes; going on starts it again.
TEST_F(WatchCompanionTest, APauseStopsTheWatchAndGoingOnStartsIt)
{
    Watch({folder});
    companion.Start();
    companion.TogglePause();
    EXPECT_TRUE(ReadWatchSettings(host.store).paused);
    EXPECT_EQ(host.stops, 1);
    EXPECT_EQ(companion.States().front().second.state, WatchState::Paused);
    EXPECT_TRUE(companion.Watching());
    companion.EngineEnded(0);
    EXPECT_FALSE(companion.Watching());
    host.Pass(1min, companion);
    EXPECT_EQ(host.starts.size(), 1U);
    EXPECT_EQ(companion.States().front().second.state, WatchState::Paused);
    companion.TogglePause();
    EXPECT_FALSE(ReadWatchSettings(host.store).paused);
    EXPECT_EQ(host.starts.size(), 2U);
    EXPECT_EQ(companion.States().front().second.state, WatchState::Watching);
    host.Pass(30s, companion);
    companion.EngineEnded(1);
    // A restart due when the pause comes is dropped with it.
    ASSERT_TRUE(host.Due(CompanionTimer::Restart));
    companion.SetPaused(true);
    EXPECT_FALSE(host.Due(CompanionTimer::Restart));
    host.Pass(1min, companion);
    EXPECT_EQ(host.starts.size(), 2U);
}

// Each folder is said as this instance watches it, not as the settings
// name it: one left out at the watch's start is not watched once it is
// there (stopped, until a watch starts on it); one just added is stopped
// until the watch that takes it up runs; a watch that could not start
// watches none.
TEST_F(WatchCompanionTest, EachFolderIsSaidAsThisInstanceWatchesIt)
{
    const std::u16string late = dir / u"late";
    Watch({folder, late});
    companion.Start();
    const WatchedFolderState watching{WatchState::Watching, std::nullopt};
    const WatchedFolderState stopped{WatchState::Stopped, std::nullopt};
    ASSERT_EQ(companion.States().size(), 2U);
    EXPECT_EQ(companion.States()[1].second.state, WatchState::Failed);
    ASSERT_TRUE(companion.States()[1].second.reason);
    EXPECT_FALSE(companion.States()[1].second.reason->Empty());
    ASSERT_EQ(dir.MakeDir(u"late"), late);
    EXPECT_EQ(companion.States(), (FolderStates{{folder, watching}, {late, stopped}}));

    const std::u16string more = dir.MakeDir(u"More");
    companion.AddFolders({more});
    ASSERT_TRUE(companion.Stopping());
    // The watch asked to stop still watches what it watched.
    EXPECT_EQ(companion.States(), (FolderStates{{folder, watching}, {late, stopped}, {more, stopped}}));
    companion.EngineEnded(0);
    ASSERT_EQ(host.starts.size(), 2U);
    EXPECT_EQ(companion.States(), (FolderStates{{folder, watching}, {late, watching}, {more, watching}}));
    EXPECT_EQ(ReadStatesAnswer(companion.StateAnswer()), std::optional(companion.States()));

    companion.Reload();
    Watch({folder});
    companion.Reload();
    companion.EngineEnded(0);
    companion.EngineCouldNotStart();
    EXPECT_EQ(companion.States(), (FolderStates{{folder, stopped}}));
}

// A root the watch says went away is not watched until the watch says it
// is back; a word about a folder it was not started on changes nothing.
TEST_F(WatchCompanionTest, ARootTheWatchWaitsForIsNotSaidToBeWatched)
{
    const std::u16string other = dir.MakeDir(u"Other");
    Watch({folder, other});
    companion.Start();
    const auto line = [](const std::u16string &path, const char *status, platform::MessageId id) {
        std::string escaped;
        for (const char c : test::ToUtf8(path))
            escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
        return R"({"path":")" + escaped + R"(","status":")" + status + R"(","message":"m","message_id":)"
               + std::to_string(static_cast<unsigned>(id)) + "}";
    };
    const int changes = host.changes;
    companion.EngineLine(line(folder, "waiting", platform::MessageId::WatchRootWaiting));
    companion.EngineLine(line(dir / u"elsewhere", "waiting", platform::MessageId::WatchRootWaiting));
    const WatchedFolderState watching{WatchState::Watching, std::nullopt};
    const WatchedFolderState waiting{WatchState::Failed, platform::Said(platform::MessageId::WatchRootWaiting)};
    EXPECT_EQ(companion.States(), (FolderStates{{folder, waiting}, {other, watching}}));
    EXPECT_EQ(host.changes, changes + 1);  // the icon's menu is told
    companion.EngineLine(line(folder, "noted", platform::MessageId::WatchRootBack));
    EXPECT_EQ(companion.States(), (FolderStates{{folder, watching}, {other, watching}}));
    // A watch started anew has said nothing yet of any root.
    companion.EngineLine(line(other, "waiting", platform::MessageId::WatchRootWaiting));
    companion.EngineEnded(1);
    host.Pass(5s, companion);
    ASSERT_EQ(host.starts.size(), 2U);
    EXPECT_EQ(companion.States(), (FolderStates{{folder, watching}, {other, watching}}));
}

// An engine that cannot be started is named once and not tried again by
// itself; a host that ends tells the last batch and starts nothing more.
TEST_F(WatchCompanionTest, AnEngineThatCannotStartIsNamedAndAHostThatEndsStartsNothing)
{
    Watch({folder});
    companion.Start();
    companion.EngineCouldNotStart();
    EXPECT_EQ(Logged(u"WatchEngineMissing(/opt/velmora/velmora-cli)"), 1);
    EXPECT_FALSE(companion.Watching());
    host.Pass(1min, companion);
    EXPECT_EQ(host.starts.size(), 1U);

    FakeHost noEngineHost;
    WriteWatchSettings(noEngineHost.store, WatchSettings{{folder}, false});
    WatchCompanion noEngine(noEngineHost, texts, u"");
    noEngine.Start();
    EXPECT_TRUE(noEngineHost.starts.empty());
    EXPECT_EQ(noEngineHost.logged, std::vector<std::u16string>{u"WatchEngineMissing(velmora-cli)"});

    companion.Reload();
    ASSERT_EQ(host.starts.size(), 2U);
    companion.EngineLine(Renamed(folder, "last"));
    companion.Closing();
    companion.EngineEnded(0);
    EXPECT_EQ(host.notified, std::vector<std::u16string>{u"WatchBatchDone(1)"});
    EXPECT_FALSE(host.Due(CompanionTimer::Restart));
    EXPECT_EQ(Logged(u"WatchEngineEnded(0)"), 0);
    companion.Reload();
    EXPECT_EQ(host.starts.size(), 2U);
}

} // namespace
} // namespace velmora
