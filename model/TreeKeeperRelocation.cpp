#include "TreeKeeper.h"

// Names told before a folder above them moved, followed to where the
// folder went.

namespace velmora {

namespace {

// `path` is below `folder`, by the host's separators.
bool IsInside(const std::u16string &path, const std::u16string &folder)
{
    if (path.size() <= folder.size() || !path.starts_with(folder))
        return false;
    const char16_t next = path[folder.size()];
#ifdef _WIN32
    return next == u'\\' || next == u'/';
#else
    return next == u'/';
#endif
}

} // namespace

// Where a path told before a folder above it was renamed by the watch
// is now; the path itself when it is there, or when no such folder is.
std::u16string TreeKeeper::WhereNow(std::u16string path) const
{
    const auto there = [this](const std::u16string &at) {
        const std::optional<WatchedRoots::Reached> reached = roots_.Reach(at);
        return reached && reached->Listed().has_value();
    };
    for (int step = 0; step < 64 && !there(path); ++step) {
        bool moved = false;
        for (const auto &[from, to] : renamedFolders_) {
            if (IsInside(path, from)) {
                path = to + path.substr(from.size());
                moved = true;
                break;
            }
        }
        if (!moved)
            break;
    }
    return path;
}

} // namespace velmora
