#pragma once

#include "platform/Message.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// An entry listed inside a folder the run renamed: the list position and
// the path it has now, under the folder's new name.
struct Relocation {
    int position = 0;
    std::u16string source;

    bool operator==(const Relocation &) const = default;
};

// How a rename run ended, entry by entry.
struct RunSummary {
    int renamed = 0;
    int failed = 0;
    int unchanged = 0;  // nothing to do: the name was NFC already
    int notReached = 0; // the run ended before them
    bool stopped = false;  // the user stopped it before its end
    // The entries that moved with a folder the run renamed.
    std::vector<Relocation> relocations = {};
};

// One line of the log: an entry that failed, or one renamed with something
// to say (a name of ours left behind, say), and the path the user chose.
struct LogLine {
    enum class Kind { Error, Warning };
    Kind kind = Kind::Error;
    platform::Message message;
    std::u16string path;

    bool operator==(const LogLine &) const = default;
};

inline LogLine ErrorLine(platform::Message message, std::u16string_view path)
{
    return LogLine{LogLine::Kind::Error, std::move(message), std::u16string(path)};
}

inline LogLine WarningLine(platform::Message note, std::u16string_view path)
{
    return LogLine{LogLine::Kind::Warning, std::move(note), std::u16string(path)};
}

// The line as the log shows it: "ERROR:" or "WARNING:" (the same in every
// language, for those who search for them), the message, and the path
// (bytes that are not UTF-8 written as "\xE9"), so that a line names its
// file at a glance and can be copied. No line break of a name splits it.
std::u16string Rendered(const LogLine &line, const platform::Catalogue &catalogue);

// What the window shows after a run: renamed, failed and unchanged, and
// those not reached when there are any; a run the user stopped says so.
platform::Message SummaryText(const RunSummary &summary);

// While a walk of whole folders goes on (examined, listed), and after it.
platform::Message ScanProgressText(std::int64_t examined, std::int64_t listed);
platform::Message ScanSummaryText(std::int64_t examined, std::int64_t listed, bool stopped);

} // namespace velmora
