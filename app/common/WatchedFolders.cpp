/*
 * Keeps the list of watched folders in the settings store and tests whether a folder can be
 * watched. The list is stored as a count and one numbered value a folder, which reading and
 * writing must lay out alike. WatchableFolders tries each folder on a real watch, and
 * StateOfWatchedFolder derives a single folder's state from that same trial.
 */
#include "WatchedFolders.h"

#include "platform/AbsolutePath.h"
#include "platform/Exceptions.h"
#include "platform/FolderWatch.h"

#include <algorithm>
#include <charconv>

namespace velmora {

namespace {

constexpr std::u16string_view kCount = u"Watch/Count";
constexpr std::u16string_view kPaused = u"Watch/Paused";
// Folders that may hold any character are kept one a value.
constexpr std::u16string_view kFolder = u"Watch/Folder";
// More is not a list anyone keeps by hand: a larger count was not written by us.
constexpr int kMostFolders = 1000;

std::u16string Number(int value)
{
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

// A damaged count reads as no folders: "12" gives 12, while "", "12a" and "10000" give 0. Four
// digits pass, so "1001" is then cut to 1000.
int Count(const SettingsStore &store)
{
    const std::u16string value = store.Read(kCount).value_or(u"");
    if (value.empty() || value.size() > 4)
        return 0;
    std::string digits;
    for (const char16_t c : value) {
        if (c < u'0' || c > u'9')
            return 0;
        digits += static_cast<char>(c);
    }
    int count = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), count);
    return std::min(count, kMostFolders);
}

std::u16string FolderKey(int index)
{
    return std::u16string(kFolder) + Number(index);
}

} // namespace

WatchSettings ReadWatchSettings(const SettingsStore &store)
{
    WatchSettings settings;
    const int count = Count(store);
    for (int i = 0; i < count; ++i) {
        std::u16string folder = store.Read(FolderKey(i)).value_or(u"");
        // Missing and repeated values are skipped, so the list may come out shorter than the
        // count.
        if (!folder.empty() && std::find(settings.folders.begin(), settings.folders.end(), folder)
                                   == settings.folders.end())
            settings.folders.push_back(std::move(folder));
    }
    settings.paused = store.Read(kPaused).value_or(u"") == u"1";
    return settings;
}

void WriteWatchSettings(SettingsStore &store, const WatchSettings &settings)
{
    const int count = std::min(static_cast<int>(settings.folders.size()), kMostFolders);
    // Values past the new count stay in the store unread: going from three folders to two leaves
    // Watch/Folder2 behind.
    for (int i = 0; i < count; ++i)
        store.Write(FolderKey(i), settings.folders[static_cast<std::size_t>(i)]);
    store.Write(kCount, Number(count));
    store.Write(kPaused, settings.paused ? u"1" : u"0");
}

// True when the list grew, which tells the caller whether it needs writing.
bool AddWatchedFolders(WatchSettings &settings, const std::vector<std::u16string> &folders)
{
    bool added = false;
    for (const std::u16string &given : folders) {
        // One folder, one entry, however it was spelt.
        const std::u16string folder = given.empty() ? given : platform::RootPath(given);
        if (folder.empty()
            || std::find(settings.folders.begin(), settings.folders.end(), folder) != settings.folders.end())
            continue;
        settings.folders.push_back(folder);
        added = true;
    }
    return added;
}

WatchedFolderState StateOfWatchedFolder(std::u16string_view folder, bool running, bool paused)
{
    std::vector<std::pair<std::u16string, platform::Message>> refused;
    WatchableFolders({std::u16string(folder)}, refused);
    // Tested before the pause, so a folder that cannot be watched shows as failed even while
    // paused.
    if (!refused.empty())
        return {WatchState::Failed, refused.front().second};
    if (paused)
        return {WatchState::Paused, std::nullopt};
    return {running ? WatchState::Watching : WatchState::Stopped, std::nullopt};
}

std::vector<std::u16string> WatchableFolders(const std::vector<std::u16string> &folders,
                                             std::vector<std::pair<std::u16string, platform::Message>> &refused)
{
    std::vector<std::u16string> watchable;
    for (const std::u16string &folder : folders) {
        // Each folder gets a watch of its own, used only for this test; one that throws is refused
        // with its reason, and the rest are still tried.
        try {
            // The watch's own test of a root: there, a folder, readable.
            platform::NewFolderWatch()->WatchRoot(folder);
            watchable.push_back(folder);
        } catch (const platform::Exception &e) {
            refused.emplace_back(folder, e.Text());
        }
    }
    return watchable;
}

} // namespace velmora
