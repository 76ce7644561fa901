/*
 * Reads one line of the watch's JSON into a WatchReportLine and words such a line for the log.
 * FlatObject walks the text once with a single position, at_, that its small readers move forward,
 * and collects the values as text by key. ReadWatchReportLine then picks out the keys it knows and
 * maps the status to a kind. LogTextOf turns the kind into the log's wording. Text that breaks the
 * expected shape ends the reading with nothing, so no half-read report comes out.
 */
#include "WatchReport.h"

#include "model/RunReport.h"
#include "platform/FileSystemEncoding.h"
#include "platform/Utf16.h"

#include <cctype>
#include <cstddef>
#include <map>

namespace velmora {

namespace {

// A reader of the one shape the watch writes: {"key":value,...} where a
// value is a string or a number. Strings come back as UTF-16, with every
// "\uXXXX" as the unit it names (a unit that is half of no pair stands for
// a byte of a name that is not UTF-8, and must come back as it went).
class FlatObject {
public:
    explicit FlatObject(std::string_view text) : text_(text) {}

    // Uses up at_, so an object is good for one call. Unknown keys are kept and do no harm, and of
    // a key that comes twice the later value wins.
    std::optional<std::map<std::string, std::u16string>> Read()
    {
        std::map<std::string, std::u16string> values;
        Blanks();
        if (!Take('{'))
            return std::nullopt;
        Blanks();
        // An empty object is well formed here; ReadWatchReportLine turns it down later for want of
        // a path and a status.
        if (Take('}'))
            return End() ? std::optional(values) : std::nullopt;
        for (;;) {
            Blanks();
            const std::optional<std::u16string> key = String();
            Blanks();
            if (!key || !Take(':'))
                return std::nullopt;
            Blanks();
            // Numbers stay text as strings do, so 12 and "12" give the same value to the caller.
            std::optional<std::u16string> value = at_ < text_.size() && text_[at_] == '"' ? String() : Number();
            if (!value)
                return std::nullopt;
            values[platform::Utf16ToUtf8Lossy(*key)] = std::move(*value);
            Blanks();
            // Anything but blanks after the closing brace refuses the whole line, so two objects
            // on one line are not read as the first.
            if (Take('}'))
                return End() ? std::optional(values) : std::nullopt;
            if (!Take(','))
                return std::nullopt;
        }
    }

private:
    // Moves on only when the character matches, so a caller can try one character and then another
    // at the same place.
    bool Take(char c)
    {
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }

    void Blanks()
    {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\r'))
            ++at_;
    }

    bool End()
    {
        Blanks();
        return at_ == text_.size();
    }

    // Takes the characters a number is written with and converts nothing. Taking none means there
    // is no value, which is how true, null and nested objects or arrays make Read give up.
    std::optional<std::u16string> Number()
    {
        const std::size_t from = at_;
        while (at_ < text_.size() && (std::isdigit(static_cast<unsigned char>(text_[at_])) || text_[at_] == '-'
                                      || text_[at_] == '.' || text_[at_] == 'e' || text_[at_] == 'E' || text_[at_] == '+'))
            ++at_;
        if (at_ == from)
            return std::nullopt;
        return std::u16string(text_.begin() + static_cast<std::ptrdiff_t>(from),
                              text_.begin() + static_cast<std::ptrdiff_t>(at_));
    }

