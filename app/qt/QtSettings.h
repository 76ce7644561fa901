#pragma once

#include "app/common/WindowSettings.h"

#include <QSettings>

namespace velmora {

// The window's settings in the user's configuration folder
// ($XDG_CONFIG_HOME/velmora/velmora.ini).
class QtSettingsStore final : public SettingsStore {
public:
    QtSettingsStore();
    std::optional<std::u16string> Read(std::u16string_view name) const override;
    void Write(std::u16string_view name, std::u16string_view value) override;

private:
    QSettings settings_;
};

} // namespace velmora
