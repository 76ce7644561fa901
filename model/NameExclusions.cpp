#include "NameExclusions.h"

#include "normalize/Velmorize.h"

#include <optional>

namespace velmora {

namespace {

// UTF-16 as code points; a lone surrogate (a byte that was not UTF-8) stays
// one code point of its own, so that "?" takes it as one character.
std::u32string CodePoints(std::u16string_view text)
{
    std::u32string points;
    points.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            points.push_back(0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10)
                             + (static_cast<char32_t>(text[i + 1]) - 0xDC00));
            ++i;
        } else {
            points.push_back(unit);
        }
    }
    return points;
}

// The set at `pattern[at]` (just after its "["): whether `c` is in it, and
// where the pattern goes on after its "]". Nothing when the set is never
// closed: then "[" is a character like any other.
struct SetMatch {
    bool matched;
    std::size_t next;
};

std::optional<SetMatch> MatchSet(std::u32string_view pattern, std::size_t at, char32_t c) noexcept
{
    bool negated = false;
    if (at < pattern.size() && (pattern[at] == U'!' || pattern[at] == U'^')) {
        negated = true;
        ++at;
    }
    bool matched = false;
    bool first = true;
    while (at < pattern.size()) {
        char32_t low = pattern[at];
        if (low == U']' && !first)
            return SetMatch{matched != negated, at + 1};
        first = false;
        if (low == U'\\' && at + 1 < pattern.size())
            low = pattern[++at];
        ++at;
        char32_t high = low;
        if (at + 1 < pattern.size() && pattern[at] == U'-' && pattern[at + 1] != U']') {
            high = pattern[at + 1];
            if (high == U'\\' && at + 2 < pattern.size()) {
                high = pattern[at + 2];
                ++at;
            }
            at += 2;
        }
        if (low <= c && c <= high)
            matched = true;
    }
    return std::nullopt;
}

} // namespace

bool MatchesPattern(std::u32string_view pattern, std::u32string_view name) noexcept
{
    // Iterative, with one place to go back to: the last "*" and the name
    // position it has taken up to. Linear for the patterns people write.
    std::size_t p = 0;
    std::size_t n = 0;
    std::size_t starP = std::u32string_view::npos;
    std::size_t starN = 0;
    while (n < name.size()) {
        if (p < pattern.size()) {
            const char32_t c = pattern[p];
            if (c == U'*') {
                starP = p++;
                starN = n;
                continue;
            }
            if (c == U'?') {
                ++p;
                ++n;
                continue;
            }
            if (c == U'[') {
                if (const std::optional<SetMatch> set = MatchSet(pattern, p + 1, name[n])) {
                    if (set->matched) {
                        p = set->next;
                        ++n;
                        continue;
                    }
                } else if (name[n] == U'[') {
                    ++p;
                    ++n;
                    continue;
                }
            } else {
                const bool escaped = c == U'\\' && p + 1 < pattern.size();
                if (name[n] == (escaped ? pattern[p + 1] : c)) {
                    p += escaped ? 2 : 1;
                    ++n;
                    continue;
                }
            }
        }
        if (starP == std::u32string_view::npos)
            return false;
        // The "*" takes one more character, and the rest is tried again.
        p = starP + 1;
        n = ++starN;
    }
    while (p < pattern.size() && pattern[p] == U'*')
        ++p;
    return p == pattern.size();
}

NameExclusions::NameExclusions(const std::vector<std::u16string> &patterns)
{
    for (const std::u16string &pattern : patterns)
        patterns_.push_back(CodePoints(NormalizeFileName(pattern)));
}

bool NameExclusions::Excludes(std::u16string_view name) const
{
    if (patterns_.empty())
        return false;
    const std::u32string asIs = CodePoints(name);
    for (const std::u32string &pattern : patterns_) {
        if (MatchesPattern(pattern, asIs))
            return true;
    }
    const std::u16string nfc = NormalizeFileName(std::u16string(name));
    if (nfc == name)
        return false;
    const std::u32string composed = CodePoints(nfc);
    for (const std::u32string &pattern : patterns_) {
        if (MatchesPattern(pattern, composed))
            return true;
    }
    return false;
}

} // namespace velmora
