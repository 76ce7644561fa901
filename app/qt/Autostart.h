#pragma once

#include <QString>

namespace velmora {

// Starting the background instance at login: an XDG autostart entry in the
// user's configuration folder ($XDG_CONFIG_HOME, else ~/.config), written
// and removed by the watched folders' dialog. Only our own entry is ever
// touched.
QString AutostartEntryPath();
bool AutostartEntryWritten();
// `program`: the window's program, started with --background. False when
// the entry cannot be written (then nothing is left half written), and for
// a path no desktop entry can hold (a control character other than a line
// break or a tab, a name that is not UTF-8).
bool WriteAutostartEntry(const QString &program);
bool RemoveAutostartEntry();

} // namespace velmora
