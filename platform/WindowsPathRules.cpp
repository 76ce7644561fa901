/*
 * Applies the Windows path rules to text; what depends on a current folder comes in through the
 * `expand` callback of FullPathOf. CheckPath guards DirectoryPart and CheckMovePath guards a path
 * to be moved; both judge the text behind an extended prefix and waive the length limit when there
 * is one. RootOf finds the part of a path that ContainingFolder must not cut into. The functions
 * that split a path return views into the caller's text, which has to outlive them.
 */
#include "WindowsPathRules.h"

#include "Exceptions.h"
#include "PathJoin.h"

#include <algorithm>
#include <vector>

namespace velmora::platform::windows {

namespace {

constexpr std::u16string_view kExtendedPrefix = u"\\\\?\\";

bool IsSeparator(char16_t c) noexcept
{
    return c == u'\\' || c == u'/';
}

bool IsBlank(char16_t c) noexcept
{
    return c <= u' ';
}

bool HasForbiddenCharacter(std::u16string_view text) noexcept
{
    return std::any_of(text.begin(), text.end(), IsForbiddenCharacter);
}

bool IsDrivePath(std::u16string_view p) noexcept
{
    return p.size() >= 2 && ((p[0] >= u'A' && p[0] <= u'Z') || (p[0] >= u'a' && p[0] <= u'z'))
        && p[1] == u':';
}

// Needs two backslashes and a character that may begin a server name; "?" is ruled out so that an
// extended prefix is not taken for a server.
bool IsUncPath(std::u16string_view p) noexcept
{
    return p.size() >= 3 && p[0] == u'\\' && p[1] == u'\\' && p[2] != u'?'
        && !IsForbiddenCharacter(p[2]);
}

std::size_t FindSeparator(std::u16string_view p, std::size_t from) noexcept
{
    for (std::size_t i = from; i < p.size(); ++i) {
        if (IsSeparator(p[i]))
            return i;
    }
    return std::u16string_view::npos;
}

std::size_t FindLastSeparator(std::u16string_view p) noexcept
{
    for (std::size_t i = p.size(); i-- > 0;) {
        if (IsSeparator(p[i]))
            return i;
    }
    return std::u16string_view::npos;
}

std::u16string_view Trimmed(std::u16string_view p) noexcept
{
    while (!p.empty() && IsBlank(p.front()))
        p.remove_prefix(1);
    while (!p.empty() && IsBlank(p.back()))
        p.remove_suffix(1);
    return p;
}

// The longer prefix is tested first, because it also begins with the shorter one. Without its 8
// units the text starts at the server name, with no backslashes before it.
std::u16string_view WithoutExtendedPrefix(std::u16string_view path) noexcept
{
    if (path.starts_with(u"\\\\?\\UNC\\"))
        return path.substr(8);
    if (path.starts_with(kExtendedPrefix))
        return path.substr(kExtendedPrefix.size());
    return path;
}

void CheckPath(std::u16string_view path)
{
    const std::u16string_view checked = WithoutExtendedPrefix(path);
    // Equal sizes mean that no prefix was removed, so only an ordinary path is held to kMaxPath.
    if (path.size() >= kMaxPath && checked.size() == path.size())
        throw EPathTooLongException(MessageId::PathTooLong);
    // True for no characters too, so an empty path and a bare prefix are both refused.
    if (std::all_of(checked.begin(), checked.end(), IsBlank))
        throw EArgumentException(MessageId::InvalidFileNameChars);
    if (HasForbiddenCharacter(checked))
        throw EArgumentException(MessageId::InvalidFileNameChars);
}

std::u16string_view SplitDirectory(std::u16string_view p) noexcept
{
    const std::size_t s = FindLastSeparator(p);
    // "C:name" gives "C:", and "C:" alone gives nothing.
    if (s == std::u16string_view::npos)
        return (IsDrivePath(p) && p.size() > 2) ? p.substr(0, 2) : std::u16string_view();
    // Server and share together are a root that is not split: "\\server\share" gives nothing,
    // "\\server\share\a" gives "\\server\share".
    if (IsUncPath(p)) {
        const std::size_t serverEnd = FindSeparator(p, 2);
        const std::size_t shareEnd =
            serverEnd == std::u16string_view::npos ? serverEnd : FindSeparator(p, serverEnd + 1);
        return shareEnd == std::u16string_view::npos ? std::u16string_view() : p.substr(0, s);
    }
    if (IsDrivePath(p)) {
        // "C:\a" gives "C:\" with its separator, since a bare "C:" would mean the current folder
        // of that drive.
        if (s == 2)
            return s + 1 < p.size() ? p.substr(0, 3) : std::u16string_view();
        return p.substr(0, s);
    }
    if (s == 0)
        return p.size() > 1 ? p.substr(0, 1) : std::u16string_view();
    return p.substr(0, s);
}

} // namespace

// Lets ":", "*" and "?" through; CheckMovePath judges the colon separately.
bool IsForbiddenCharacter(char16_t c) noexcept
{
    return c < 0x20 || c == u'"' || c == u'<' || c == u'>' || c == u'|';
}

std::u16string_view DirectoryPart(std::u16string_view path)
{
    CheckPath(path);
    return SplitDirectory(Trimmed(path));
}

std::u16string_view NamePart(std::u16string_view path)
{
    // The colon ends a directory too, so "C:name" gives "name"; a trailing separator gives an
    // empty name.
    const std::size_t last = path.find_last_of(u"\\/:");
    return last == std::u16string_view::npos ? path : path.substr(last + 1);
}

std::u16string Join(std::u16string_view directory, std::u16string_view name)
{
    return JoinPathParts(directory, name, u'\\', HasForbiddenCharacter,
                         [](char16_t c) { return IsSeparator(c) || c == u':'; });
}

void CheckMovePath(std::u16string_view fullPath, std::size_t limit)
{
    const std::u16string_view checked = WithoutExtendedPrefix(fullPath);
    if (checked.size() == fullPath.size() && fullPath.size() >= limit)
        throw EPathTooLongException(MessageId::PathTooLong);
    // The search starts behind the drive's own colon, so "C:\a" passes and "C:\a:b" is refused.
    const std::size_t colon = checked.find(u':', IsDrivePath(checked) ? 2 : 0);
    if (colon != std::u16string_view::npos)
        throw ENotSupportedException(MessageId::PathFormatNotSupported);
    if (std::all_of(checked.begin(), checked.end(), IsBlank) || HasForbiddenCharacter(checked))
        throw EArgumentException(MessageId::InvalidPathChars);
}

std::u16string_view RootOf(std::u16string_view fullPath) noexcept
{
    // The length of the prefix removed: 0, 4 or 8, where 8 can only be the UNC form. It is added
    // back below, so the root returned includes the prefix.
    const std::size_t prefix = fullPath.size() - WithoutExtendedPrefix(fullPath).size();
    const std::u16string_view p = fullPath.substr(prefix);
    if (IsDrivePath(p))
        return fullPath.substr(0, prefix + (p.size() > 2 && IsSeparator(p[2]) ? 3 : 2));
    const bool unc = prefix == 8 || IsUncPath(p);
    if (!unc)
        return {};
    // For "\\?\UNC\server\share\a" the search starts at 0 and finds separators at 6 and 12, so the
    // root is the first 8 + 12 = 20 units, without a trailing separator.
    const std::size_t serverStart = prefix == 8 ? 0 : 2;
    const std::size_t serverEnd = FindSeparator(p, serverStart);
    if (serverEnd == std::u16string_view::npos)
        return fullPath;
    const std::size_t shareEnd = FindSeparator(p, serverEnd + 1);
    return shareEnd == std::u16string_view::npos ? fullPath : fullPath.substr(0, prefix + shareEnd);
}

std::u16string_view ContainingFolder(std::u16string_view fullPath) noexcept
{
    const std::u16string_view root = RootOf(fullPath);
    std::u16string_view rest = fullPath.substr(root.size());
    // "C:\Data\Sub\" names Sub: its trailing separator is not where it is held.
    while (!rest.empty() && IsSeparator(rest.back()))
        rest.remove_suffix(1);
    // For "C:\Data\Sub\" the root has 3 units and `rest` is now "Data\Sub", so s is 4 and the
    // first 3 + 4 + 1 = 8 units, "C:\Data\", are returned, separator included.
    const std::size_t s = FindLastSeparator(rest);
    if (s == std::u16string_view::npos)
        return root.empty() ? std::u16string_view() : fullPath.substr(0, root.size() + (IsSeparator(root.back()) ? 0 : 1));
    return fullPath.substr(0, root.size() + s + 1);
}

namespace {

// The names after a root, "." and ".." resolved, joined by "\".
std::u16string ResolvedNames(std::u16string_view rest)
{
    std::vector<std::u16string_view> names;
    std::size_t at = 0;
    while (at <= rest.size()) {
        std::size_t end = FindSeparator(rest, at);
        if (end == std::u16string_view::npos)
            end = rest.size();
        const std::u16string_view name = rest.substr(at, end - at);
        if (name == u"..") {
            // With no name left, ".." is dropped, so a path cannot climb above its root.
            if (!names.empty())
                names.pop_back();
        } else if (!name.empty() && name != u".") {
            names.push_back(name);
        }
        at = end + 1;
    }
    std::u16string joined;
    for (const std::u16string_view name : names) {
        if (!joined.empty())
            joined += u'\\';
        joined += name;
    }
    // "C:\Data\Sub\" keeps its separator, as the system keeps it.
    if (!joined.empty() && IsSeparator(rest.back()))
        joined += u'\\';
    return joined;
}

} // namespace

// A path with a root is resolved directly; any other gets one from `expand` and goes through
// again. `expand` must therefore answer "." with a rooted path, or the recursion would not end.
// With "C:\a\b" as the current folder, "..\x" becomes "C:\a\b\..\x" and then "C:\a\x".
std::u16string FullPathOf(std::u16string_view path,
                          const std::function<std::u16string(std::u16string_view)> &expand)
{
    // Returned as they stand, with "." and ".." unresolved.
    if (path.starts_with(kExtendedPrefix) || path.starts_with(u"\\\\.\\"))
        return std::u16string(path);
    std::u16string root;
    std::u16string_view rest;
    // The second test also admits "//server/share", which IsUncPath refuses; the loop below turns
    // its slashes into backslashes.
    if (IsUncPath(path) || (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1]))) {
        // "\\server\share": the root is the server and the share.
        const std::size_t serverEnd = FindSeparator(path, 2);
        const std::size_t shareEnd = serverEnd == std::u16string_view::npos ? serverEnd : FindSeparator(path, serverEnd + 1);
        const std::size_t rootEnd = shareEnd == std::u16string_view::npos ? path.size() : shareEnd;
        root = u"\\\\";
        for (const char16_t c : path.substr(2, rootEnd - 2))
            root += IsSeparator(c) ? u'\\' : c;
        rest = path.substr(rootEnd);
        const std::u16string names = ResolvedNames(rest);
        // With no names the root stands alone, so "\\server\share\" loses its last separator.
        return names.empty() ? root : root + u'\\' + names;
    }
    if (IsDrivePath(path) && path.size() >= 3 && IsSeparator(path[2])) {
        root.assign(path.substr(0, 2));
        rest = path.substr(3);
        return root + u'\\' + ResolvedNames(rest);
    }
    if (IsDrivePath(path))  // "C:name": against the current folder of that drive
        return FullPathOf(expand(path.substr(0, 2)) + u'\\' + std::u16string(path.substr(2)), expand);
    // A drive root already ends in "\", so "\name" first becomes "C:\\name"; the empty name
    // between the separators is dropped on the next pass.
    const std::u16string current = expand(u".");
    if (!path.empty() && IsSeparator(path[0]))  // "\name": against the current drive's root
        return FullPathOf(std::u16string(RootOf(current)) + u'\\' + std::u16string(path.substr(1)), expand);
    return FullPathOf(current + u'\\' + std::u16string(path), expand);
}

// Windows does not normalize a path with this prefix, so `fullPath` should already have been
// through FullPathOf: "/" and ".." inside it are not changed here.
std::u16string ExtendedPath(std::u16string_view fullPath)
{
    if (fullPath.starts_with(kExtendedPrefix) || fullPath.starts_with(u"\\\\.\\"))
        return std::u16string(fullPath);
    // The two leading separators give way to the prefix: "\\server\share" becomes
    // "\\?\UNC\server\share".
    if (fullPath.size() >= 2 && IsSeparator(fullPath[0]) && IsSeparator(fullPath[1]))
        return u"\\\\?\\UNC\\" + std::u16string(fullPath.substr(2));
    return std::u16string(kExtendedPrefix) + std::u16string(fullPath);
}

} // namespace velmora::platform::windows
