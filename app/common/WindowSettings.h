#pragma once

#include "GridOrder.h"
#include "WindowPlan.h"
#include "model/NameReading.h"

#include <optional>
#include <string>
#include <string_view>

namespace velmora {

// What a window keeps between starts, the same for both windows: the
// switches, the log's height, where each dialog was last, and the window's
// place and size in the window's own words.
struct WindowSettings {
    bool includeSubfolders = false;
    RowFilter filter = RowFilter::All;
    bool keepBoth = false;
    int logHeight = plan::kLogHeight;  // at 96 DPI
    std::u16string fileDialog;    // the last file chosen, or the folder it was in
    std::u16string folderDialog;  // the last folder chosen
    std::u16string geometry;
    // How names are read: the encoding's name, "auto", or empty (refused).
    NameDecoding decoding;

    bool operator==(const WindowSettings &) const = default;
};

// Where a window keeps them: QSettings in the user's configuration folder,
// or HKCU\Software\Velmora. Text values by name.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    virtual std::optional<std::u16string> Read(std::u16string_view name) const = 0;
    virtual void Write(std::u16string_view name, std::u16string_view value) = 0;
};

// What is missing or cannot be read (an edited file, another version's
// value) is the default; the log's height stays within what the window can
// show.
WindowSettings ReadWindowSettings(const SettingsStore &store);
void WriteWindowSettings(SettingsStore &store, const WindowSettings &settings);

} // namespace velmora
