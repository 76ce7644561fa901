#pragma once

#include "WindowSettings.h"

#include <chrono>
#include <optional>

namespace velmora {

// When a window writes its settings, the same rule for both windows: when
// it closes, and after a change once it has been left alone for kQuiet (a
// switch, a splitter's drag, a move or a resize of the window restart that
// wait, so that a long drag writes once, at its end). Nothing is written
// that is what the store holds already, and a drag of files over the
// window is no change at all.
class SettingsKeeper {
public:
    static constexpr std::chrono::milliseconds kQuiet{1500};

    // What the store holds, as the window applies it at its start.
    WindowSettings Read(const SettingsStore &store);
    // Something the settings hold may have changed: the window (re)starts
    // its wait of kQuiet, and calls Keep when it runs out.
    void Changed() noexcept { changed_ = true; }
    bool WaitingToKeep() const noexcept { return changed_; }
    // The wait ran out, or the window closes: writes `now` unless the store
    // holds it already. True when it wrote.
    bool Keep(SettingsStore &store, const WindowSettings &now);

private:
    std::optional<WindowSettings> kept_;  // what the store holds, as far as we know
    bool changed_ = false;
};

} // namespace velmora
