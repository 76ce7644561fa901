/*
 * Turns seconds since 1970 into fixed-layout date text, empty when the moment cannot be broken
 * down.
 */
#include "app/common/LocalTime.h"

#include <ctime>

namespace velmora {

namespace {

// The moment broken down on the user's clock or in UTC, then formatted.
std::string Formatted(std::int64_t secondsSince1970, bool utc, const char *format)
{
    const auto time = static_cast<std::time_t>(secondsSince1970);
    std::tm parts{};
#ifdef _WIN32
    // These take their arguments in the reverse order of the POSIX pair and return zero on
    // success, not a pointer.
    if ((utc ? gmtime_s(&parts, &time) : localtime_s(&parts, &time)) != 0)
        return {};
#else
    if ((utc ? gmtime_r(&time, &parts) : localtime_r(&time, &parts)) == nullptr)
        return {};
#endif
    char text[32];
    // strftime returns 0 when the text does not fit, which gives an empty string.
    return std::string(text, std::strftime(text, sizeof text, format, &parts));
}

} // namespace

std::u16string LocalTimeText(std::int64_t secondsSince1970)
{
    const std::string text = Formatted(secondsSince1970, false, "%Y-%m-%d %H:%M");
    return std::u16string(text.begin(), text.end());
}

std::string UtcTimeText(std::int64_t secondsSince1970)
{
    return Formatted(secondsSince1970, true, "%Y-%m-%dT%H:%M:%SZ");
}

} // namespace velmora
