#include "platform/FileOperations.h"

#include "platform/Exceptions.h"
#include "platform/FileSystemEncoding.h"

#include <dirent.h>

#include <memory>
#include <vector>

namespace velmora::platform {

namespace {

constexpr char16_t kReplacement = u'\uFFFD';

// A name as a dialog shows it, with each run of U+FFFD (or of bytes that
// were not UTF-8) folded to one U+FFFD: decoders differ in how many they
// write for one bad sequence.
std::u16string Folded(std::u16string_view name)
{
    std::u16string folded;
    for (const char16_t c : name) {
        const bool replaced = c == kReplacement || IsEscapedByte(c);
        if (replaced && !folded.empty() && folded.back() == kReplacement)
            continue;
        folded += replaced ? kReplacement : c;
    }
    return folded;
}

// The names in `folder` that are shown as `shown`.
std::vector<std::u16string> LookAlikes(const std::u16string &folder, std::u16string_view shown)
{
    std::vector<std::u16string> found;
    const std::unique_ptr<DIR, int (*)(DIR *)> listing(::opendir(ToFileSystemPath(folder).c_str()), &::closedir);
    if (!listing)
        return found;
    const std::u16string wanted = Folded(shown);
    while (const dirent *item = ::readdir(listing.get())) {
        std::u16string name = FromFileSystemPath(item->d_name);
        if (Folded(name) == wanted)
            found.push_back(std::move(name));
    }
    return found;
}

} // namespace

std::u16string ExactPathOf(std::u16string_view shownPath)
{
    if (shownPath.find(kReplacement) == std::u16string_view::npos)
        return std::u16string(shownPath);
    std::u16string exact;
    std::size_t start = 0;
    while (start <= shownPath.size()) {
        std::size_t end = shownPath.find(u'/', start);
        if (end == std::u16string_view::npos)
            end = shownPath.size();
        const std::u16string_view component = shownPath.substr(start, end - start);
        if (component.find(kReplacement) == std::u16string_view::npos) {
            exact += component;
        } else {
            const std::vector<std::u16string> found = LookAlikes(exact.empty() ? u"." : exact, component);
            if (found.size() > 1)
                throw EInOutError(Said(MessageId::AmbiguousName, {Verbatim(std::u16string(shownPath))}));
            exact += found.empty() ? std::u16string(component) : found.front();
        }
        if (end < shownPath.size())
            exact += u'/';
        start = end + 1;
    }
    return exact;
}

} // namespace velmora::platform
