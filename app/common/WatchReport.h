#pragma once

#include "platform/Message.h"

#include <optional>
#include <string>
#include <string_view>

namespace velmora {

// One line the watch (velmora-cli --watch --json) tells of a name, as the
// background instance reads it from its standard output.
struct WatchReportLine {
    enum class Kind { Renamed, Failed, Skipped, Noted, Other };
    Kind kind = Kind::Other;
    std::u16string path;
    std::u16string newPath;
    std::u16string message;  // in the user's language when the watch gave it so
    unsigned messageId = 0;

    bool operator==(const WatchReportLine &) const = default;
};

// Nothing when the line is no JSON object the watch writes (a flat object
// of strings and numbers, with a "path" and a "status").
std::optional<WatchReportLine> ReadWatchReportLine(std::string_view line);

// The line as the background instance's log tells it, as a run's log does:
// "old → new", "ERROR:…", "WARNING:…"; empty for what is not told.
std::u16string LogTextOf(const WatchReportLine &line, const platform::Catalogue &texts);

} // namespace velmora
