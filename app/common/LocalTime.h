#pragma once

#include <cstdint>
#include <string>

namespace velmora {

// A moment as the user's clock shows it: "2026-12-15 21:30".
std::u16string LocalTimeText(std::int64_t secondsSince1970);

// The same moment for a script, whatever the time zone: "2026-12-16T20:05:09Z".
std::string UtcTimeText(std::int64_t secondsSince1970);

} // namespace velmora
