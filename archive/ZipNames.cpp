/*
 * Works out the right name of each entry of a zip archive and marks the entries to be rewritten.
 * NameEntries lets ChooseEncoding settle one encoding from the names that do not state their own,
 * then has NameOf read and normalize each name with that choice. Only when the names are all read
 * does it compare them, since two entries can meet in one name just by being decoded and
 * normalized. The results keep the directory's order, so an index here is also an index there.
 */
#include "ZipNames.h"

#include "normalize/Velmorize.h"
#include "platform/FileSystemEncoding.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace velmora::archive {

using platform::LegacyEncoding;

namespace {

// The encodings an archive's names are looked for in, without a choice.
constexpr LegacyEncoding kArchiveEncodings[] = {LegacyEncoding::Cp932, LegacyEncoding::EucJp, LegacyEncoding::Cp949,
                                                LegacyEncoding::Gb18030, LegacyEncoding::Big5};

bool IsAscii(std::string_view bytes) noexcept
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// FromFileSystemPath turns bytes that are not UTF-8 into escape units instead of failing, so the
// test for those units afterwards is what makes this reading strict.
std::optional<std::u16string> AsUtf8(std::string_view bytes)
{
    std::u16string text = platform::FromFileSystemPath(bytes);
    if (platform::HasEscapedBytes(text))
        return std::nullopt;
    return text;
}

// Each part of a path in NFC; nothing when the text has no byte form (a NUL).
std::optional<std::u16string> NormalizedPath(std::u16string_view path, bool keepCjkCompat)
{
    if (path.find(u'\0') != std::u16string_view::npos)
        return std::nullopt;
    std::u16string normalized;
    normalized.reserve(path.size());
    std::size_t start = 0;
    while (true) {
        const std::size_t slash = path.find(u'/', start);
        const std::u16string_view part = path.substr(start, slash == std::u16string_view::npos ? slash : slash - start);
        normalized += NormalizeFileName(part, keepCjkCompat);
        if (slash == std::u16string_view::npos)
            break;
        normalized += u'/';
        start = slash + 1;
    }
    return normalized;
}

// Whether the entry's name is read in the archive's encoding.
bool NeedsArchiveEncoding(const ZipEntry &entry)
{
    return (entry.flags & kFlagUtf8) == 0 && !IsAscii(entry.name) && !entry.UnicodePath();
}

// Tells whether the decoded text holds letters that speak for one language. Gb18030 and Big5 have
// no such sign here, so a name never scores above 1 for them in Plausibility.
bool HasLettersOnlyOf(std::u16string_view text, LegacyEncoding encoding) noexcept
{
    const auto kana = [](char16_t c) { return c >= 0x3040 && c <= 0x30FF; };
    const auto hangul = [](char16_t c) { return c >= 0xAC00 && c <= 0xD7A3; };
    switch (encoding) {
    case LegacyEncoding::Cp932:
    case LegacyEncoding::EucJp: return std::any_of(text.begin(), text.end(), kana);
    // Chinese text read as CP949 holds Hangul among Hanja: Korean names are
    // Hangul without Hanja, nearly always.
    case LegacyEncoding::Cp949:
        return std::any_of(text.begin(), text.end(), hangul)
               && std::none_of(text.begin(), text.end(), [](char16_t c) { return c >= 0x4E00 && c <= 0x9FFF; });
    default: return false;
    }
}

// How well a name reads in an encoding: not plausibly (0), as text of its
// script (1), with letters only its language writes (kana; Hangul alone: 2). Han
// characters alone read in every East Asian encoding.
std::size_t Plausibility(const std::string &name, LegacyEncoding encoding)
{
    const std::vector<LegacyEncoding> plausible = PlausibleEncodings(platform::FromFileSystemPath(name));
    if (std::find(plausible.begin(), plausible.end(), encoding) == plausible.end())
        return 0;
    const std::optional<std::u16string> text = platform::DecodedStrictly(name, encoding);
    return text && HasLettersOnlyOf(*text, encoding) ? 2 : 1;
}

// The outcome for the whole archive. With its members at their defaults the names are UTF-8, or
// there are none to decide about; `undecided` and `unreadable` both make NameOf leave such names
// unread.
struct Choice {
    std::optional<LegacyEncoding> encoding;
    std::vector<LegacyEncoding> undecided;
    bool unreadable = false;
};

Choice ChooseEncoding(const ZipDirectory &directory, const NameDecoding &decoding)
{
    std::vector<const std::string *> names;
    for (const ZipEntry &entry : directory.entries) {
        if (NeedsArchiveEncoding(entry))
            names.push_back(&entry.name);
    }
    Choice choice;
    // A chosen encoding comes before the UTF-8 test, so names that are valid UTF-8 are then read
    // in the chosen encoding too.
    if (decoding.mode == NameDecoding::Mode::One) {
        choice.encoding = decoding.encoding;
        return choice;
    }
    if (std::all_of(names.begin(), names.end(), [](const std::string *name) { return AsUtf8(*name).has_value(); }))
        return choice;
    // Every name must read strictly; the most plausible readings win.
    std::vector<LegacyEncoding> best;
    std::size_t bestScore = 0;
    for (const LegacyEncoding encoding : kArchiveEncodings) {
        std::size_t score = 0;
        bool all = true;
        for (const std::string *name : names) {
            if (!platform::DecodedStrictly(*name, encoding)) {
                all = false;
                break;
            }
            score += Plausibility(*name, encoding);
        }
        if (!all)
            continue;
        // Scores add up over the names: with three names, 2 + 1 + 1 = 4 beats 1 + 1 + 1 = 3 and
        // drops the earlier candidates. As the best score starts at 0, encodings that read every
        // name but none plausibly are kept as equals while nothing scores higher.
        if (score > bestScore) {
            best.clear();
            bestScore = score;
        }
        if (score == bestScore)
            best.push_back(encoding);
    }
    if (best.empty()) {
        choice.unreadable = true;
        return choice;
    }
    if (best.size() == 1) {
        choice.encoding = best.front();
        return choice;
    }
    // Detection runs over the names joined together, which gives it more text than one short name.
    // The first listed guess with a confidence of 50 or more that is also among the tied encodings
    // wins.
    std::string joined;
    for (const std::string *name : names) {
        joined += *name;
        joined += '\n';
    }
    for (const platform::DetectedEncoding &detected : platform::DetectedEncodings(joined)) {
        if (detected.confidence >= 50 && std::find(best.begin(), best.end(), detected.encoding) != best.end()) {
            choice.encoding = detected.encoding;
            return choice;
        }
    }
    choice.undecided = std::move(best);
    return choice;
}

// The sources are tried in a fixed order: the entry's own 0x7075 field, its UTF-8 flag, plain
// ASCII, then the archive's shared choice. The first that applies decides alone; when its bytes do
// not read, the entry becomes Unread instead of going on to the next source.
EntryName NameOf(const ZipEntry &entry, const Choice &choice, bool keepCjkCompat)
{
    EntryName named;
    std::optional<std::u16string> text;
    if (const std::optional<std::string> unicode = entry.UnicodePath()) {
        text = AsUtf8(*unicode);
        named.source = NameSource::UnicodePath;
    } else if ((entry.flags & kFlagUtf8) != 0) {
        text = AsUtf8(entry.name);
        named.source = NameSource::Utf8Flag;
    } else if (IsAscii(entry.name)) {
        text = platform::FromFileSystemPath(entry.name);
        named.source = NameSource::Ascii;
    } else if (!choice.undecided.empty() || choice.unreadable) {
        text = std::nullopt;
    } else if (choice.encoding) {
        text = platform::DecodedStrictly(entry.name, *choice.encoding);
        named.source = NameSource::Archive;
    } else {
        text = AsUtf8(entry.name);
        named.source = NameSource::Archive;
    }
    if (text)
        text = NormalizedPath(*text, keepCjkCompat);
    if (!text) {
        named.source = NameSource::Unread;
        named.name = platform::FromFileSystemPath(entry.name);
        return named;
    }
    named.name = std::move(*text);
    const std::string bytes = platform::ToFileSystemPath(named.name);
    // An entry is also rewritten when it merely carries a 0x7075 field, even one whose check
    // fails, though its name bytes may already be right.
    named.changes = bytes != entry.name || ((entry.flags & kFlagUtf8) == 0 && !IsAscii(bytes))
                    || entry.HasUnicodePathField();
    return named;
}

// Folders and files meet in one tree: "a/" and "a" are one name.
std::u16string_view TwinKey(std::u16string_view name) noexcept
{
    if (!name.empty() && name.back() == u'/')
        name.remove_suffix(1);
    return name;
}

} // namespace

