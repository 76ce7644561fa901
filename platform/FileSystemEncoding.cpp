#include "FileSystemEncoding.h"

#include "Exceptions.h"

#include <algorithm>

namespace velmora::platform {

namespace {

constexpr bool IsLead(char16_t c) noexcept
{
    return (c & 0xFC00U) == 0xD800U;
}

constexpr bool IsTrail(char16_t c) noexcept
{
    return (c & 0xFC00U) == 0xDC00U;
}

// The length of the well-formed UTF-8 sequence at the start of `bytes`
// (Unicode's table 3-7: no overlong forms, no surrogates, nothing past
// U+10FFFF), and its code point; 0 when there is none.
std::size_t DecodeOne(std::string_view bytes, char32_t &c) noexcept
{
    const auto at = [&bytes](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char b0 = at(0);
    if (b0 < 0x80) {
        c = b0;
        return 1;
    }
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3;
        if (b0 == 0xE0)
            low = 0xA0;
        if (b0 == 0xED)
            high = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4;
        if (b0 == 0xF0)
            low = 0x90;
        if (b0 == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    if (bytes.size() < length)
        return 0;
    const unsigned char b1 = at(1);
    if (b1 < low || b1 > high)
        return 0;
    char32_t value = b0 & (0xFFU >> (length + 1));
    value = (value << 6) | (b1 & 0x3FU);
    for (std::size_t i = 2; i < length; ++i) {
        if ((at(i) & 0xC0U) != 0x80U)
            return 0;
        value = (value << 6) | (at(i) & 0x3FU);
    }
    c = value;
    return length;
}

} // namespace

std::string ToFileSystemPath(std::u16string_view path)
{
    // Written in place, a run converts two names for every entry: at most
    // three bytes for each unit (four for a pair of two).
    std::string out(path.size() * 3, '\0');
    char *at = out.data();
    const auto byte = [&at](unsigned value) { *at++ = static_cast<char>(static_cast<unsigned char>(value)); };
    for (std::size_t i = 0; i < path.size(); ++i) {
        const char16_t c = path[i];
        if (c < 0x80) {
            if (c == u'\0')
                throw EArgumentException(MessageId::InvalidPathChars);
            byte(c);
        } else if (c < 0x800) {
            byte(0xC0U | (c >> 6U));
            byte(0x80U | (c & 0x3FU));
        } else if (!IsLead(c) && !IsTrail(c)) {
            byte(0xE0U | (c >> 12U));
            byte(0x80U | ((c >> 6U) & 0x3FU));
            byte(0x80U | (c & 0x3FU));
        } else if (IsLead(c) && i + 1 < path.size() && IsTrail(path[i + 1])) {
            const char32_t full = 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (path[++i] - 0xDC00U);
            byte(0xF0U | (full >> 18U));
            byte(0x80U | ((full >> 12U) & 0x3FU));
            byte(0x80U | ((full >> 6U) & 0x3FU));
            byte(0x80U | (full & 0x3FU));
        } else if (IsEscapedByte(c)) {
            byte(c - 0xDC00U);
        } else {
            throw EArgumentException(MessageId::InvalidPathChars);
        }
    }
    out.resize(static_cast<std::size_t>(at - out.data()));
    return out;
}

std::u16string FromFileSystemPath(std::string_view bytes)
{
    std::u16string out(bytes.size(), u'\0');
    std::size_t at = 0;
    std::size_t i = 0;
    while (i < bytes.size()) {
        // Most of a path is ASCII, taken a byte at a time without decoding.
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte < 0x80) {
            out[at++] = byte;
            ++i;
            continue;
        }
        char32_t c = 0;
        std::size_t length = DecodeOne(bytes.substr(i), c);
        if (length == 0) {
            c = 0xDC00U + byte;
            length = 1;
        }
        if (c < 0x10000) {
            out[at++] = static_cast<char16_t>(c);
        } else {
            c -= 0x10000;
            out[at++] = static_cast<char16_t>(0xD800U + (c >> 10));
            out[at++] = static_cast<char16_t>(0xDC00U + (c & 0x3FFU));
        }
        i += length;
    }
    out.resize(at);
    return out;
}

std::size_t FileSystemPathLength(std::u16string_view path) noexcept
{
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < path.size(); ++i) {
        const char16_t c = path[i];
        if (c < 0x80 || IsEscapedByte(c))
            bytes += 1;
        else if (c < 0x800)
            bytes += 2;
        else if (IsLead(c) && i + 1 < path.size() && IsTrail(path[i + 1])) {
            bytes += 4;
            ++i;
        } else
            bytes += 3;
    }
    return bytes;
}

bool HasEscapedBytes(std::u16string_view text) noexcept
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (IsLead(text[i]) && i + 1 < text.size() && IsTrail(text[i + 1]))
            ++i;
        else if (IsEscapedByte(text[i]))
            return true;
    }
    return false;
}