    std::optional<std::u16string> String()
    {
        if (!Take('"'))
            return std::nullopt;
        std::u16string text;
        std::size_t plain = at_;  // where the run of plain UTF-8 began
        // Converts the plain stretch from `plain` up to at_ in one go, so a character of several
        // UTF-8 bytes is never cut apart. It must run while at_ still stands on the quote or
        // backslash that ends the stretch.
        const auto flush = [&] {
            text += platform::Utf8ToUtf16Lossy(text_.substr(plain, at_ - plain));
        };
        while (at_ < text_.size()) {
            const char c = text_[at_];
            if (c == '"') {
                flush();
                ++at_;
                return text;
            }
            if (static_cast<unsigned char>(c) < 0x20)
                return std::nullopt;
            if (c != '\\') {
                ++at_;
                continue;
            }
            flush();
            if (++at_ >= text_.size())
                return std::nullopt;
            switch (text_[at_++]) {
            case '"': text += u'"'; break;
            case '\\': text += u'\\'; break;
            case '/': text += u'/'; break;
            case 'b': text += u'\b'; break;
            case 'f': text += u'\f'; break;
            case 'n': text += u'\n'; break;
            case 'r': text += u'\r'; break;
            case 't': text += u'\t'; break;
            case 'u': {
                // The four digits must all be there before the loop, which reads them without
                // looking at the end again.
                if (at_ + 4 > text_.size())
                    return std::nullopt;
                char16_t unit = 0;
                for (int i = 0; i < 4; ++i) {
                    const char h = text_[at_++];
                    // Each digit shifts the earlier ones up by four bits: for 00e9 the unit goes
                    // 0, 0, 0xe, 0xe9.
                    unit = static_cast<char16_t>(unit << 4);
                    if (h >= '0' && h <= '9')
                        unit = static_cast<char16_t>(unit | (h - '0'));
                    else if (h >= 'a' && h <= 'f')
                        unit = static_cast<char16_t>(unit | (h - 'a' + 10));
                    else if (h >= 'A' && h <= 'F')
                        unit = static_cast<char16_t>(unit | (h - 'A' + 10));
                    else
                        return std::nullopt;
                }
                // The unit is added as it is, unpaired or not; a character written as two escapes
                // gets its surrogate pair back because the two units land side by side.
                text += unit;
                break;
            }
            default: return std::nullopt;
            }
            // The next plain stretch starts after the escape; otherwise the next flush would add
            // the escape's own characters to the text.
            plain = at_;
        }
        // The text ended before the closing quote.
        return std::nullopt;
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

} // namespace

std::optional<WatchReportLine> ReadWatchReportLine(std::string_view line)
{
    const std::optional<std::map<std::string, std::u16string>> values = FlatObject(line).Read();
    if (!values)
        return std::nullopt;
    const auto value = [&values](const char *key) -> std::u16string {
        const auto found = values->find(key);
        return found == values->end() ? std::u16string() : found->second;
    };
    // Only the presence of the keys is asked for: a status not known below still gives a report,
    // with its kind left at Other.
    if (!values->contains("path") || !values->contains("status"))
        return std::nullopt;
    WatchReportLine report;
    const std::u16string status = value("status");
    if (status == u"renamed")
        report.kind = WatchReportLine::Kind::Renamed;
    else if (status == u"failed")
        report.kind = WatchReportLine::Kind::Failed;
    else if (status == u"skipped")
        report.kind = WatchReportLine::Kind::Skipped;
    else if (status == u"noted")
        report.kind = WatchReportLine::Kind::Noted;
    report.path = value("path");
    report.newPath = value("new_path");
    report.message = values->contains("message_localized") ? value("message_localized") : value("message");
    const std::u16string id = value("message_id");
    for (const char16_t c : id) {
        // The limit is tested before each digit, so the number is at most 100000000 * 10 + 9 =
        // 1000000009, which fits 32 bits. A character that is no digit ends the number and keeps
        // what came before: "12.5" gives 12, and a missing id gives 0.
        if (c < u'0' || c > u'9' || report.messageId > 100000000U)
            break;
        report.messageId = report.messageId * 10 + static_cast<unsigned>(c - u'0');
    }
    return report;
}

std::u16string LogTextOf(const WatchReportLine &line, const platform::Catalogue &texts)
{
    switch (line.kind) {
    case WatchReportLine::Kind::Renamed:
        return platform::ForDisplay(line.path) + u" \u2192 " + platform::ForDisplay(line.newPath);
    case WatchReportLine::Kind::Failed: return Rendered(ErrorLine(platform::Verbatim(line.message), line.path), texts);
    case WatchReportLine::Kind::Skipped:
    case WatchReportLine::Kind::Noted: return Rendered(WarningLine(platform::Verbatim(line.message), line.path), texts);
    case WatchReportLine::Kind::Other: break;
    }
    return {};
}

} // namespace velmora
