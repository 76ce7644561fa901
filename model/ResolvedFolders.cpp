#include "ResolvedFolders.h"

#include "platform/FileOperations.h"

#include <vector>

namespace velmora {

namespace {

#ifdef _WIN32
constexpr bool IsSeparator(char16_t c) noexcept
{
    return c == u'/' || c == u'\\';
}
#else
constexpr bool IsSeparator(char16_t c) noexcept
{
    return c == u'/';
}
#endif

// The last name of a folder path, and the path that holds it; no parent
// for a root, a drive or a bare name, which the system resolves whole.
struct Parts {
    std::u16string_view parent;
    std::u16string_view name;
    bool hasParent = false;
};

Parts Split(std::u16string_view folder)
{
    std::size_t end = folder.size();
    while (end > 0 && IsSeparator(folder[end - 1]))
        --end;
    std::size_t s = end;
    while (s > 0 && !IsSeparator(folder[s - 1]))
        --s;
    if (s == 0 || end == 0)
        return {};
    std::size_t parentEnd = s;
    while (parentEnd > 0 && IsSeparator(folder[parentEnd - 1]))
        --parentEnd;
    // "/x" and "C:\x": the root keeps its separator.
    if (parentEnd == 0 || folder[parentEnd - 1] == u':')
        parentEnd = s;
    return {folder.substr(0, parentEnd), folder.substr(s, end - s), true};
}

std::u16string Whole(std::u16string_view folder)
{
    if (auto resolved = platform::ResolvedFolderPath(folder))
        return std::move(*resolved);
    return std::u16string(folder);
}

} // namespace

std::u16string ResolvedFolders::Of(std::u16string_view folder)
{
    // The chain of folders not yet known, from `folder` up, resolved from
    // the top down without recursion.
    std::vector<std::u16string_view> chain;
    std::u16string_view at = folder;
    std::u16string base;
    for (;;) {
        if (const auto known = known_.find(std::u16string(at)); known != known_.end()) {
            base = known->second;
            break;
        }
        const Parts parts = Split(at);
        if (!parts.hasParent || parts.name == u"." || parts.name == u"..") {
            base = Whole(at);
            known_.emplace(std::u16string(at), base);
            break;
        }
        chain.push_back(at);
        at = parts.parent;
    }
    while (!chain.empty()) {
        const std::u16string_view next = chain.back();
        chain.pop_back();
        const Parts parts = Split(next);
        if (platform::IsLink(next)) {
            base = Whole(next);
        } else {
            if (base.empty() || !IsSeparator(base.back()))
                base += u'/';
            base += parts.name;
        }
        known_.emplace(std::u16string(next), base);
    }
    return base;
}

} // namespace velmora
