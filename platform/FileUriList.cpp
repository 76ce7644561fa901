/*
 * Splits a dropped list into lines and turns each into a local path or a refusal.
 * ForEachDroppedUri trims lines and skips comments, then Parse takes off scheme, query and host
 * before it decodes anything, so an escaped separator cannot shift those boundaries.
 * CarriesFileUri checks the prefix alone and may say yes to a list whose items are all refused.
 * Each item's uri is a view into the caller's list, which must outlive it.
 */
#include "FileUriList.h"

#include "FileSystemEncoding.h"

namespace velmora::platform {

namespace {

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// "%XX" becomes its byte; a "%" without two hex digits stays as it is.
std::string PercentDecoded(std::string_view text)
{
    // Decoding never lengthens the text, so its size is enough room; the excess is cut at the end.
    std::string bytes(text.size(), '\0');
    std::size_t out = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // Both digits must be there, so a final "%4" stays. "%41" gives 4 * 16 + 1 = 65, 'A'. A
        // decoded '%' is not read again: "%2541" becomes "%41".
        if (c == '%' && i + 2 < text.size()) {
            const int high = HexValue(text[i + 1]);
            const int low = HexValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                c = static_cast<char>(high * 16 + low);
                i += 2;
            }
        }
        bytes[out++] = c;
    }
    bytes.resize(out);
    return bytes;
}

bool EqualNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

DroppedUri Parse(std::string_view uri, std::string_view localHost)
{
    DroppedUri item;
    item.uri = uri;
    const std::size_t colon = uri.find(':');
    if (colon == std::string_view::npos || !EqualNoCase(uri.substr(0, colon), "file")) {
        item.refusal = MessageId::NotAFile;
        return item;
    }
    std::string_view rest = uri.substr(colon + 1);
    // The path ends where a query or a fragment begins.
    rest = rest.substr(0, rest.find_first_of("?#"));
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        const std::size_t slash = rest.find('/');
        const std::string host = PercentDecoded(rest.substr(0, slash));
        // A host with no slash after it names the root folder.
        rest = slash == std::string_view::npos ? std::string_view("/") : rest.substr(slash);
        if (!host.empty() && !EqualNoCase(host, "localhost") && !(!localHost.empty() && EqualNoCase(host, localHost))) {
            item.refusal = MessageId::OtherHost;
            return item;
        }
    }
    if (!rest.starts_with('/')) {
        item.refusal = MessageId::NotAFile;
        return item;
    }
    const std::string bytes = PercentDecoded(rest);
    // Looked for after decoding, because "%00" becomes a zero byte only then, and ToFileSystemPath
    // would refuse such a path later.
    if (bytes.find('\0') != std::string::npos) {
        item.refusal = MessageId::NotAFile;
        return item;
    }
    item.path = FromFileSystemPath(bytes);
    return item;
}

} // namespace

bool CarriesFileUri(std::string_view uriList)
{
    while (!uriList.empty()) {
        const std::size_t end = uriList.find('\n');
        std::string_view line = uriList.substr(0, end);
        uriList = end == std::string_view::npos ? std::string_view() : uriList.substr(end + 1);
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
            line.remove_prefix(1);
        // Comment lines need no test here: one that starts with '#' cannot start with "file:".
        if (line.size() >= 5 && EqualNoCase(line.substr(0, 5), "file:"))
            return true;
    }
    return false;
}

void ForEachDroppedUri(std::string_view uriList, std::string_view localHost,
                       const std::function<void(DroppedUri &)> &visit)
{
    while (!uriList.empty()) {
        const std::size_t end = uriList.find('\n');
        std::string_view line = uriList.substr(0, end);
        uriList = end == std::string_view::npos ? std::string_view() : uriList.substr(end + 1);
        // Splitting at '\n' leaves the '\r' of a CRLF ending, which would otherwise become part of
        // the path.
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.remove_suffix(1);
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
            line.remove_prefix(1);
        if (line.empty() || line.front() == '#')
            continue;
        DroppedUri item = Parse(line, localHost);
        // Handed over as a modifiable local, so the visitor may move the path out, but must not
        // keep a reference to the item.
        visit(item);
    }
}

} // namespace velmora::platform
