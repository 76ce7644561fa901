#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace velmora::platform {

// What a user is shown of a file or folder that stands in the way of a
// rename, to decide what to do about it.
struct EntryFacts {
    bool folder = false;
    std::uint64_t size = 0;       // bytes; 0 for a folder
    std::int64_t modified = 0;    // seconds since 1970-01-01 UTC
};

// What `path` names, a link as the link; nothing when it names nothing.
std::optional<EntryFacts> FactsOf(std::u16string_view path);

// Whether another program holds the file at `path` open in a way that
// refuses a rename now (Windows: opened without delete sharing); it may be
// tried again later. Never so where an open file can always be renamed.
bool HeldOpen(std::u16string_view path);

// Whether two regular files hold the same bytes; nothing when either cannot
// be read to the end (a folder, a link, no permission).
std::optional<bool> SameContents(std::u16string_view first, std::u16string_view second);

} // namespace velmora::platform
