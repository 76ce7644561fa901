#pragma once

#include "app/common/WindowSettings.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace velmora::test {

// Settings kept in memory, as a window's store keeps them on disk.
class MapStore final : public SettingsStore {
public:
    std::optional<std::u16string> Read(std::u16string_view name) const override
    {
        const auto found = values.find(std::u16string(name));
        return found == values.end() ? std::nullopt : std::optional<std::u16string>(found->second);
    }
    void Write(std::u16string_view name, std::u16string_view value) override
    {
        values[std::u16string(name)] = std::u16string(value);
    }
    std::map<std::u16string, std::u16string> values;
};

} // namespace velmora::test
