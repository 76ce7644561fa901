#pragma once

#include "WatchFolderStates.h"
#include "WatchedFolders.h"
#include "platform/Message.h"

#include <chrono>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velmora {

// The background companion's rules, the same on both hosts: the watch is
// velmora-cli --watch in a process of its own, started on the folders the
// settings name unless paused; an engine that ends by itself is started
// again after a while, unless it ended soon after its start three times in
// a row; each batch of renames (the watch quiet for a second) is one
// notification, never one a file; what the watch says goes to the log.
namespace companion {
inline constexpr std::chrono::milliseconds kBatchQuiet{1000};
inline constexpr std::chrono::milliseconds kRestartAfter{5000};
// An engine that ends this soon after its start, kQuickEnds times in a
// row, is not started again.
inline constexpr std::chrono::milliseconds kQuickEnd{10000};
inline constexpr int kQuickEnds = 3;
// How long a watch asked to stop is given (to finish the entry in hand and
// close its journal) before the host kills it.
inline constexpr std::chrono::milliseconds kStopGrace{5000};
} // namespace companion

enum class CompanionTimer { Batch, Restart };

// What a host gives the companion: the process, the timers, the icon's
// notification and its menu, the log, the settings, the clock. Each call
// comes on the host's one thread (the event loop's, the window's).
class CompanionHost {
public:
    virtual ~CompanionHost() = default;
    virtual std::chrono::steady_clock::time_point Now() const = 0;
    virtual WatchSettings ReadSettings() const = 0;
    virtual void WriteSettings(const WatchSettings &settings) = 0;
    // Starts the watch on these folders, each as the settings keep it.
    // What it writes comes back through EngineLine and EngineErrorLine, its
    // end through EngineEnded; EngineCouldNotStart when it did not start.
    virtual void StartEngine(const std::vector<std::u16string> &folders) = 0;
    // Asks the watch to stop (killed after kStopGrace), never waiting for
    // it here: EngineEnded comes once it has ended.
    virtual void StopEngine() = 0;
    // A timer already going is started again.
    virtual void StartTimer(CompanionTimer timer, std::chrono::milliseconds after) = 0;
    virtual void StopTimer(CompanionTimer timer) = 0;
    // False when the desktop can show none.
    virtual bool Notify(const std::u16string &text) = 0;
    virtual void Log(const std::u16string &line) = 0;
    // The settings or the watch's state changed: the icon's menu says so.
    virtual void StateChanged() = 0;
};

class WatchCompanion {
public:
    // `engine`: the watch's program, as the log names it when it cannot be
    // started (empty: none was found).
    WatchCompanion(CompanionHost &host, const platform::Catalogue &texts, std::u16string engine);
    WatchCompanion(const WatchCompanion &) = delete;
    WatchCompanion &operator=(const WatchCompanion &) = delete;

    // Reads the settings and starts watching what they say.
    void Start();
    // The settings changed (the dialog, another start): taken up at once. A
    // watch still running is stopped first and the next started once it
    // has ended, never two on one folder.
    void Reload();
    void AddFolders(const std::vector<std::u16string> &folders);
    void SetPaused(bool paused);
    void TogglePause() { SetPaused(!settings_.paused); }
    // The host ends: nothing more is started, and the engine's end that
    // comes next only tells its last batch.
    void Closing() noexcept { closing_ = true; }

    // What the host tells.
    void EngineLine(std::string_view line);
    void EngineErrorLine(std::string_view line);
    void EngineEnded(int status);
    void EngineCouldNotStart();
    void TimerFired(CompanionTimer timer);

    const WatchSettings &Settings() const noexcept { return settings_; }
    // An engine runs (also one asked to stop that has not ended yet).
    bool Watching() const noexcept { return engine_ != Engine::None; }
    bool Stopping() const noexcept { return engine_ == Engine::Stopping; }
    // Each watched folder with its state as this instance knows it: watched
    // only while its watch runs on that folder, failed with why while the
    // watch waits for it to come back (it went away); otherwise stopped (no watch
    // runs: it could not start or gave up; or the folder was left out at
    // its start, or came since), or failed with why while the folder cannot
    // be watched as it is now.
    // The icon's menu shows these, and the dialog asks for them.
    FolderStates States() const;
    // The same, as it answers the dialog's question (StatesAnswer).
    std::u16string StateAnswer() const { return StatesAnswer(States()); }

private:
    enum class Engine { None, Running, Stopping };
    void StartEngine();
    void StopEngine();
    void BatchSettled();
    void Log(const platform::Message &message);

    CompanionHost &host_;
    const platform::Catalogue &texts_;
    const std::u16string engineProgram_;
    WatchSettings settings_;
    Engine engine_ = Engine::None;
    bool closing_ = false;
    std::chrono::steady_clock::time_point startedAt_{};
    int quickEnds_ = 0;  // the engine's ends soon after its start, in a row
    std::vector<std::u16string> taken_;  // the folders the engine was last started on
    std::set<std::u16string> gone_;      // those of them it waits for
    int renamed_ = 0;    // in the batch going
    int failed_ = 0;
    bool toldNoNotifications_ = false;
};

} // namespace velmora
