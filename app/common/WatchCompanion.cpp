/*
 * Runs the background watch as a small state machine driven by its host: the settings choose the
 * folders, StartEngine hands the watchable ones to the host, and the host reports output, timers
 * and the engine's end back here. Output lines are counted into a batch, which BatchSettled tells
 * once the lines pause or the engine ends. engine_ returns to None only when the host reports an
 * end or a failed start, so a change of settings waits for that before the next engine starts.
 */
#include "WatchCompanion.h"

#include "WatchReport.h"
#include "WindowMessageIds.h"
#include "platform/FileSystemEncoding.h"
#include "platform/Utf16.h"

#include <algorithm>
#include <optional>

namespace velmora {

using platform::MessageId;

namespace {

std::string_view WithoutReturn(std::string_view line)
{
    return !line.empty() && line.back() == '\r' ? line.substr(0, line.size() - 1) : line;
}

} // namespace

WatchCompanion::WatchCompanion(CompanionHost &host, const platform::Catalogue &texts, std::u16string engine)
    : host_(host), texts_(texts), engineProgram_(std::move(engine))
{
}

void WatchCompanion::Start()
{
    settings_ = host_.ReadSettings();
    host_.StateChanged();
    StartEngine();
}

void WatchCompanion::Reload()
{
    const WatchSettings now = host_.ReadSettings();
    // Unchanged settings still go on when a watch should run and none does, so a reload can revive
    // an engine that gave up or could not start.
    if (now == settings_ && (Watching() || settings_.paused || settings_.folders.empty()))
        return;
    settings_ = now;
    quickEnds_ = 0;
    StopEngine();
    host_.StateChanged();
    if (!Watching())
        StartEngine();
}

void WatchCompanion::AddFolders(const std::vector<std::u16string> &folders)
{
    // Works on the store's settings, not on settings_, so that what was written there since the
    // last reload is kept.
    WatchSettings settings = host_.ReadSettings();
    if (AddWatchedFolders(settings, folders))
        host_.WriteSettings(settings);
    Reload();
}

void WatchCompanion::SetPaused(bool paused)
{
    WatchSettings settings = host_.ReadSettings();
    settings.paused = paused;
    host_.WriteSettings(settings);
    Reload();
}

FolderStates WatchCompanion::States() const
{
    FolderStates states;
    for (const std::u16string &folder : settings_.folders) {
        if (settings_.paused)
            states.emplace_back(folder, WatchedFolderState{WatchState::Paused, std::nullopt});
        else if (Watching() && std::find(taken_.begin(), taken_.end(), folder) != taken_.end())
            states.emplace_back(folder, gone_.contains(folder) ? WatchedFolderState{WatchState::Failed, platform::Said(MessageId::WatchRootWaiting)}
                                                               : WatchedFolderState{WatchState::Watching, std::nullopt});
        else
            // Not watched here: failed, with why, while the folder cannot be.
            states.emplace_back(folder, StateOfWatchedFolder(folder, false, false));
    }
    return states;
}

void WatchCompanion::StartEngine()
{
    // Callers need not check first: an engine not yet ended, a pause, an empty list and a closing
    // host all stop here.
    if (closing_ || Watching() || settings_.paused || settings_.folders.empty())
        return;
    std::vector<std::pair<std::u16string, platform::Message>> refused;
    const std::vector<std::u16string> folders = WatchableFolders(settings_.folders, refused);
    for (const auto &[folder, why] : refused)
        host_.Log(LogTextOf({WatchReportLine::Kind::Failed, folder, {}, platform::Rendered(why, texts_)}, texts_));
    if (folders.empty()) {
        host_.StateChanged();
        return;
    }
    if (engineProgram_.empty()) {
        Log(platform::Said(WindowMessageId::WatchEngineMissing, {platform::Verbatim(u"velmora-cli")}));
        return;
    }
    // Set before the host is called, so that a callback made from inside that call already finds
    // the new state.
    engine_ = Engine::Running;
    taken_ = folders;
    gone_.clear();
    startedAt_ = host_.Now();
    host_.StartEngine(folders);
    host_.StateChanged();
}

// Asks the watch to stop: it finishes the entry in hand and closes its
// journal; the host kills it only if it has not ended after a while.
void WatchCompanion::StopEngine()
{
    // Dropped also when no engine runs, as a restart still pending belongs to the settings being
    // replaced.
    host_.StopTimer(CompanionTimer::Restart);
    if (engine_ != Engine::Running)
        return;
    engine_ = Engine::Stopping;
    host_.StopEngine();
}

void WatchCompanion::EngineLine(std::string_view line)
{
    const std::optional<WatchReportLine> report = ReadWatchReportLine(WithoutReturn(line));
    if (!report)
        return;
    // A root that went away is waited for by the watch, and taken up again
    // when it is back: its state says which.
    const bool taken = std::find(taken_.begin(), taken_.end(), report->path) != taken_.end();
    // insert tells whether the folder was new to gone_, so a repeated notice does not refresh the
    // menu again.
    if (taken && report->messageId == static_cast<unsigned>(MessageId::WatchRootWaiting) && gone_.insert(report->path).second)
        host_.StateChanged();
    if (report->messageId == static_cast<unsigned>(MessageId::WatchRootBack) && gone_.erase(report->path) > 0)
        host_.StateChanged();
    renamed_ += report->kind == WatchReportLine::Kind::Renamed ? 1 : 0;
    failed_ += report->kind == WatchReportLine::Kind::Failed ? 1 : 0;
    if (const std::u16string told = LogTextOf(*report, texts_); !told.empty())
        host_.Log(told);
    // Each report read restarts the wait, so the timer runs out only after kBatchQuiet with no
    // further one.
    host_.StartTimer(CompanionTimer::Batch, companion::kBatchQuiet);
}

void WatchCompanion::EngineErrorLine(std::string_view line)
{
    host_.Log(platform::Utf8ToUtf16Lossy(WithoutReturn(line)));
}

void WatchCompanion::EngineEnded(int status)
{
    // Comes before the closing_ check, so the last batch is told even when the host is ending.
    BatchSettled();
    // Read before engine_ is reset, a reset that StartEngine below needs to get past its own
    // check.
    const bool asked = engine_ == Engine::Stopping;
    engine_ = Engine::None;
    if (closing_)
        return;
    host_.StateChanged();
    if (asked) {
        // Stopped to take up new settings: the next watch starts now.
        StartEngine();
        return;
    }
    // Ends after 3 s, 4 s and 20 s count 1, 2, 0; ends after 3 s, 4 s and 5 s reach 3, and no
    // restart is set.
    quickEnds_ = host_.Now() - startedAt_ < companion::kQuickEnd ? quickEnds_ + 1 : 0;
    if (quickEnds_ >= companion::kQuickEnds) {
        Log(platform::Said(WindowMessageId::WatchEngineGaveUp));
        return;
    }
    Log(platform::Said(WindowMessageId::WatchEngineEnded, {platform::Count(status)}));
    host_.StartTimer(CompanionTimer::Restart, companion::kRestartAfter);
}

void WatchCompanion::EngineCouldNotStart()
{
    // No restart timer is set here: the next attempt needs a new Start or Reload.
    engine_ = Engine::None;
    Log(platform::Said(WindowMessageId::WatchEngineMissing, {platform::Verbatim(engineProgram_)}));
    host_.StateChanged();
}

void WatchCompanion::TimerFired(CompanionTimer timer)
{
    host_.StopTimer(timer);
    switch (timer) {
    case CompanionTimer::Batch: BatchSettled(); break;
    case CompanionTimer::Restart: StartEngine(); break;
    }
}

// One word a batch: how many names it renamed, and how many it could not.
void WatchCompanion::BatchSettled()
{
    host_.StopTimer(CompanionTimer::Batch);
    if (renamed_ == 0 && failed_ == 0)
        return;
    const platform::Message said =
        failed_ == 0 ? platform::Said(WindowMessageId::WatchBatchDone, {platform::Count(renamed_)})
                     : platform::Said(WindowMessageId::WatchBatchTrouble, {platform::Count(renamed_), platform::Count(failed_)});
    renamed_ = 0;
    failed_ = 0;
    const std::u16string text = platform::Rendered(said, texts_);
    host_.Log(text);
    // exchange runs only when Notify fails, so the lack of notifications is logged once in this
    // object's life.
    if (!host_.Notify(text) && !std::exchange(toldNoNotifications_, true))
        Log(platform::Said(WindowMessageId::WatchNoNotifications));
}

void WatchCompanion::Log(const platform::Message &message)
{
    host_.Log(platform::Rendered(message, texts_));
}

} // namespace velmora
