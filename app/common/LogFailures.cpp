/*
 * Keeps running totals of lines and characters, from which the first failure since a restart gets
 * its place in the log.
 */
#include "LogFailures.h"

namespace velmora {

void LogFailures::Appended(std::u16string_view text, bool failure, std::u16string_view path)
{
    if (failure) {
        if (!first_)
            first_ = Place{lines_, chars_, text.size(), std::u16string(path)};
        ++count_;
    }
    // Both totals grow only after the place is taken, so it counts the earlier lines alone.
    ++lines_;
    chars_ += text.size();
}

void LogFailures::Restart() noexcept
{
    count_ = 0;
    first_.reset();
}

} // namespace velmora
