#pragma once

#include "app/common/WindowSettings.h"

namespace velmora {

// The window's settings under HKCU\Software\Velmora, as text values.
class RegistrySettingsStore final : public SettingsStore {
public:
    static constexpr const wchar_t *kKey = L"Software\\Velmora";

    std::optional<std::u16string> Read(std::u16string_view name) const override;
    void Write(std::u16string_view name, std::u16string_view value) override;
};

} // namespace velmora
