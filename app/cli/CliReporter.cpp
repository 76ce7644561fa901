#include "CliReporter.h"

#include "JsonText.h"
#include "app/common/GridCells.h"
#include "app/common/NameChange.h"
#include "app/common/RecoveryText.h"
#include "model/RenameFileList.h"
#include "platform/FileSystemEncoding.h"
#include "platform/PathRules.h"
#include "platform/ServiceNotify.h"
#include "platform/Utf16.h"

#include <algorithm>
#include <cstdlib>

namespace velmora::cli {

using platform::Message;
using platform::MessageId;
using platform::Said;

std::string Utf8(std::u16string_view text)
{
    return platform::Utf16ToUtf8Lossy(text);
}

namespace {

// Colour is for people at a terminal, unless they asked for none
// (https://no-color.org: NO_COLOR set and not empty).
bool NoColourUnasked()
{
    const char *noColour = std::getenv("NO_COLOR");
    return !noColour || *noColour == '\0';
}

// The characters a rename changes, spelled out where a terminal shows no
// colour: "[か+゙→が]", each character that goes joined by "+", then
// what comes. Written as names are shown (a byte that is not UTF-8 as "\xE9").
std::u16string Explained(std::u16string_view goes, std::u16string_view comes)
{
    std::u16string text = u"[";
    // Bytes that are not UTF-8 are one unknown text, written byte by byte.
    if (platform::HasEscapedBytes(goes))
        return text + platform::ForDisplay(goes) + u"\u2192" + platform::ForDisplay(comes) + u"]";
    for (std::size_t i = 0; i < goes.size(); ++i) {
        const bool pair = i + 1 < goes.size() && (goes[i] & 0xFC00U) == 0xD800U && (goes[i + 1] & 0xFC00U) == 0xDC00U;
        if (i != 0)
            text += u'+';
        text += platform::ForDisplay(goes.substr(i, pair ? 2 : 1));
        i += pair ? 1 : 0;
    }
    return text + u"\u2192" + platform::ForDisplay(comes) + u"]";
}

// "old → new", each path as a user should read it. The characters of the
// name that the rename changes are marked as the window marks them: with
// colour, what goes in yellow and what comes in green; explained,
// "[か+゙→が]" in place of what goes.
std::string ChangeLine(std::u16string_view path, std::u16string_view newPath, bool colour, bool explain)
{
    const std::u16string from = platform::ForDisplay(path);
    const std::u16string to = platform::ForDisplay(newPath);
    const platform::PathRules &rules = platform::HostPathRules();
    const std::u16string_view fromName = rules.NamePart(path);
    const std::u16string_view toName = rules.NamePart(newPath);
    if (explain) {
        const std::u16string_view folder = path.substr(0, path.size() - fromName.size());
        std::u16string line = platform::ForDisplay(folder);
        std::size_t done = 0;
        for (const NameChange &change : ChangesBetween(fromName, toName)) {
            line += platform::ForDisplay(fromName.substr(done, change.sourceStart - done));
            line += Explained(fromName.substr(change.sourceStart, change.sourceLength),
                              toName.substr(change.destStart, change.destLength));
            done = change.sourceStart + change.sourceLength;
        }
        return Utf8(line + platform::ForDisplay(fromName.substr(done))) + " \u2192 " + Utf8(to);
    }
    if (!colour)
        return Utf8(from) + " \u2192 " + Utf8(to);
    const std::vector<NameChange> changes = ShownChangesBetween(fromName, toName);
    // Each change in its colour, the rest of the path as it is shown.
    const auto marked = [&changes](const std::u16string &shown, std::size_t nameAt, bool source, const char *colourOn) {
        std::string text;
        std::size_t done = 0;
        for (const NameChange &change : changes) {
            const std::size_t at = std::min(shown.size(), nameAt + (source ? change.sourceStart : change.destStart));
            const std::size_t end =
                std::min(shown.size(), at + (source ? change.sourceLength : change.destLength));
            if (at < done)
                continue;
            text += Utf8(shown.substr(done, at - done)) + colourOn + Utf8(shown.substr(at, end - at)) + "\x1b[0m";
            done = end;
        }
        return text + Utf8(shown.substr(done));
    };
    const std::size_t fromAt = from.size() - platform::ForDisplay(fromName).size();
    const std::size_t toAt = to.size() - platform::ForDisplay(toName).size();
    return marked(from, fromAt, true, "\x1b[33m") + " \u2192 " + marked(to, toAt, false, "\x1b[32m");
}

} // namespace

Reporter::Reporter(CliOutput &output, const platform::Catalogue &texts, const platform::Catalogue &english,
                   const CliOptions &options)
    : output_(output), texts_(texts), english_(english), options_(options),
      colour_(output.ShowsColour() && !options.print0 && NoColourUnasked())
{
}

void Reporter::Renamed(std::u16string_view path, std::u16string_view newPath, bool dryRun, const Message &note,
                       const TRenameFile *entry)
{
    ++renamed;
    if (options_.print0 && !dryRun) {
        output_.Bytes(platform::ToFileSystemPath(newPath) + '\0');
        return;
    }
    if (options_.quiet > 0)
        return;
    if (options_.json) {
        Object(path, dryRun ? "would_rename" : "renamed", &newPath, note.Empty() ? nullptr : &note, nullptr, entry);
        return;
    }
    Say(ChangeLine(path, newPath, colour_, options_.explain));
    if (!note.Empty())
        Say(Utf8(Rendered(WarningLine(note, path), texts_)));
}

void Reporter::Unchanged(std::u16string_view path)
{
    ++unchanged;
    if (options_.json && options_.quiet == 0)
        Object(path, "unchanged", nullptr, nullptr);
}

void Reporter::Failed(std::u16string_view path, const Message &why, bool dryRun, const std::u16string *twin)
{
    if (const LeftAlone reason = WhyLeftAlone(why, options_.onConflict, options_.decoding);
        reason != LeftAlone::No) {
        Skipped(path, why, dryRun, reason, twin);
        return;
    }
    ++failed;
    if (options_.json) {
        Object(path, dryRun ? "would_fail" : "failed", nullptr, &why, twin);
        return;
    }
    Say(Utf8(Rendered(ErrorLine(why, path), texts_)));
}

void Reporter::Removed(std::u16string_view path)
{
    ++renamed;
    if (options_.quiet > 0)
        return;
    if (options_.json) {
        Object(path, "removed", nullptr, nullptr);
        return;
    }
    Say(Utf8(Rendered(Said(MessageId::ExtractedRemoved, {platform::Verbatim(platform::ForDisplay(path))}), texts_)));
}

void Reporter::Noted(std::u16string_view path, const Message &note)
{
    if (options_.quiet > 0)
        return;
    if (options_.json) {
        Object(path, "noted", nullptr, &note);
        return;
    }
    output_.ErrorLine(Utf8(Rendered(WarningLine(note, path), texts_)));
}

void Reporter::NotReached(std::u16string_view path)
{
    ++notReached;
    if (!options_.json && !options_.verbose)
        return;
    const Message why = Said(MessageId::CliNotReached);
    if (options_.json)
        Object(path, "failed", nullptr, &why);
    else
        Say(Utf8(Rendered(ErrorLine(why, path), texts_)));
}

void Reporter::Watching(const std::vector<std::u16string> &roots)
{
    const Message said = Said(MessageId::WatchWatching);
    if (options_.json) {
        std::string line = "{\"status\":\"watching\",\"roots\":[";
        for (std::size_t i = 0; i < roots.size(); ++i)
            line += (i > 0 ? "," : "") + JsonString(roots[i]);
        line += "],\"message\":" + JsonString(platform::Rendered(said, english_))
                + ",\"message_id\":" + std::to_string(static_cast<unsigned>(said.id)) + '}';
        output_.Line(line);
    }
    if (options_.quiet == 0)
        output_.ErrorLine(Text(said));
    platform::TellServiceManagerReady();
}

void Reporter::Waiting(std::u16string_view root, const Message &why)
{
    if (options_.json)
        Object(root, "waiting", nullptr, &why);
}

void Reporter::RunFailed(const LogLine &line)
{
    const std::string text = Utf8(Rendered(line, texts_));
    options_.json ? output_.ErrorLine(text) : Say(text);
}

void Reporter::Refused(const Message &why)
{
    output_.ErrorLine(Utf8(Rendered(ErrorLine(why, {}), texts_)));
}

std::string Reporter::Text(const Message &message) const
{
    return Utf8(platform::Rendered(message, texts_));
}

void Reporter::Summary(const Message &summary, bool troubled)
{
    if (options_.quiet > 1 || (options_.quiet == 1 && !troubled))
        return;
    const std::string line = Text(summary);
    options_.json ? output_.ErrorLine(line) : Say(line);
}

void Reporter::Skipped(std::u16string_view path, const Message &why, bool dryRun, LeftAlone reason,
                       const std::u16string *twin)
{
    ++(reason == LeftAlone::Twin ? skippedTwins : skippedNotUtf8);
    if (options_.quiet > 0)
        return;
    if (options_.json) {
        Object(path, dryRun ? "would_skip" : "skipped", nullptr, &why, twin, nullptr,
               reason == LeftAlone::Twin ? "twin" : "not_utf8");
        return;
    }
    // A twin's two names look alike: what each is (kind, size, time)
    // tells them apart, as the window's log does.
    const Message told = twin && reason == LeftAlone::Twin ? WithTwinFacts(why, path, *twin) : why;
    Say(Utf8(Rendered(WarningLine(told, path), texts_)));
}

void Reporter::Say(const std::string &line)
{
    options_.print0 ? output_.ErrorLine(line) : output_.Line(line);
}

void Reporter::Object(std::u16string_view path, const char *status, const std::u16string_view *newPath,
                      const Message *message, const std::u16string *twin, const TRenameFile *entry,
                      const char *reason)
{
    std::string line = "{\"path\":" + JsonString(path) + ",\"status\":\"" + status + '"';
    if (reason)
        line += ",\"reason\":\"" + std::string(reason) + '"';
    if (newPath)
        line += ",\"new_path\":" + JsonString(*newPath);
    if (message) {
        // For programs: the same words in every language, and the id of
        // the catalogue's text; for people, their own words beside.
        const std::u16string said = platform::Rendered(*message, english_);
        line += ",\"message\":" + JsonString(said)
                + ",\"message_id\":" + std::to_string(static_cast<unsigned>(message->id));
        const std::u16string localized = platform::Rendered(*message, texts_);
        if (localized != said)
            line += ",\"message_localized\":" + JsonString(localized);
    }
    if (twin)
        line += ",\"conflict_with\":" + JsonString(*twin);
    // A name read in an older encoding, or repaired: what its bytes were
    // read as, and the code page it had been shown in.
    if (entry && entry->IsRead()) {
        const auto readIn = entry->ReadIn();
        line += ",\"encoding\":" + JsonString(readIn ? platform::NameOf(*readIn) : u"utf-8");
        if (const auto shownAs = entry->ShownAs())
            line += ",\"shown_as\":" + JsonString(platform::NameOf(*shownAs));
    }
    output_.Line(line + '}');
}

} // namespace velmora::cli
