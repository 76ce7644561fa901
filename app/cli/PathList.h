#pragma once

#include "CliOutput.h"
#include "platform/Message.h"

#include <atomic>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::cli {

// A list of paths for --files-from is read a piece at a time, however long
// it takes to arrive (a pipe from find, a FIFO whose writer stays open), and
// held within bounds: a path longer than any file system takes, or a list
// that would fill the memory (`/dev/zero`), ends the reading with a clear
// error before anything is renamed.
inline constexpr std::size_t kMostListedPathBytes = 64 * 1024;
inline constexpr std::size_t kMostListBytes = std::size_t{512} << 20;

struct ListedPaths {
    enum class Outcome {
        Read,         // the whole list, up to its end
        Stopped,      // a stop came first: nothing is to be renamed
        Unreadable,   // `why` says what the system said (a folder, no such file, ...)
        PathTooLong,  // an item passed kMostListedPathBytes
        TooLarge,     // the list passed kMostListBytes
    };
    Outcome outcome = Outcome::Read;
    std::vector<std::u16string> paths;
    platform::Message why;
};

// The paths of a list as its bytes come: one a line or, with -0, one before
// each NUL byte, byte for byte (a name may hold a newline, which only -0
// lists can carry); an empty item is no path.
class PathListSplitter {
public:
    explicit PathListSplitter(bool nullSeparated, std::size_t mostPath = kMostListedPathBytes,
                              std::size_t mostList = kMostListBytes);

    // False once a bound is passed; `Outcome()` says which.
    bool Take(std::string_view bytes);
    // The last item, which needs no separator after it.
    bool Finish();

    ListedPaths::Outcome Outcome() const noexcept { return outcome_; }
    std::vector<std::u16string> TakePaths() { return std::move(paths_); }

private:
    bool Add(std::string_view item);

    const char separator_;
    const std::size_t mostPath_;
    const std::size_t mostList_;
    std::string pending_;
    std::size_t held_ = 0;
    ListedPaths::Outcome outcome_ = ListedPaths::Outcome::Read;
    std::vector<std::u16string> paths_;
};

// Reads the list named `name` ("-": standard input) to its end. A stop
// (`interrupted`, set by the host's signal or console handler, which then
// calls WakeTheListReader) ends the reading at once, also while the list's
// writer keeps it open and writes nothing.
ListedPaths ReadPathList(std::u16string_view name, bool nullSeparated, const std::atomic<bool> &interrupted);

// Says why a list was not read, and gives the exit status: a stop before
// the run began (nothing renamed), or a usage error for a list that cannot
// be read or passes a bound.
int TellListNotRead(const ListedPaths &listed, std::u16string_view name, CliOutput &output,
                    const platform::Catalogue &texts);

// For the host's signal or console handler, once it has set `interrupted`:
// a reading that waits for the list's next bytes sees it.
void WakeTheListReader() noexcept;

} // namespace velmora::cli
