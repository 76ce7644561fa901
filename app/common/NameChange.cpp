#include "NameChange.h"

#include "WindowMessageIds.h"
#include "platform/CharacterKinds.h"
#include "platform/FileSystemEncoding.h"

#include <algorithm>
#include <cstdint>

namespace velmora {

namespace {

bool IsTrail(char16_t c)
{
    return (c & 0xFC00U) == 0xDC00U;
}

// The code point that starts at `at`.
char32_t CodePointAt(std::u16string_view text, std::size_t at)
{
    // The caller must keep the index inside the text. An unpaired surrogate is returned as it is.
    const char16_t c = text[at];
    if ((c & 0xFC00U) == 0xD800U && at + 1 < text.size() && IsTrail(text[at + 1]))
        return 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (static_cast<char32_t>(text[at + 1]) - 0xDC00);
    return c;
}

// A mark that attaches to what precedes it: it belongs with its base.
bool Attaches(std::u16string_view text, std::size_t at)
{
    if (at >= text.size())
        return false;
    // An index between the halves of a surrogate pair counts as attached, so a span edge moves off
    // it.
    if (IsTrail(text[at]) && at > 0 && (text[at - 1] & 0xFC00U) == 0xD800U)
        return true;
    const char32_t c = CodePointAt(text, at);
    // Combining marks, and Hangul vowels and final consonants (jamo that
    // compose with the syllable before them).
    return platform::IsCombiningMark(c) || (c >= 0x1160 && c <= 0x11FF);
}

std::u16string Hex(char32_t c)
{
    static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
    std::u16string digits;
    // Runs at least four times, so U+3099 keeps four digits, 0 gives 0000 and U+1F600 gets five.
    for (char32_t rest = c; rest != 0 || digits.size() < 4; rest >>= 4)
        digits.insert(digits.begin(), kDigits[rest & 0xFU]);
    return u"U+" + digits;
}

std::u16string Spelled(std::u16string_view text)
{
    // Bytes that are not UTF-8 are no characters: written as bytes.
    if (platform::HasEscapedBytes(text))
        return platform::ForDisplay(text);
    std::u16string spelled;
    for (std::size_t i = 0; i < text.size();) {
        const char32_t c = CodePointAt(text, i);
        const std::size_t width = c > 0xFFFF ? 2 : 1;
        if (!spelled.empty())
            spelled += u" + ";
        spelled += text.substr(i, width);
        spelled += u' ';
        spelled += Hex(c);
        i += width;
    }
    return spelled;
}

struct Span {
    std::size_t start = 0;
    std::size_t length = 0;
};

// The name cut into characters with what attaches to them; an undecodable
// run is one piece, since its bytes are one unknown text.
std::vector<Span> Characters(std::u16string_view text)
{
    std::vector<Span> characters;
    const std::vector<platform::UndecodableRun> runs = platform::UndecodableRuns(text);
    auto run = runs.begin();
    for (std::size_t i = 0; i < text.size();) {
        std::size_t end = i + 1;
        if (run != runs.end() && run->start == i) {
            end = i + run->length;
            ++run;
        } else {
            while (end < text.size() && Attaches(text, end) && (run == runs.end() || end < run->start))
                ++end;
        }
        characters.push_back({i, end - i});
        i = end;
    }
    return characters;
}

// Past this many cells (names of thousands of characters, which no file
// system holds) the changes are one span from the first to the last.
constexpr std::size_t kMostCells = 1U << 20;

} // namespace

std::vector<NameChange> ChangesBetween(std::u16string_view source, std::u16string_view dest)
{
    const std::vector<Span> from = Characters(source);
    const std::vector<Span> to = Characters(dest);
    const std::size_t n = from.size();
    const std::size_t m = to.size();
    const auto same = [&](std::size_t i, std::size_t j) {
        return source.substr(from[i].start, from[i].length) == dest.substr(to[j].start, to[j].length);
    };
    // The characters both names share at their ends need no table.
    std::size_t head = 0;
    while (head < n && head < m && same(head, head))
        ++head;
    std::size_t tail = 0;
    while (tail < n - head && tail < m - head && same(n - 1 - tail, m - 1 - tail))
        ++tail;
    const std::size_t rows = n - head - tail;
    const std::size_t columns = m - head - tail;
    if (rows == 0 && columns == 0)
        return {};

    // The longest run of characters both share in order (a name is at most
    // a few hundred characters); past a size no name has, one change.
    std::vector<std::uint16_t> shared;
    if (rows * columns <= kMostCells) {
        shared.assign((rows + 1) * (columns + 1), 0);
        const auto at = [&](std::size_t i, std::size_t j) -> std::uint16_t & { return shared[i * (columns + 1) + j]; };
        for (std::size_t i = rows; i-- > 0;)
            for (std::size_t j = columns; j-- > 0;)
                at(i, j) = same(head + i, head + j) ? static_cast<std::uint16_t>(at(i + 1, j + 1) + 1)
                                                    : std::max(at(i + 1, j), at(i, j + 1));
    }
    const auto sharedAt = [&](std::size_t i, std::size_t j) {
        return shared.empty() ? std::uint16_t{0} : shared[i * (columns + 1) + j];
    };

    // Walk the table: a character both share closes the change before it.
    // What goes is [goesFrom, i) of the source's characters, what comes
    // [comesFrom, j) of the NFC name's.
    std::vector<NameChange> changes;
    const auto startOf = [](const std::vector<Span> &characters, std::size_t k, std::size_t size) {
        return k < characters.size() ? characters[k].start : size;
    };
    const auto close = [&](std::size_t goesFrom, std::size_t goesTo, std::size_t comesFrom, std::size_t comesTo) {
        const std::size_t goes = goesTo - goesFrom;
        const std::size_t comes = comesTo - comesFrom;
        const std::size_t parts = goes == comes ? goes : (goes + comes != 0 ? 1 : 0);
        for (std::size_t k = 0; k < parts; ++k) {
            const std::size_t sourceFrom = goes == comes ? goesFrom + k : goesFrom;
            const std::size_t sourceTo = goes == comes ? sourceFrom + 1 : goesTo;
            const std::size_t destFrom = goes == comes ? comesFrom + k : comesFrom;
            const std::size_t destTo = goes == comes ? destFrom + 1 : comesTo;
            NameChange change;
            change.sourceStart = startOf(from, sourceFrom, source.size());
            change.sourceLength = startOf(from, sourceTo, source.size()) - change.sourceStart;
            change.destStart = startOf(to, destFrom, dest.size());
            change.destLength = startOf(to, destTo, dest.size()) - change.destStart;
            changes.push_back(change);
        }
    };
    std::size_t i = 0;
    std::size_t j = 0;
    std::size_t goesFrom = 0;
    std::size_t comesFrom = 0;
    while (i < rows || j < columns) {
        if (i < rows && j < columns && same(head + i, head + j) && sharedAt(i, j) == sharedAt(i + 1, j + 1) + 1) {
            close(head + goesFrom, head + i, head + comesFrom, head + j);
            goesFrom = ++i;
            comesFrom = ++j;
        } else if (j == columns || (i < rows && sharedAt(i + 1, j) >= sharedAt(i, j + 1))) {
            ++i;
        } else {
            ++j;
        }
    }
    close(head + goesFrom, head + i, head + comesFrom, head + j);
    return changes;
}

std::vector<NameChange> ShownChangesBetween(std::u16string_view source, std::u16string_view dest)
{
    std::vector<NameChange> changes = ChangesBetween(source, dest);
    const auto shown = [](std::u16string_view name, std::size_t &start, std::size_t &length) {
        const std::size_t before = platform::ForDisplay(name.substr(0, start)).size();
        length = platform::ForDisplay(name.substr(0, start + length)).size() - before;
        start = before;
    };
    for (NameChange &change : changes) {
        shown(source, change.sourceStart, change.sourceLength);
        shown(dest, change.destStart, change.destLength);
    }
    return changes;
}

std::u16string DescribeChange(std::u16string_view source, std::u16string_view dest)
{
    std::u16string described;
    for (const NameChange &change : ChangesBetween(source, dest)) {
        if (!described.empty())
            described += u'\n';
        described += Spelled(source.substr(change.sourceStart, change.sourceLength)) + u" \u2192 "
                     + Spelled(dest.substr(change.destStart, change.destLength));
    }
    return described;
}

platform::Message DescribeUndecodedName(std::u16string_view name)
{
    std::u16string bytes;
    for (const platform::UndecodableRun &run : platform::UndecodableRuns(name)) {
        if (!bytes.empty())
            bytes += u' ';
        bytes += platform::ForDisplay(name.substr(run.start, run.length));
    }
    return platform::Said(WindowMessageId::HintNotUtf8, {platform::Verbatim(std::move(bytes))});
}

} // namespace velmora
