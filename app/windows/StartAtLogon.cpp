/*
 * Reads, writes and deletes one value under the current user's Run key; its mere presence as a
 * string means on, whatever command it holds.
 */
#include "StartAtLogon.h"

#include <windows.h>

namespace velmora {

bool StartsAtLogon()
{
    return ::RegGetValueW(HKEY_CURRENT_USER, kRunKey, kRunValue, RRF_RT_REG_SZ, nullptr, nullptr, nullptr)
           == ERROR_SUCCESS;
}

bool SetStartAtLogon(bool on, const std::wstring &program)
{
    if (!on) {
        const LSTATUS removed = ::RegDeleteKeyValueW(HKEY_CURRENT_USER, kRunKey, kRunValue);
        // A value that was not there counts as removed, so switching off twice succeeds.
        return removed == ERROR_SUCCESS || removed == ERROR_FILE_NOT_FOUND;
    }
    // Quoted: the program's folder may hold a blank ("Program Files").
    const std::wstring command = L"\"" + program + L"\" --background";
    return ::RegSetKeyValueW(HKEY_CURRENT_USER, kRunKey, kRunValue, REG_SZ, command.c_str(),
                             static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t)))
           == ERROR_SUCCESS;
}

} // namespace velmora