namespace {

// Characters that would end a line, move the cursor or go unseen: C0
// controls, DELETE, C1 controls and the Unicode line and paragraph
// separators. Each is written out so that one name stays one line.
bool IsControl(char16_t c) noexcept
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029;
}

void AppendEscapedControl(std::u16string &out, char16_t c)
{
    static constexpr char16_t kHex[] = u"0123456789ABCDEF";
    switch (c) {
    case u'\n': out += u"\\n"; return;
    case u'\r': out += u"\\r"; return;
    case u'\t': out += u"\\t"; return;
    default: break;
    }
    if (c < 0x80) {
        out += u"\\x";
    } else {
        out += u"\\u";
        out += kHex[c >> 12];
        out += kHex[(c >> 8) & 0xFU];
    }
    out += kHex[(c >> 4) & 0xFU];
    out += kHex[c & 0xFU];
}

} // namespace

namespace {

// On Linux a backslash is a character of a name like any other, so that a
// name may hold the very text of an escape ("\xE9" as four characters):
// written "\\" it can never be read as one. On Windows it only separates
// names, and stays as it is.
#ifdef _WIN32
constexpr bool kBackslashInNames = false;
#else
constexpr bool kBackslashInNames = true;
#endif

void AppendEscapedByte(std::u16string &out, unsigned byte)
{
    static constexpr char16_t kHex[] = u"0123456789ABCDEF";
    out += u"\\x";
    out += kHex[(byte >> 4) & 0xFU];
    out += kHex[byte & 0xFU];
}

// The run's bytes, each written "\xNN": the escape units as the bytes they
// stand for, the rest as their UTF-8.
void AppendRunBytes(std::u16string &out, std::u16string_view run)
{
    for (std::size_t i = 0; i < run.size(); ++i) {
        const char16_t c = run[i];
        if (IsLead(c) && i + 1 < run.size() && IsTrail(run[i + 1])) {
            const char32_t code = 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (run[++i] - 0xDC00U);
            AppendEscapedByte(out, 0xF0U | (code >> 18));
            AppendEscapedByte(out, 0x80U | ((code >> 12) & 0x3FU));
            AppendEscapedByte(out, 0x80U | ((code >> 6) & 0x3FU));
            AppendEscapedByte(out, 0x80U | (code & 0x3FU));
        } else if (IsEscapedByte(c)) {
            AppendEscapedByte(out, c - 0xDC00U);
        } else if (IsLead(c) || IsTrail(c)) {
            out += u'\uFFFD';
        } else if (c < 0x800) {
            AppendEscapedByte(out, 0xC0U | (c >> 6));
            AppendEscapedByte(out, 0x80U | (c & 0x3FU));
        } else {
            AppendEscapedByte(out, 0xE0U | (c >> 12));
            AppendEscapedByte(out, 0x80U | ((c >> 6) & 0x3FU));
            AppendEscapedByte(out, 0x80U | (c & 0x3FU));
        }
    }
}

std::u16string Shown(std::u16string_view text, bool doubleBackslashes)
{
    std::u16string out;
    out.reserve(text.size());
    const std::vector<UndecodableRun> runs = UndecodableRuns(text);
    auto run = runs.begin();
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (run != runs.end() && i == run->start) {
            AppendRunBytes(out, text.substr(run->start, run->length));
            i = run->start + run->length - 1;
            ++run;
        } else if (IsLead(c) && i + 1 < text.size() && IsTrail(text[i + 1])) {
            out += c;
            out += text[++i];
        } else if (IsLead(c) || IsTrail(c)) {
            out += u'\uFFFD';
        } else if (IsControl(c)) {
            AppendEscapedControl(out, c);
        } else if (c == u'\\' && doubleBackslashes) {
            out += u"\\\\";
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

std::vector<UndecodableRun> UndecodableRuns(std::u16string_view text)
{
    std::vector<UndecodableRun> runs;
    std::size_t start = 0;
    bool undecodable = false;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] < 0x80) {
            if (undecodable)
                runs.push_back({start, i - start});
            start = i + 1;
            undecodable = false;
        } else if (IsLead(text[i]) && i + 1 < text.size() && IsTrail(text[i + 1])) {
            ++i;
        } else if (IsEscapedByte(text[i])) {
            undecodable = true;
        }
    }
    return runs;
}

std::u16string ForDisplay(std::u16string_view text)
{
    return Shown(text, kBackslashInNames);
}

std::u16string OneLine(std::u16string_view text)
{
    return Shown(text, false);
}

} // namespace velmora::platform
