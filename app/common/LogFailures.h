#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace velmora {

// The log follows each new line while it shows its end; once the user has
// scrolled up, it stays where they are until they scroll back down. Both
// windows ask this of their log's scroll position before a line is added.
constexpr bool LogFollowsNewLines(long long position, long long endPosition) noexcept
{
    return position >= endPosition;
}

// The log's lines as the window was handed them, one each, never cleared:
// how many, and the ERROR lines among those added since the last restart
// (the start of a run, a walk, an undo or a trash move), so that the strip
// can say how many there are and the window can go to the first.
class LogFailures {
public:
    // Where a line is in the log: its number (from 0), the characters of
    // the lines before it (line ends not counted, as each window ends a
    // line its own way), its own length, and the path it names.
    struct Place {
        std::size_t line = 0;
        std::size_t charsBefore = 0;
        std::size_t length = 0;
        std::u16string path;
    };

    void Appended(std::u16string_view text, bool failure, std::u16string_view path);
    // The lines from now on are counted; the ones before stay in the log.
    void Restart() noexcept;
    int Count() const noexcept { return count_; }
    const std::optional<Place> &First() const noexcept { return first_; }
    std::size_t Lines() const noexcept { return lines_; }

private:
    std::size_t lines_ = 0;
    std::size_t chars_ = 0;
    int count_ = 0;
    std::optional<Place> first_;
};

} // namespace velmora
