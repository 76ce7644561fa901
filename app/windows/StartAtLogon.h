#pragma once

#include <string>

namespace velmora {

// Starting the background instance at logon: the value "Velmora" under
// HKCU\Software\Microsoft\Windows\CurrentVersion\Run, set and removed by the
// watched folders' dialog (and removed by the uninstaller). Only that value
// is ever touched.
inline constexpr const wchar_t *kRunKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr const wchar_t *kRunValue = L"Velmora";

bool StartsAtLogon();
// `program`: Velmora.exe's full path, started with --background. False when
// the value could not be set or removed.
bool SetStartAtLogon(bool on, const std::wstring &program);

} // namespace velmora