std::size_t ArchiveNames::Changes() const noexcept
{
    return static_cast<std::size_t>(std::count_if(entries.begin(), entries.end(), [](const EntryName &e) { return e.changes; }));
}

std::size_t ArchiveNames::Twins() const noexcept
{
    return static_cast<std::size_t>(
        std::count_if(entries.begin(), entries.end(), [](const EntryName &e) { return e.twinOf >= 0 && !e.numbered; }));
}

std::size_t ArchiveNames::Unread() const noexcept
{
    return static_cast<std::size_t>(
        std::count_if(entries.begin(), entries.end(), [](const EntryName &e) { return e.source == NameSource::Unread; }));
}

ArchiveNames NameEntries(const ZipDirectory &directory, const NameDecoding &decoding, TwinChoice twins)
{
    const Choice choice = ChooseEncoding(directory, decoding);
    ArchiveNames names;
    names.encoding = choice.encoding;
    names.undecided = choice.undecided;
    names.unreadable = choice.unreadable;
    names.entries.reserve(directory.entries.size());
    for (const ZipEntry &entry : directory.entries)
        names.entries.push_back(NameOf(entry, choice, decoding.keepCjkCompat));

    // The first holder of a name is the entry that keeps it unchanged, or
    // else the first in the archive's order.
    std::unordered_map<std::u16string_view, std::int64_t> holder;
    // The keys are views into the strings of `names.entries`. They stay valid because that vector
    // no longer grows and the loop below renames only entries that are not the holder of their
    // name.
    holder.reserve(names.entries.size());
    for (std::size_t pass = 0; pass < 2; ++pass) {
        for (std::size_t i = 0; i < names.entries.size(); ++i) {
            const EntryName &named = names.entries[i];
            // The first pass takes the entries that keep their name, the second those that change,
            // and try_emplace does not replace a holder. If entry 0 would become "a" and entry 1
            // already is "a", entry 1 holds the name and entry 0 is its twin.
            if ((pass == 0) == named.changes)
                continue;
            holder.try_emplace(TwinKey(named.name), static_cast<std::int64_t>(i));
        }
    }
    // Every name the archive holds, gathered only when a twin is to be
    // numbered: most archives have none.
    std::unordered_set<std::u16string> taken;
    const auto gatherTaken = [&] {
        if (!taken.empty())
            return;
        taken.reserve(names.entries.size());
        for (const EntryName &each : names.entries)
            taken.emplace(TwinKey(each.name));
    };
    for (std::size_t i = 0; i < names.entries.size(); ++i) {
        EntryName &named = names.entries[i];
        const std::int64_t first = holder.at(TwinKey(named.name));
        // Entries that shared a name in the archive already and do not change are left alone; only
        // an entry that would change can become a twin.
        if (first == static_cast<std::int64_t>(i) || !named.changes)
            continue;
        named.twinOf = first;
        if (twins == TwinChoice::Skip) {
            // A skipped twin keeps its old bytes in the archive; `name` still tells the name it
            // would have had.
            named.changes = false;
            continue;
        }
        gatherTaken();
        const bool folder = named.name.back() == u'/';
        const std::u16string base(TwinKey(named.name));
        for (int number = 2;; ++number) {
            std::u16string candidate = NumberedName(base, number, folder);
            // A successful insert both proves the candidate free and reserves it, so a further
            // twin of the same name moves on to a later number.
            if (taken.insert(candidate).second) {
                named.name = folder ? candidate + u'/' : std::move(candidate);
                named.numbered = true;
                break;
            }
        }
    }
    return names;
}

bool IsMacMetadata(std::string_view name) noexcept
{
    if (name.starts_with("__MACOSX/") || name == "__MACOSX")
        return true;
    // A folder's closing slash is passed over by starting the search one character before it: in
    // "a/._b/" it starts at index 4, finds the slash at 1 and leaves "._b/".
    const std::size_t slash = name.rfind('/', name.size() > 1 ? name.size() - 2 : 0);
    const std::string_view last = name.substr(slash == std::string_view::npos ? 0 : slash + 1);
    return last.starts_with("._");
}

} // namespace velmora::archive
