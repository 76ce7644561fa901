/*
 * Works out from an archive's records what extracting it would make, touching neither the disk nor
 * an entry's bytes. Each entry's right name is split at its slashes and tested part by part, then
 * the entry joins the plan either with a reason for refusal or after the folders it needs. The
 * plan knows that an entry is a link but not where it points, so the link's target has its own
 * test, to be given the target text. Time and permission bits are likewise derived from one entry
 * on request. Nothing is kept between calls, so these functions depend on no order.
 */
#include "ZipExtract.h"
#include "ZipRecords.h"
#include "ZipRepair.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <ctime>
#include <unordered_map>
#include <unordered_set>

namespace velmora::archive {

namespace {

constexpr std::uint16_t kTimestampExtra = 0x5455;

bool IsAsciiLetter(char16_t c) noexcept
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

char16_t Upper(char16_t c) noexcept
{
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

// CON, PRN, AUX, NUL, COM1-9 and LPT1-9, with or without an extension.
bool IsWindowsDevice(std::u16string_view part) noexcept
{
    // Cut at the first dot, not the last: "con.tar.gz" gives "CON" and is a device, while "COM10"
    // has five characters and is not.
    const std::u16string_view stem = part.substr(0, part.find(u'.'));
    std::u16string upper;
    for (const char16_t c : stem)
        upper += Upper(c);
    for (const std::u16string_view device : {u"CON", u"PRN", u"AUX", u"NUL"}) {
        if (upper == device)
            return true;
    }
    return upper.size() == 4 && (upper.starts_with(u"COM") || upper.starts_with(u"LPT")) && upper[3] >= u'1'
           && upper[3] <= u'9';
}

// Empty, "." and ".." parts are refused on every host, so "a//b" fails too. The remaining tests
// apply only when names must suit Windows.
bool SafePart(std::u16string_view part, bool windowsNames) noexcept
{
    if (part.empty() || part == u"." || part == u"..")
        return false;
    if (!windowsNames)
        return true;
    // Windows drops a dot or space at the end of a name, so the object made would not bear the
    // planned name.
    if (part.back() == u'.' || part.back() == u' ' || IsWindowsDevice(part))
        return false;
    return std::none_of(part.begin(), part.end(), [](char16_t c) {
        return c < 0x20 || std::u16string_view(u"<>:\"/\\|?*").find(c) != std::u16string_view::npos;
    });
}

// A name that climbs out where a backslash separates names (the archive
// read on Windows): "..\\x".
bool ClimbsByBackslash(std::u16string_view part) noexcept
{
    std::size_t start = 0;
    while (true) {
        const std::size_t slash = part.find(u'\\', start);
        // A ".." counts only with a backslash beside it: "..\x" and "x\.." both climb. A bare ".."
        // gives false here, because SafePart has already refused it.
        if (part.substr(start, slash == std::u16string_view::npos ? slash : slash - start) == u"..")
            return slash != std::u16string_view::npos || start > 0;
        if (slash == std::u16string_view::npos)
            return false;
        start = slash + 1;
    }
}

// The entry's path below the target without a folder's closing '/', or
// nothing when it would leave the target or the host cannot hold it.
std::optional<std::u16string> SafePath(std::u16string_view name, bool windowsNames)
{
    // Only one closing slash goes: "a/b/" becomes "a/b", but "a//" leaves "a/", whose empty last
    // part is refused.
    if (!name.empty() && name.back() == u'/')
        name.remove_suffix(1);
    if (name.empty() || name.front() == u'/' || name.front() == u'\\')
        return std::nullopt;
    // A drive, as Windows and the archivers there read it.
    if (name.size() >= 2 && IsAsciiLetter(name[0]) && name[1] == u':')
        return std::nullopt;
    std::size_t start = 0;
    while (true) {
        const std::size_t slash = name.find(u'/', start);
        const std::u16string_view part = name.substr(start, slash == std::u16string_view::npos ? slash : slash - start);
        // A backslash separates names wherever the archive is read on Windows.
        if (!SafePart(part, windowsNames) || ClimbsByBackslash(part))
            return std::nullopt;
        if (slash == std::u16string_view::npos)
            break;
        start = slash + 1;
    }
    return std::u16string(name);
}

// Empty for a path without a slash, which is what ends the upward walks in PlanExtraction.
std::u16string_view Parent(std::u16string_view path) noexcept
{
    const std::size_t slash = path.rfind(u'/');
    return slash == std::u16string_view::npos ? std::u16string_view{} : path.substr(0, slash);
}

} // namespace

// Entries and names are matched by index, so both lists must have the same length and order. The
// plan follows the directory's order, with each folder placed before what lies in it.
std::vector<PlannedObject> PlanExtraction(const ZipDirectory &directory, const ArchiveNames &names,
                                          const ExtractChoices &choices)
{
    std::vector<PlannedObject> plan;
    plan.reserve(directory.entries.size());
    std::unordered_set<std::u16string> folders;  // planned, by path
    std::unordered_set<std::u16string> links;
    // Links first: an entry below one is refused wherever it stands.
    for (std::size_t i = 0; i < directory.entries.size(); ++i) {
        // Links are stored in the form SafePath gives, without a closing slash, so that they
        // compare equal to the parents belowLink walks through. With a link "a" as the last entry,
        // an earlier "a/x" is still refused.
        if (directory.entries[i].IsLink() && names.entries[i].source != NameSource::Unread) {
            if (const std::optional<std::u16string> path = SafePath(names.entries[i].name, choices.windowsNames))
                links.insert(*path);
        }
    }
    // Looks at the folders above the path and not at the path itself, so a link is not refused on
    // its own account.
    const auto belowLink = [&links](std::u16string_view path) {
        for (std::u16string_view up = Parent(path); !up.empty(); up = Parent(up)) {
            if (links.contains(std::u16string(up)))
                return true;
        }
        return false;
    };
    for (std::size_t i = 0; i < directory.entries.size(); ++i) {
        const ZipEntry &entry = directory.entries[i];
        const EntryName &named = names.entries[i];
        PlannedObject object;
        object.entry = static_cast<std::int64_t>(i);
        object.kind = entry.IsFolder() ? PlannedObject::Kind::Folder
                      : entry.IsLink() ? PlannedObject::Kind::Link
                                       : PlannedObject::Kind::File;
        object.path = named.name;
        if (!object.path.empty() && object.path.back() == u'/')
            object.path.pop_back();
        const std::optional<std::u16string> safe = SafePath(named.name, choices.windowsNames);
        // The first reason that fits is the one told. The test of `safe` has to stand before
        // belowLink, which dereferences it. Folders skip the last two tests, as making one needs
        // no uncompressed bytes.
        if (choices.dropMacMetadata && IsMacMetadata(entry.name))
            object.refusal = Refusal::MacMetadata;
        else if (named.source == NameSource::Unread)
            object.refusal = Refusal::Unread;
        else if (!safe)
            object.refusal = Refusal::Unsafe;
        else if (named.twinOf >= 0 && !named.numbered)
            object.refusal = Refusal::Twin;
        else if (belowLink(*safe))
            object.refusal = Refusal::BelowLink;
        else if (object.kind != PlannedObject::Kind::Folder && entry.Encrypted())
            object.refusal = Refusal::Encrypted;
        else if (object.kind != PlannedObject::Kind::Folder && !CanUncompress(entry))
            object.refusal = Refusal::Method;
        // A refused object stays in the plan so that it can be reported, but no parent folders are
        // planned for its sake.
        if (object.refusal != Refusal::None) {
            plan.push_back(std::move(object));
            continue;
        }
        object.path = *safe;
        // The folders above it that no entry before it made.
        std::vector<std::u16string_view> missing;
        // The climb can stop at the first known folder, since a folder enters the set only after
        // those above it. For "a/b/c.txt" with nothing planned it collects "a/b", then "a". These
        // views point into object.path, so they must be used before the object is moved.
        for (std::u16string_view up = Parent(object.path); !up.empty() && !folders.contains(std::u16string(up));
             up = Parent(up))
            missing.push_back(up);
        // Walked backwards to plan the outermost folder first: "a", then "a/b". Recording them in
        // `folders` also means that a later entry "a/" adds no second object.
        for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
            PlannedObject folder;
            folder.path = std::u16string(*it);
            folder.kind = PlannedObject::Kind::Folder;
            folders.insert(folder.path);
            plan.push_back(std::move(folder));
        }
        // A folder the archive names twice is made once.
        if (object.kind == PlannedObject::Kind::Folder && !folders.insert(object.path).second)
            continue;
        plan.push_back(std::move(object));
    }
    return plan;
}

// Follows the target on paper, counting levels below the extraction folder. The start is the depth
// of the folder holding the link, which is the number of slashes in its path. From "a/b/link",
// depth 2, the target "../../x" goes 1, 0, 1 and stays inside, while "../../../x" reaches -1 and
// is refused.
bool LinkStaysInside(std::u16string_view path, std::string_view target)
{
    if (target.empty() || target.front() == '/' || target.find('\0') != std::string_view::npos)
        return false;
    if (target.size() >= 2 && std::isalpha(static_cast<unsigned char>(target[0])) && target[1] == ':')
        return false;
    std::int64_t depth = static_cast<std::int64_t>(std::count(path.begin(), path.end(), u'/'));
    std::size_t start = 0;
    while (start <= target.size()) {
        const std::size_t slash = target.find('/', start);
        const std::string_view part = target.substr(start, slash == std::string_view::npos ? slash : slash - start);
        // Read on Windows, a backslash separates names too: such a target is not followed.
        if (part.find('\\') != std::string_view::npos)
            return false;
        if (part == "..")
            --depth;
        else if (!part.empty() && part != ".")
            ++depth;
        // Tested after each part, not only at the end: from a link at the top, "../a" dips to -1
        // and is refused although it would finish at 0.
        if (depth < 0)
            return false;
        if (slash == std::string_view::npos)
            break;
        start = slash + 1;
    }
    return true;
}

// Gives nanoseconds since the Unix epoch. The timestamp field is preferred because it holds UTC
// seconds, whereas the MS-DOS fields hold local time without a zone, in steps of two seconds.
std::optional<std::int64_t> ModifiedTime(const ZipEntry &entry)
{
    std::optional<std::int64_t> modified;
    ForEachField(entry.extra, [&](std::uint16_t id, std::string_view data, std::size_t) {
        // Flags, then the time of last change when bit 0 says it is there.
        if (id == kTimestampExtra && !modified && data.size() >= 5 && (data[0] & 1) != 0) {
            // One byte of flags comes before the four of the time, hence the offset 1 and the
            // minimum size of 5. The seconds are signed, so times before 1970 come out negative.
            const std::int32_t seconds = static_cast<std::int32_t>(Fields(data).U32(1));
            modified = static_cast<std::int64_t>(seconds) * 1000000000;
        }
    });
    if (modified)
        return modified;
    if (entry.date == 0)
        return std::nullopt;
    std::tm local{};
    // MS-DOS counts years from 1980 and std::tm from 1900, hence 80; months start at 1 there and
    // at 0 here. A date of 0x5821 gives year 44 + 80 = 124, month 0 and day 1: 1 January 2024.
    local.tm_year = ((entry.date >> 9) & 0x7F) + 80;
    local.tm_mon = ((entry.date >> 5) & 0x0F) - 1;
    local.tm_mday = entry.date & 0x1F;
    local.tm_hour = (entry.time >> 11) & 0x1F;
    local.tm_min = (entry.time >> 5) & 0x3F;
    local.tm_sec = (entry.time & 0x1F) * 2;
    // A negative value lets mktime decide whether daylight saving time applied on that date.
    local.tm_isdst = -1;
    const std::time_t seconds = std::mktime(&local);
    if (seconds == static_cast<std::time_t>(-1))
        return std::nullopt;
    return static_cast<std::int64_t>(seconds) * 1000000000;
}

std::optional<std::uint32_t> ExtractedMode(const ZipEntry &entry)
{
    const std::optional<std::uint32_t> mode = entry.UnixMode();
    // Only the nine permission bits pass: 0100644 gives 0644, and 04755 gives 0755 without its
    // set-user-ID bit. When none of the nine is set the result is empty, not a mode of 0 that
    // would deny all access.
    if (!mode || (*mode & 0777U) == 0)
        return std::nullopt;
    return *mode & 0777U;
}

} // namespace velmora::archive
