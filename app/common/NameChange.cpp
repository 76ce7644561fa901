/*
 * Finds the part of a name that its conversion changes and gives it as positions or in words.
 * ChangeBetween strips the common start and end and widens the span to whole characters;
 * ShownChangeBetween converts that span to displayed units, and DescribeChange spells it out.
 * DescribeUndecodedName stands apart and only lists raw bytes.
 */
#include "NameChange.h"

#include "platform/CharacterKinds.h"
#include "platform/FileSystemEncoding.h"

#include <tuple>
#include <utility>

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

} // namespace

NameChange ChangeBetween(std::u16string_view source, std::u16string_view dest)
{
    // For q U+0307 U+0323 becoming q U+0323 U+0307 the common start is 1, but a mark follows it,
    // so it drops to 0 and both spans are 3 long.
    std::size_t prefix = 0;
    while (prefix < source.size() && prefix < dest.size() && source[prefix] == dest[prefix])
        ++prefix;
    if (prefix == source.size() && prefix == dest.size())
        return {prefix, 0, prefix, 0};
    // Step back to the start of the character whose marks change.
    while (prefix > 0 && (Attaches(source, prefix) || Attaches(dest, prefix)))
        --prefix;

    // Bounded by what lies after the prefix, so the two never overlap: aa against a gives prefix
    // 1, suffix 0 and spans of 1 and 0.
    std::size_t suffix = 0;
    while (suffix < source.size() - prefix && suffix < dest.size() - prefix
           && source[source.size() - 1 - suffix] == dest[dest.size() - 1 - suffix])
        ++suffix;
    // The same text after the change starts on a character of its own.
    while (suffix > 0 && (Attaches(source, source.size() - suffix) || Attaches(dest, dest.size() - suffix)))
        --suffix;

    return {prefix, source.size() - prefix - suffix, prefix, dest.size() - prefix - suffix};
}

NameChange ShownChangeBetween(std::u16string_view source, std::u16string_view dest)
{
    const NameChange change = ChangeBetween(source, dest);
    const auto shown = [](std::u16string_view name, std::size_t start, std::size_t length) {
        // Positions are lengths of displayed prefixes. After one leading byte shown as \xE9, four
        // units, a span that starts at 1 is shown from 4.
        const std::size_t before = platform::ForDisplay(name.substr(0, start)).size();
        return std::pair{before, platform::ForDisplay(name.substr(0, start + length)).size() - before};
    };
    NameChange result;
    std::tie(result.sourceStart, result.sourceLength) = shown(source, change.sourceStart, change.sourceLength);
    std::tie(result.destStart, result.destLength) = shown(dest, change.destStart, change.destLength);
    return result;
}

std::u16string DescribeChange(std::u16string_view source, std::u16string_view dest)
{
    const NameChange change = ChangeBetween(source, dest);
    if (!change.Changes())
        return {};
    return Spelled(source.substr(change.sourceStart, change.sourceLength)) + u" \u2192 "
           + Spelled(dest.substr(change.destStart, change.destLength));
}

platform::Message DescribeUndecodedName(std::u16string_view name)
{
    std::u16string bytes;
    for (const char16_t c : name) {
        // Units that are not escaped bytes are skipped, so a name without them gives an empty
        // argument.
        if (platform::IsEscapedByte(c)) {
            if (!bytes.empty())
                bytes += u' ';
            bytes += platform::ForDisplay(std::u16string_view(&c, 1));
        }
    }
    return platform::Said(platform::MessageId::HintNotUtf8, {platform::Verbatim(std::move(bytes))});
}

} // namespace velmora
