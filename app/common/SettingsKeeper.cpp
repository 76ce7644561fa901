/*
 * Remembers the settings last read or written, so that Keep writes only when the window's differ
 * or none were read yet.
 */
#include "SettingsKeeper.h"

namespace velmora {

WindowSettings SettingsKeeper::Read(const SettingsStore &store)
{
    kept_ = ReadWindowSettings(store);
    changed_ = false;
    return *kept_;
}

bool SettingsKeeper::Keep(SettingsStore &store, const WindowSettings &now)
{
    changed_ = false;
    if (kept_ && *kept_ == now)
        return false;
    WriteWindowSettings(store, now);
    kept_ = now;
    return true;
}

} // namespace velmora
