/*
 * Cuts a list of paths into items as its bytes arrive in pieces of whatever size, and words the
 * error when a list could not be read. Take gives each finished item to Add and holds an
 * unfinished tail in pending_ for the next piece; Finish must follow the last piece, or a final
 * item without a separator is lost. The first bound passed is kept in outcome_, and from then on
 * both refuse further work.
 */
#include "PathList.h"

#include "CliRun.h"
#include "platform/FileSystemEncoding.h"
#include "platform/Utf16.h"

#include <cstdint>
#include <utility>

namespace velmora::cli {

namespace {

// What a path held costs beyond its bytes: the string and its place in the list.
constexpr std::size_t kHeldPerPath = sizeof(std::u16string) + 16;

} // namespace

PathListSplitter::PathListSplitter(bool nullSeparated, std::size_t mostPath, std::size_t mostList)
    : separator_(nullSeparated ? '\0' : '\n'), mostPath_(mostPath), mostList_(mostList)
{
}

bool PathListSplitter::Take(std::string_view bytes)
{
    if (outcome_ != ListedPaths::Outcome::Read)
        return false;
    while (!bytes.empty()) {
        const std::size_t end = bytes.find(separator_);
        const std::string_view part = bytes.substr(0, end);
        // Checked before anything is appended, so pending_ stays bounded even when no separator
        // ever comes.
        if (pending_.size() + part.size() > mostPath_ + 1) {
            // One byte more than a path may have: a CR that ends a Windows line.
            outcome_ = ListedPaths::Outcome::PathTooLong;
            return false;
        }
        // The piece ends inside an item: "ab" and then "c\nd" give the path "abc" and leave "d"
        // waiting.
        if (end == std::string_view::npos) {
            pending_.append(part);
            return true;
        }
        bool kept = true;
        if (pending_.empty()) {
            kept = Add(part);
        } else {
            pending_.append(part);
            kept = Add(pending_);
            pending_.clear();
        }
        if (!kept)
            return false;
        bytes.remove_prefix(end + 1);
    }
    return true;
}

bool PathListSplitter::Finish()
{
    if (outcome_ != ListedPaths::Outcome::Read)
        return false;
    // Empty when the list ended with a separator, which Add accepts without storing a path.
    const std::string last = std::exchange(pending_, {});
    return Add(last);
}

bool PathListSplitter::Add(std::string_view item)
{
#ifdef _WIN32
    // A list written on Windows ends its lines with CR LF; no Windows name
    // holds a CR.
    if (separator_ == '\n' && item.ends_with('\r'))
        item.remove_suffix(1);
#endif
    if (item.empty())
        return true;
    // Takes back the spare byte that Take allows: with a bound of 4, an item of 5 bytes gets
    // through there and is refused here unless a CR was removed.
    if (item.size() > mostPath_) {
        outcome_ = ListedPaths::Outcome::PathTooLong;
        return false;
    }
    std::u16string path = platform::FromFileSystemPath(item);
    // Counted after conversion, with a fixed share for each path, so a great many short names
    // reach the bound too: 10 units cost 20 bytes plus kHeldPerPath.
    const std::size_t cost = path.size() * sizeof(char16_t) + kHeldPerPath;
    if (held_ + cost > mostList_) {
        outcome_ = ListedPaths::Outcome::TooLarge;
        return false;
    }
    held_ += cost;
    paths_.push_back(std::move(path));
    return true;
}

int TellListNotRead(const ListedPaths &listed, std::u16string_view name, CliOutput &output,
                    const platform::Catalogue &texts)
{
    using platform::MessageId;
    const auto say = [&](const platform::Message &message) {
        output.ErrorLine(platform::Utf16ToUtf8Lossy(platform::Rendered(message, texts)));
    };
    const platform::Message list = platform::Verbatim(platform::ForDisplay(name));
    switch (listed.outcome) {
    case ListedPaths::Outcome::Read:
        return kExitDone;
    // Returns at once, without the hint about help below: a stop is no usage error.
    case ListedPaths::Outcome::Stopped:
        say(platform::Said(MessageId::CliListStopped));
        return kExitFailed;
    case ListedPaths::Outcome::Unreadable:
        say(platform::Said(MessageId::CliListUnreadable, {list, listed.why}));
        break;
    case ListedPaths::Outcome::PathTooLong:
        say(platform::Said(MessageId::CliListPathTooLong,
                           {list, platform::Count(static_cast<std::int64_t>(kMostListedPathBytes))}));
        break;
    case ListedPaths::Outcome::TooLarge:
        // The shift turns bytes into MiB, so the message says 512.
        say(platform::Said(MessageId::CliListTooLarge,
                           {list, platform::Count(static_cast<std::int64_t>(kMostListBytes >> 20))}));
        break;
    }
    say(platform::Said(MessageId::CliTryHelp));
    return kExitUsage;
}

} // namespace velmora::cli
