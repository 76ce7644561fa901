#pragma once

#include <string>
#include <string_view>

namespace velmora::platform {

// How a system splits a path into its directory part and its name part and
// joins them again. The directory part checks the whole path first and
// raises the creation errors; the join refuses forbidden characters. Both
// parts are views into the path they were given.
struct PathRules {
    std::u16string_view (*DirectoryPart)(std::u16string_view path);
    std::u16string_view (*NamePart)(std::u16string_view path);
    std::u16string (*Join)(std::u16string_view directory, std::u16string_view name);
    // A name that came from the system as bytes that are not text: it has
    // no NFC form, and nothing may guess one.
    bool (*IsUndecodedName)(std::u16string_view name);
};

const PathRules &WindowsPathRules();
const PathRules &PosixPathRules();
// The rules of the system we run on.
const PathRules &HostPathRules();

// The separator this host writes between names.
#ifdef _WIN32
inline constexpr char16_t kHostSeparator = u'\\';
#else
inline constexpr char16_t kHostSeparator = u'/';
#endif

// True for a character that separates a path's names on this host. Inline:
// it is asked of every character of long lists of paths.
constexpr bool IsHostSeparator(char16_t c) noexcept
{
#ifdef _WIN32
    return c == u'\\' || c == u'/';
#else
    return c == u'/';
#endif
}

} // namespace velmora::platform
