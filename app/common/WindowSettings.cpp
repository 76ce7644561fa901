/*
 * Turns a window's settings into named text values and back. ReadWindowSettings starts from a
 * default WindowSettings and replaces a field only when the store holds text it can make sense of,
 * so one damaged value does not cost the other settings. WriteWindowSettings puts out the same
 * names, and the two must change together: a name or a spelling altered in one is lost on the
 * other.
 */
#include "WindowSettings.h"

#include <algorithm>
#include <charconv>

namespace velmora {

namespace {

// The names, the same in the registry and in the settings file.
constexpr std::u16string_view kIncludeSubfolders = u"IncludeSubfolders";
constexpr std::u16string_view kFilter = u"Filter";
// Written by the versions before the filters: "1" for the rows still to do.
constexpr std::u16string_view kPendingOnly = u"PendingOnly";
constexpr std::u16string_view kKeepBoth = u"KeepBoth";
constexpr std::u16string_view kLogHeight = u"LogHeight";
constexpr std::u16string_view kFileDialog = u"FileDialog";
constexpr std::u16string_view kFolderDialog = u"FolderDialog";
constexpr std::u16string_view kGeometry = u"Geometry";
constexpr std::u16string_view kEncoding = u"Encoding";
constexpr std::u16string_view kFixMojibake = u"FixMojibake";
constexpr std::u16string_view kKeepCjkCompat = u"KeepCjkCompat";
// A value of Encoding, not a name in the store; reading tests for it before it looks among the
// encodings' own names.
constexpr std::u16string_view kAuto = u"auto";

// Taller than any screen: a value beyond it was not written by us.
constexpr int kTallestLog = 4000;

bool Switch(const SettingsStore &store, std::u16string_view name, bool fallback)
{
    const std::optional<std::u16string> value = store.Read(name);
    if (value == u"1")
        return true;
    if (value == u"0")
        return false;
    return fallback;
}

// Takes plain digits alone: a sign, a blank or a letter anywhere gives the fallback, which is
// returned as it is, without the clamp. So "120x" gives the fallback and "9999" gives 4000.
int Height(const SettingsStore &store, std::u16string_view name, int fallback)
{
    const std::optional<std::u16string> value = store.Read(name);
    // Six digits make at most 999999, which fits an int, so from_chars below cannot overflow and
    // its result needs no check.
    if (!value || value->empty() || value->size() > 6)
        return fallback;
    std::string digits;
    for (const char16_t c : *value) {
        if (c < u'0' || c > u'9')
            return fallback;
        digits += static_cast<char>(c);
    }
    int height = fallback;
    std::from_chars(digits.data(), digits.data() + digits.size(), height);
    return std::clamp(height, plan::kMinLogHeight, kTallestLog);
}

std::u16string Number(int value)
{
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

} // namespace

WindowSettings ReadWindowSettings(const SettingsStore &store)
{
    WindowSettings settings;
    settings.includeSubfolders = Switch(store, kIncludeSubfolders, settings.includeSubfolders);
    // A Filter that is recognised wins. PendingOnly counts only when Filter is missing or unknown,
    // so an old value left in the store cannot override a newer choice.
    if (const std::optional<RowFilter> filter = FilterNamed(store.Read(kFilter).value_or(u"")))
        settings.filter = *filter;
    else if (Switch(store, kPendingOnly, false))
        settings.filter = RowFilter::StillToDo;
    settings.keepBoth = Switch(store, kKeepBoth, settings.keepBoth);
    settings.logHeight = Height(store, kLogHeight, settings.logHeight);
    settings.fileDialog = store.Read(kFileDialog).value_or(u"");
    settings.folderDialog = store.Read(kFolderDialog).value_or(u"");
    settings.geometry = store.Read(kGeometry).value_or(u"");
    // Text that is neither "auto" nor a known encoding leaves both the mode and the encoding at
    // their defaults.
    const std::u16string encoding = store.Read(kEncoding).value_or(u"");
    if (encoding == kAuto) {
        settings.decoding.mode = NameDecoding::Mode::Auto;
    } else if (const std::optional<platform::LegacyEncoding> named = platform::EncodingNamed(encoding)) {
        settings.decoding.mode = NameDecoding::Mode::One;
        settings.decoding.encoding = *named;
    }
    settings.decoding.fixMojibake = Switch(store, kFixMojibake, false);
    settings.decoding.keepCjkCompat = Switch(store, kKeepCjkCompat, false);
    return settings;
}

void WriteWindowSettings(SettingsStore &store, const WindowSettings &settings)
{
    store.Write(kIncludeSubfolders, settings.includeSubfolders ? u"1" : u"0");
    store.Write(kFilter, NameOfFilter(settings.filter));
    store.Write(kKeepBoth, settings.keepBoth ? u"1" : u"0");
    store.Write(kLogHeight, Number(settings.logHeight));
    store.Write(kFileDialog, settings.fileDialog);
    store.Write(kFolderDialog, settings.folderDialog);
    store.Write(kGeometry, settings.geometry);
    const NameDecoding &decoding = settings.decoding;
    // The encoding's name is stored in mode One alone; an encoding held while another mode is set
    // is not kept for the next start.
    store.Write(kEncoding, decoding.mode == NameDecoding::Mode::Auto  ? kAuto
                           : decoding.mode == NameDecoding::Mode::One ? platform::NameOf(decoding.encoding)
                                                                      : std::u16string_view());
    store.Write(kFixMojibake, decoding.fixMojibake ? u"1" : u"0");
    store.Write(kKeepCjkCompat, decoding.keepCjkCompat ? u"1" : u"0");
}

} // namespace velmora
