/*
 * Keeps each setting as one REG_SZ value under the current user's key. Read gives nothing when a
 * value is absent, is not a string or cannot be read.
 */
#include "RegistrySettings.h"

#include <windows.h>

#include <string>

namespace velmora {

std::optional<std::u16string> RegistrySettingsStore::Read(std::u16string_view name) const
{
    const std::wstring value(name.begin(), name.end());
    DWORD bytes = 0;
    if (::RegGetValueW(HKEY_CURRENT_USER, kKey, value.c_str(), RRF_RT_REG_SZ, nullptr, nullptr, &bytes)
        != ERROR_SUCCESS)
        return std::nullopt;
    // The first call gave the size in bytes. "ab" with its terminator is 6 bytes, so 4 units are
    // made, one to spare. A value that outgrows this before the second call reads as nothing.
    std::wstring text(bytes / sizeof(wchar_t) + 1, L'\0');
    bytes = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    if (::RegGetValueW(HKEY_CURRENT_USER, kKey, value.c_str(), RRF_RT_REG_SZ, nullptr, text.data(), &bytes)
        != ERROR_SUCCESS)
        return std::nullopt;
    // Cut at the first null: "ab" ends as 2 units.
    text.resize(::wcsnlen(text.c_str(), text.size()));
    return std::u16string(text.begin(), text.end());
}

void RegistrySettingsStore::Write(std::u16string_view name, std::u16string_view value)
{
    const std::wstring valueName(name.begin(), name.end());
    const std::wstring data(value.begin(), value.end());
    // What cannot be kept is only not remembered: the window goes on.
    ::RegSetKeyValueW(HKEY_CURRENT_USER, kKey, valueName.c_str(), REG_SZ, data.c_str(),
                      static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t)));
}

} // namespace velmora
