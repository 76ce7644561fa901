#include "CliRun.h"

#include "CliOptions.h"
#include "CliZip.h"
#include "JsonText.h"
#include "PathList.h"
#include "model/FollowedFolders.h"
#include "model/MainThreadCaller.h"
#include "model/NameExclusions.h"
#include "model/RenameFileList.h"
#include "model/RenameRun.h"
#include "model/RunReport.h"
#include "model/SameObjects.h"
#include "app/common/GridCells.h"
#include "app/common/LeftAlone.h"
#include "app/common/LocalTime.h"
#include "app/common/NameChange.h"
#include "app/common/RecoveryText.h"
#include "model/Journal.h"
#include "model/JournalRecovery.h"
#include "model/RunHistory.h"
#include "model/TreeScan.h"
#include "model/WatchedRoots.h"
#include "platform/AbsolutePath.h"
#include "model/Twins.h"
#include "platform/AbsolutePath.h"
#include "platform/EntryFacts.h"
#include "platform/Exceptions.h"
#include "platform/FileOperations.h"
#include "platform/FileSystemEncoding.h"
#include "platform/FolderWatch.h"
#include "platform/JournalFiles.h"
#include "platform/PathRules.h"
#include "platform/ServiceNotify.h"
#include "platform/SystemErrorText.h"
#include "platform/Utf16.h"

#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <unordered_set>

namespace velmora::cli {

namespace {

using platform::Count;
using platform::Message;
using platform::MessageId;
using platform::Said;
using platform::Verbatim;
using Clock = std::chrono::steady_clock;

std::string Utf8(std::u16string_view text)
{
    return platform::Utf16ToUtf8Lossy(text);
}

// The command line's "main thread": what the run posts waits here until the
// program's own thread takes it.
class CliQueue final : public MainThreadCaller {
public:
    void Post(std::function<void()> procedure) override
    {
        {
            const std::lock_guard lock(mutex_);
            queue_.push_back(std::move(procedure));
        }
        ready_.notify_one();
    }
    Clock::duration ShowingInterval() const noexcept override { return std::chrono::milliseconds(100); }

    // Runs what has been posted, waiting up to `wait` for something.
    void RunPosted(Clock::duration wait)
    {
        std::deque<std::function<void()>> taken;
        {
            std::unique_lock lock(mutex_);
            ready_.wait_for(lock, wait, [this] { return !queue_.empty(); });
            taken.swap(queue_);
        }
        for (auto &procedure : taken)
            procedure();
    }

private:
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::function<void()>> queue_;
};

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

// A line, or a JSON object, for each entry, and the counts for the summary.
// Quiet, only failures are told; a stop's entries not reached are counted,
// and named one by one only in JSON or when asked to be verbose.
class Reporter {
public:
    Reporter(CliOutput &output, const platform::Catalogue &texts, const platform::Catalogue &english,
             const CliOptions &options)
        : output_(output), texts_(texts), english_(english), options_(options),
          colour_(output.ShowsColour() && !options.print0 && NoColourUnasked())
    {
    }

    // `entry`, when given, says how its name was read.
    void Renamed(std::u16string_view path, std::u16string_view newPath, bool dryRun, const Message &note = {},
                 const TRenameFile *entry = nullptr)
    {
        ++renamed;
        if (options_.print0 && !dryRun) {
            output_.Bytes(platform::ToFileSystemPath(newPath) + '\0');
            return;
        }
        if (options_.quiet > 0)
            return;
        if (options_.json) {
            Object(path, dryRun ? "would_rename" : "renamed", &newPath, note.Empty() ? nullptr : &note, nullptr,
                   entry);
            return;
        }
        Say(ChangeLine(path, newPath, colour_, options_.explain));
        if (!note.Empty())
            Say(Utf8(Rendered(WarningLine(note, path), texts_)));
    }

    void Unchanged(std::u16string_view path)
    {
        ++unchanged;
        if (options_.json && options_.quiet == 0)
            Object(path, "unchanged", nullptr, nullptr);
    }

    // `twin`: the path of the twin whose name the entry would take, when
    // that is why. A twin or an unread name left alone is skipped instead.
    void Failed(std::u16string_view path, const Message &why, bool dryRun, const std::u16string *twin = nullptr)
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

    // A word about a path that is neither a rename nor a failure.
    void Noted(std::u16string_view path, const Message &note)
    {
        if (options_.quiet > 0)
            return;
        if (options_.json) {
            Object(path, "noted", nullptr, &note);
            return;
        }
        output_.ErrorLine(Utf8(Rendered(WarningLine(note, path), texts_)));
    }

    // An entry a stopped run did not reach: counted in the summary as such.
    void NotReached(std::u16string_view path)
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

    // The watch has renamed its roots and watches every folder below them:
    // from here on each name that arrives is taken. Told on standard error,
    // as a JSON object too, and to a service manager waiting for it; a
    // script or a test waits for this, never for a while.
    void Watching(const std::vector<std::u16string> &roots)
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

    // A failure of the run itself (its journal could not be written), not of
    // one entry: always told, quiet or not.
    void RunFailed(const LogLine &line)
    {
        const std::string text = Utf8(Rendered(line, texts_));
        options_.json ? output_.ErrorLine(text) : Say(text);
    }

    // Why the run does not begin at all: on standard error, quiet or not.
    void Refused(const Message &why) { output_.ErrorLine(Utf8(Rendered(ErrorLine(why, {}), texts_))); }

    std::string Text(const Message &message) const { return Utf8(platform::Rendered(message, texts_)); }

    // The summary line, on standard output (standard error with JSON, which
    // keeps standard output for the objects). Quiet, only after trouble (a
    // failure, an entry not reached), so that a clean nightly run says
    // nothing; twice quiet, never.
    void Summary(const Message &summary, bool troubled = true)
    {
        if (options_.quiet > 1 || (options_.quiet == 1 && !troubled))
            return;
        const std::string line = Text(summary);
        options_.json ? output_.ErrorLine(line) : Say(line);
    }

    int renamed = 0;
    int unchanged = 0;
    int failed = 0;
    int notReached = 0;
    int skippedTwins = 0;
    int skippedNotUtf8 = 0;

private:
    void Skipped(std::u16string_view path, const Message &why, bool dryRun, LeftAlone reason,
                 const std::u16string *twin)
    {
        ++(reason == LeftAlone::Twin ? skippedTwins : skippedNotUtf8);
        if (options_.quiet > 0)
            return;
        if (options_.json) {
            Object(path, dryRun ? "would_skip" : "skipped", nullptr, &why, twin,
                   nullptr, reason == LeftAlone::Twin ? "twin" : "not_utf8");
            return;
        }
        // A twin's two names look alike: what each is (kind, size, time)
        // tells them apart, as the window's log does.
        const Message told = twin && reason == LeftAlone::Twin ? WithTwinFacts(why, path, *twin) : why;
        Say(Utf8(Rendered(WarningLine(told, path), texts_)));
    }

    // A line for the user: standard output, unless that holds only the
    // NUL-separated paths of --print0.
    void Say(const std::string &line)
    {
        options_.print0 ? output_.ErrorLine(line) : output_.Line(line);
    }

    void Object(std::u16string_view path, const char *status, const std::u16string_view *newPath,
                const Message *message, const std::u16string *twin = nullptr, const TRenameFile *entry = nullptr,
                const char *reason = nullptr)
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

    CliOutput &output_;
    const platform::Catalogue &texts_;
    const platform::Catalogue &english_;
    const CliOptions &options_;
    const bool colour_;
};

// "mm:ss", or "h:mm:ss" for an hour and more.
std::u16string Duration(double seconds)
{
    const auto total = static_cast<std::int64_t>(seconds + 0.5);
    const std::int64_t hours = total / 3600;
    const std::int64_t minutes = total / 60 % 60;
    const std::int64_t rest = total % 60;
    std::string text;
    const auto two = [](std::int64_t value) { return (value < 10 ? "0" : "") + std::to_string(value); };
    if (hours > 0)
        text = std::to_string(hours) + ":";
    text += two(minutes) + ":" + two(rest);
    return std::u16string(text.begin(), text.end());
}

// How far the run has got, on standard error, a few times a second.
class ProgressLine {
public:
    ProgressLine(CliOutput &output, const Reporter &reporter, int total)
        : output_(output), reporter_(reporter), total_(total), start_(Clock::now())
    {
    }

    void Taken(int taken)
    {
        if (!output_.ShowsProgress())
            return;
        const Clock::time_point now = Clock::now();
        if (taken < total_ && now - shown_ < std::chrono::milliseconds(200))
            return;
        shown_ = now;
        const double seconds = std::chrono::duration<double>(now - start_).count();
        const double rate = seconds > 0 ? taken / seconds : 0;
        const double left = rate > 0 ? (total_ - taken) / rate : 0;
        output_.Progress(reporter_.Text(Said(MessageId::CliProgress, {Count(taken), Count(total_),
                                                                      Count(static_cast<std::int64_t>(rate)),
                                                                      Verbatim(Duration(left))})));
    }

private:
    CliOutput &output_;
    const Reporter &reporter_;
    int total_;
    Clock::time_point start_;
    Clock::time_point shown_{};
};

// What a run would do, checked without renaming anything: in the run's
// order, each pending entry's source must still be there and its new name
// free, also of the new names the entries before it would take.
// The twin's message for an entry whose NFC name `dest` another file or
// folder holds.
Message TwinSaid(std::u16string_view dest)
{
    const std::optional<platform::EntryFacts> facts = platform::FactsOf(dest);
    return Said(facts && facts->folder ? MessageId::TwinFolderExists : MessageId::TwinFileExists,
                {Verbatim(platform::ForDisplay(dest))});
}

void DryRun(const TRenameFileList &list, Reporter &reporter, const std::atomic<bool> &interrupted,
            TwinChoice onConflict, int &notReached)
{
    const std::vector<int> order = RunOrder(list, interrupted).order;
    std::unordered_set<std::u16string> taken;
    std::size_t done = 0;
    for (; done < order.size() && !interrupted.load(); ++done) {
        const TRenameFile &entry = list.Items(order[done]);
        const std::u16string &source = entry.SourceName();
        if (!entry.IsDifferent()) {
            reporter.Unchanged(source);
            continue;
        }
        if (entry.NameIsNotUtf8() && !entry.IsRead()) {
            reporter.Failed(source, Said(MessageId::NameNotUtf8), true);
            continue;
        }
        if (!platform::IdentityOf(source)) {
            reporter.Failed(source, Said(MessageId::FileNotFound), true);
            continue;
        }
        const std::u16string dest = entry.DestName();
        // Where the file system takes both spellings for one name, the name
        // "in the way" can be the entry itself: that is no twin.
        const bool twin = taken.contains(dest) || TwinOf(entry);
        if (!twin) {
            taken.insert(dest);
            reporter.Renamed(source, dest, true, {}, &entry);
            continue;
        }
        if (onConflict == TwinChoice::Skip) {
            reporter.Failed(source, TwinSaid(dest), true, &dest);
            continue;
        }
        const bool folder = platform::IsFolderItself(source);
        const std::u16string numbered =
            FirstNumberedName(dest, folder, [&](const std::u16string &candidate) {
                return !taken.contains(candidate) && !platform::IdentityOf(candidate);
            }).value_or(std::u16string());
        if (numbered.empty()) {
            reporter.Failed(source, platform::FollowedBy(TwinSaid(dest), Said(MessageId::NoFreeName)), true, &dest);
            continue;
        }
        taken.insert(numbered);
        reporter.Renamed(source, numbered, true,
                         Said(MessageId::KeptBoth,
                              {Verbatim(platform::ForDisplay(platform::HostPathRules().NamePart(numbered)))}));
    }
    notReached = order.empty() ? list.Count() : static_cast<int>(order.size() - done);
}

// Whether `path` is `folder` or below it, by the host's separators.
bool IsAtOrBelow(std::u16string_view path, std::u16string_view folder)
{
    while (folder.size() > 1 && platform::IsHostSeparator(folder.back()))
        folder.remove_suffix(1);
    return path.starts_with(folder)
           && (path.size() == folder.size() || platform::IsHostSeparator(path[folder.size()])
               || (!folder.empty() && platform::IsHostSeparator(folder.back())));
}

// The journal of a run over `roots` written by `by`, or, when there can be
// none, the reason in `why`: a run without its journal could not be undone,
// and does not begin. The journal folder is never made inside a tree the
// run works on (a later run would rename it, or the user would find it among
// their files).
std::unique_ptr<RunJournal> JournalFor(const std::vector<std::u16string> &roots, int entries, std::string_view by,
                                       Message &why)
{
    const std::optional<std::u16string> place = platform::JournalFolderPlace();
    const auto refused = [&](Message reason) {
        why = Said(MessageId::JournalCannotBegin,
                   {Verbatim(platform::ForDisplay(place.value_or(u"?"))), std::move(reason)});
        return nullptr;
    };
    if (!place)
        return refused(platform::LastSystemErrorText());
    if (!platform::FactsOf(*place)) {
        for (const std::u16string &root : roots) {
            const std::u16string absolute = platform::MadeAbsolute(root);
            if (IsAtOrBelow(*place, absolute))
                return refused(Said(MessageId::JournalFolderInTree, {Verbatim(platform::ForDisplay(absolute))}));
        }
    }
    const std::optional<std::u16string> folder = platform::JournalFolder();
    if (!folder)
        return refused(platform::LastSystemErrorText());
    Message failure;
    std::unique_ptr<RunJournal> journal = RunJournal::Begin(*folder, entries, by, &failure);
    if (!journal)
        return refused(failure.Empty() ? platform::LastSystemErrorText() : failure);
    return journal;
}

// The run itself, on its own thread as in the window; this thread tells of
// each entry as the run posts it.
// `journalTrouble`, when given, takes the failure of the journal instead of
// the report (a watch tells it once), and `notReached` the paths of the
// entries the run did not come to.
RunSummary Run(const TRenameFileList &list, Reporter &reporter, CliOutput &output,
               const std::atomic<bool> &interrupted, TwinChoice onConflict, RunJournal *journal,
               std::optional<LogLine> *journalTrouble = nullptr, std::vector<std::u16string> *notReached = nullptr)
{
    CliQueue queue;
    ProgressLine progress(output, reporter, list.Count());
    std::optional<RunSummary> completed;
    int taken = 0;
    std::vector<bool> told(static_cast<std::size_t>(list.Count()), false);
    const auto tell = [&](const EntryOutcome &outcome, const FollowedPaths &paths) {
        const TRenameFile &entry = list.Items(outcome.position);
        switch (outcome.status) {
        case EntryOutcome::Status::Renamed:
            reporter.Renamed(entry.SourceName(),
                             paths.PathNow(outcome.keptAs.empty() ? entry.DestName() : outcome.keptAs), false,
                             outcome.message, &entry);
            break;
        case EntryOutcome::Status::Unchanged: reporter.Unchanged(entry.SourceName()); break;
        case EntryOutcome::Status::Failed: {
            const std::u16string dest = entry.DestName();
            reporter.Failed(entry.SourceName(), outcome.message, false, SaysTwin(outcome.message) ? &dest : nullptr);
            break;
        }
        }
    };
    // An entry is told with the path it has at the run's end: one inside a
    // folder the run renames later waits for that folder (and those after
    // it, in the run's order, wait with it).
    FollowedPaths paths(list);
    std::deque<EntryOutcome> waiting;
    const auto tellSettled = [&](bool all) {
        while (!waiting.empty() && (all || paths.Settled(waiting.front().position))) {
            tell(waiting.front(), paths);
            waiting.pop_front();
        }
    };
    RenameRun run(list, queue,
                  RenameRun::Procedures{[](RunProgress &) {},
                                        // An entry's failure comes with its outcome; the rest is the run's own.
                                        [&reporter, journalTrouble](const LogLine &line) {
                                            const Message &said = line.message;
                                            if (said.id != MessageId::JournalUnwritable
                                                && (said.id != MessageId::FollowedBy || said.args.empty()
                                                    || said.args.front().id != MessageId::JournalUnwritable))
                                                return;
                                            if (journalTrouble)
                                                *journalTrouble = line;
                                            else
                                                reporter.RunFailed(line);
                                        },
                                        [&completed](const RunSummary &summary) { completed = summary; },
                                        [&](const EntryOutcome &outcome) {
                                            const TRenameFile &entry = list.Items(outcome.position);
                                            told[static_cast<std::size_t>(outcome.position)] = true;
                                            const bool moved = outcome.status == EntryOutcome::Status::Renamed;
                                            paths.Taken(outcome.position, !moved ? entry.SourceName()
                                                                          : outcome.keptAs.empty() ? entry.DestName()
                                                                                                   : outcome.keptAs);
                                            waiting.push_back(outcome);
                                            tellSettled(false);
                                            progress.Taken(++taken);
                                        }},
                  onConflict, journal);
    run.Start();
    bool stopAsked = false;
    while (!completed) {
        queue.RunPosted(std::chrono::milliseconds(100));
        if (interrupted.load() && !stopAsked) {
            run.RequestStop();
            stopAsked = true;
        }
    }
    // A folder the run did not reach keeps its name: what waited for it is where it was put.
    tellSettled(true);
    for (int position = 0; position < list.Count(); ++position) {
        if (told[static_cast<std::size_t>(position)])
            continue;
        if (notReached)
            notReached->push_back(list.Items(position).SourceName());
        else
            reporter.NotReached(list.Items(position).SourceName());
    }
    return *completed;
}

// The runs of this user's journals that are not settled, newest first; a
// settled one is told by its last line, and only the others are read whole.
std::vector<JournalRecord> UnsettledRuns()
{
    std::vector<JournalRecord> runs;
    const std::optional<std::u16string> folder = platform::JournalFolder(false);
    if (!folder)
        return runs;
    for (const std::u16string &path : JournalsNewestFirst(*folder)) {
        if (!JournalSettled(path))
            runs.push_back(ReadJournal(path));
    }
    return runs;
}

// A run cut off (a crash, a kill) is told of at every start until it is
// undone or finished; every one, not only the newest. A run still going in
// another window or command is told of too.
void TellOfUnsettledRuns(CliOutput &output, const platform::Catalogue &texts)
{
    bool cutOff = false;
    for (const JournalRecord &run : UnsettledRuns()) {
        if (run.inUse) {
            output.ErrorLine(Utf8(platform::Rendered(StillGoingText(run), texts)));
        } else if (run.Unfinished()) {
            output.ErrorLine(Utf8(platform::Rendered(UnfinishedRunText(run), texts)));
            cutOff = true;
        }
    }
    if (cutOff)
        output.ErrorLine(Utf8(platform::Rendered(Said(MessageId::CliRecoverHow), texts)));
}

// The run --undo takes back: the newest that can still be undone, passing
// over those undone or finished already. --finish: the newest run cut off.
// A run still going is passed over, and said to be going. With an id, that
// run only.
std::optional<JournalRecord> RunToRecover(bool undo, std::optional<std::uint64_t> id, CliOutput &output,
                                          const Reporter &reporter)
{
    const std::optional<std::u16string> folder = platform::JournalFolder(false);
    if (!folder)
        return std::nullopt;
    if (undo && !id) {
        UndoChoice choice = NewestUndoableRun(*folder);
        if (choice.stillGoing)
            output.ErrorLine(reporter.Text(StillGoingText(*choice.stillGoing)));
        return std::move(choice.run);
    }
    for (const std::u16string &path : JournalsNewestFirst(*folder)) {
        JournalRecord run = ReadJournal(path);
        if (id) {
            if (run.sequence != *id)
                continue;
            if (run.inUse) {
                output.ErrorLine(reporter.Text(StillGoingText(run)));
                return std::nullopt;
            }
            if (run.resolved || !(undo ? run.planned : run.Unfinished()))
                return std::nullopt;
            return run;
        }
        if (run.inUse) {
            output.ErrorLine(reporter.Text(StillGoingText(run)));
            continue;
        }
        if (run.Unfinished())
            return run;
    }
    return std::nullopt;
}

// --undo: the newest run recorded goes back; --finish: a run cut off is
// taken to its end. Each entry moved is told as a rename.
int Recover(const CliOptions &options, Reporter &reporter, CliOutput &output, const std::atomic<bool> &interrupted)
{
    std::optional<JournalRecord> run = RunToRecover(options.undo, options.runId, output, reporter);
    if (!run) {
        output.ErrorLine(reporter.Text(Said(MessageId::NothingToUndo)));
        return kExitFailed;
    }
    // The journal is read again when it is taken from its writer: this
    // copy of its entries is not needed, and a million of them are not small.
    run->entries = {};
    const auto tell = [&reporter](const RecoveryOutcome &outcome) {
        if (outcome.failed)
            reporter.Failed(outcome.from, outcome.message, false);
        else if (outcome.noted)
            reporter.Noted(outcome.from, outcome.message);
        else
            reporter.Renamed(outcome.from, outcome.to, false, outcome.message);
    };
    if (options.undo)
        UndoRun(*run, interrupted, tell);
    else
        FinishRun(*run, interrupted, tell);
    const bool troubled = reporter.failed > 0 || interrupted.load();
    reporter.Summary(Said(options.undo ? MessageId::UndoSummary : MessageId::FinishSummary,
                          {Count(reporter.renamed), Count(reporter.failed)}),
                     troubled);
    return troubled ? kExitFailed : kExitDone;
}

// --list-runs: the runs whose journals are kept, newest first, one line (or
// JSON object) each: its id for --undo=ID and --finish=ID, when it began,
// which program ran it, where, how many it renamed and failed, and how it
// ended.
int ListRuns(CliOutput &output, bool json, const platform::Catalogue &texts)
{
    const std::optional<std::u16string> folder = platform::JournalFolder(false);
    if (!folder)
        return kExitDone;
    // The columns' names, for a person at a terminal only.
    if (!json && output.IsTerminal())
        output.Line(Utf8(platform::Rendered(Said(MessageId::CliRunsHeader), texts)));
    for (const KeptRun &run : KeptRuns(*folder)) {
        const std::string state(StateName(run.state));
        if (json) {
            std::string line = "{\"id\":" + std::to_string(run.id) + ",\"started\":\"" + UtcTimeText(run.started)
                               + "\",\"by\":" + JsonString(platform::Utf8ToUtf16Lossy(run.by)) + ",\"roots\":[";
            for (std::size_t i = 0; i < run.roots.size(); ++i)
                line += (i > 0 ? "," : "") + JsonString(run.roots[i]);
            line += "],\"entries\":" + std::to_string(run.entries) + ",\"renamed\":" + std::to_string(run.renamed)
                    + ",\"failed\":" + std::to_string(run.failed) + ",\"state\":\"" + state + "\"}";
            output.Line(line);
            continue;
        }
        std::string shownRoots;
        for (const std::u16string &root : run.roots)
            shownRoots += (shownRoots.empty() ? "" : " ") + Utf8(platform::ForDisplay(root));
        output.Line(std::to_string(run.id) + '\t' + Utf8(LocalTimeText(run.started)) + '\t' + run.by + '\t'
                    + std::to_string(run.renamed) + '\t' + std::to_string(run.failed) + '\t' + state + '\t'
                    + shownRoots);
    }
    // Said only when the journals of settled runs were removed to keep
    // their number down, not guessed from the ids.
    if (RunsWereRemoved(*folder))
        output.ErrorLine(Utf8(platform::Rendered(
            Said(MessageId::CliRunsRemoved, {platform::Count(static_cast<std::int64_t>(kKeptSettledRuns))}), texts)));
    return kExitDone;
}

} // namespace

// How often a folder the watch could not watch is walked again, and a root
// that went away looked for: VELMORA_WATCH_RETRY_SECONDS, where a test
// cannot wait minutes, or every few minutes.
Clock::duration RetryInterval()
{
    if (const char *given = std::getenv("VELMORA_WATCH_RETRY_SECONDS")) {
        char *end = nullptr;
        const double seconds = std::strtod(given, &end);
        if (end != given && seconds > 0 && seconds < 86400)
            return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    }
    return std::chrono::minutes(5);
}

// --watch: the trees renamed as -r renames them, then kept right as names
// appear in them, until a signal. Each batch of names that have settled is
// a run of its own (the same moves, checks, twin rules and journal), told
// line by line as it goes. Everything it lists or renames is reached from
// its roots' own folders (WatchedRoots), never through a link; the roots
// themselves are never renamed, and a root that goes away is waited for.
class TreeKeeper {
public:
    TreeKeeper(const CliOptions &options, Reporter &reporter, CliOutput &output, const std::atomic<bool> &interrupted)
        : options_(options), reporter_(reporter), output_(output), interrupted_(interrupted),
          excluded_(options.exclude), retry_(RetryInterval())
    {
    }

    TreeKeeper(const TreeKeeper &) = delete;
    TreeKeeper &operator=(const TreeKeeper &) = delete;

    int Keep()
    {
        output_.FlushEachLine();
        try {
            watch_ = platform::NewFolderWatch();
        } catch (const platform::Exception &e) {
            reporter_.RunFailed(ErrorLine(e.Text(), {}));
            return kExitFailed;
        }
        // Each root is watched before it is walked, and each folder below
        // as the walk enters it: nothing made in one meanwhile goes untold.
        // A root the system's limit leaves unwatched is tried again; one
        // that cannot be watched at all ends the watch before it begins.
        for (const std::u16string &path : options_.paths) {
            try {
                TakeUp(path);
            } catch (const platform::Exception &e) {
                if (e.Text().id != MessageId::WatchLimit) {
                    reporter_.RunFailed(ErrorLine(e.Text(), path));
                    return kExitFailed;
                }
                reporter_.Noted(path, e.Text());
                missing_.insert(path);
            }
        }
        LearnUndone();
        if (interrupted_.load())
            return kExitDone;
        // What is settling, and when it will have: a file until it is
        // closed or quiet, a folder that arrived until nothing has happened
        // inside it for the settle time (a copy or an unzip still filling
        // it must not see it renamed under its feet).
        Settling settling;
        Settling arriving;
        Clock::time_point again = Clock::now() + retry_;
        Clock::time_point rootsAgain = Clock::now() + RootInterval();
        // What a batch could not rename yet is tried again: held open, kept
        // for an undo to end, or waiting for its journal.
        const auto defer = [&](Deferred deferred) {
            const Clock::time_point later = Clock::now() + std::max<Clock::duration>(Settle(), kUndoPoll);
            for (std::u16string &held : deferred.files)
                settling[std::move(held)] = deferred.undoing ? later : Clock::now() + Settle();
            for (std::u16string &folder : deferred.folders)
                arriving[std::move(folder)] = later;
        };
        defer(Rename({}, roots_.Paths()));
        if (!interrupted_.load())
            reporter_.Watching(roots_.Paths());
        bool overflowTold = false;
        while (!interrupted_.load()) {
            std::vector<std::u16string> folders;
            // Asleep in the system until something happens or settles.
            Clock::time_point wake = Clock::time_point::max();
            for (const Settling *waiting : {&settling, &arriving}) {
                for (const auto &[path, due] : *waiting)
                    wake = std::min(wake, due);
            }
            if (!again_.empty())
                wake = std::min(wake, again);
            if (!missing_.empty())
                wake = std::min(wake, rootsAgain);
            const auto timeout = wake == Clock::time_point::max()
                                     ? platform::FolderWatch::kForever
                                     : std::chrono::ceil<std::chrono::milliseconds>(
                                           std::max(Clock::duration::zero(), wake - Clock::now()));
            std::vector<platform::WatchEvent> events = watch_->Wait(timeout);
            const Clock::time_point now = Clock::now();
            for (platform::WatchEvent &event : events) {
                // A name the watch gave: nothing arrived.
                if ((event.kind == platform::WatchEvent::Kind::Ready
                     || event.kind == platform::WatchEvent::Kind::Arrived)
                    && ownNames_.erase(event.path) > 0)
                    continue;
                // Inside a folder still arriving: it is walked whole once quiet.
                if (const auto holder = ArrivingAbove(arriving, event.path); holder != arriving.end()) {
                    holder->second = now + Settle();
                    continue;
                }
                switch (event.kind) {
                // Made, written to, or closed after writing: it settles from
                // now, so that a writer that appends again by name (`>>`)
                // finds it under the name it wrote, and it is renamed once,
                // whole.
                case platform::WatchEvent::Kind::Arrived: settling[event.path] = now + Settle(); break;
                case platform::WatchEvent::Kind::Ready: settling[event.path] = now; break;
                case platform::WatchEvent::Kind::FolderArrived: arriving[event.path] = now + Settle(); break;
                case platform::WatchEvent::Kind::FolderMoved:
                    // What was told inside it settles where it is now; the
                    // folder itself is looked at under its new name.
                    renamedFolders_[event.from] = event.path;
                    settling[event.path] = now;
                    break;
                case platform::WatchEvent::Kind::Overflow:
                    if (!std::exchange(overflowTold, true))
                        reporter_.Noted({}, Said(MessageId::WatchOverflow));
                    folders = roots_.Paths();
                    break;
                case platform::WatchEvent::Kind::LimitReached:
                    Unwatched(event.path, Said(MessageId::WatchLimit, {Verbatim(LimitText())}));
                    break;
                case platform::WatchEvent::Kind::Unwatched:
                    Unwatched(event.path, Said(MessageId::WatchFolderUnwatched, {event.why}));
                    break;
                case platform::WatchEvent::Kind::RootGone:
                    if (roots_.IsRoot(event.path)) {
                        reporter_.RunFailed(ErrorLine(Said(MessageId::WatchRootWaiting), event.path));
                        roots_.Remove(event.path);
                        missing_.insert(event.path);
                        rootsAgain = now + RootInterval();
                    }
                    break;
                }
            }
            if (!missing_.empty() && now >= rootsAgain) {
                for (std::u16string &root : LookForMissingRoots())
                    folders.push_back(std::move(root));
                rootsAgain = now + RootInterval();
            }
            std::vector<std::u16string> due = Due(settling, now);
            for (std::u16string &folder : Due(arriving, now))
                folders.push_back(std::move(folder));
            if (!again_.empty() && now >= again) {
                // Walked again from the top of each: what is still refused
                // is told anew by the walk, and only that stays listed.
                for (const std::u16string &folder : std::exchange(again_, {}))
                    folders.push_back(folder);
                again = now + retry_;
            }
            if (!due.empty() || !folders.empty())
                defer(Rename(std::move(due), std::move(folders)));
        }
        return kExitDone;
    }

private:
    static constexpr auto kLoopWindow = std::chrono::minutes(10);
    static constexpr auto kUndoPoll = std::chrono::milliseconds(100);
    static constexpr std::size_t kLoopRenames = 3;
    static constexpr int kRunLimit = 10000;
    static constexpr std::size_t kRemembered = 100000;

    using Settling = std::map<std::u16string, Clock::time_point>;

#ifdef _WIN32
    static constexpr std::u16string_view kSeparators = u"\\/";
#else
    static constexpr std::u16string_view kSeparators = u"/";
#endif

    // A root that went away is looked for every few seconds, or as often as
    // folders are walked again when that is sooner.
    Clock::duration RootInterval() const { return std::min<Clock::duration>(retry_, std::chrono::seconds(2)); }

    static std::u16string LimitText()
    {
        const std::u16string limit = platform::WatchLimit();
        return limit.empty() ? u"?" : limit;
    }

    // Watches `path` as a root, and says once when its own name is not
    // NFC: a watch never renames its roots (the service, its unit, the
    // companion all know them by that name).
    void TakeUp(const std::u16string &path)
    {
        watch_->WatchRoot(path);
        roots_.Add(path);
        const std::u16string_view name = platform::HostPathRules().NamePart(path);
        if (!name.empty() && toldRootName_.insert(path).second) {
            const std::unique_ptr<TRenameFile> itself = TRenameFile::Create(path);
            if (itself->IsDifferent())
                reporter_.Noted(path, Said(MessageId::WatchRootNotNfc,
                                           {Verbatim(platform::ForDisplay(
                                               platform::HostPathRules().NamePart(itself->DestName())))}));
        }
    }

    // The roots that went away (or the limit kept unwatched) and are there
    // again: watched once more, and to be walked whole.
    std::vector<std::u16string> LookForMissingRoots()
    {
        std::vector<std::u16string> back;
        for (auto it = missing_.begin(); it != missing_.end();) {
            try {
                TakeUp(*it);
                reporter_.Noted(*it, Said(MessageId::WatchRootBack));
                back.push_back(*it);
                it = missing_.erase(it);
            } catch (const platform::Exception &) {
                ++it;  // not back yet
            }
        }
        return back;
    }

    // A folder the watch could not watch: named once, with why, and walked
    // again on the retry schedule, listed once however often it is told.
    void Unwatched(const std::u16string &folder, const Message &why)
    {
        if (roots_.ExcludedOnTheWay(folder, excluded_))
            return;
        if (toldUnwatched_.insert(folder).second) {
            if (toldUnwatched_.size() > kRemembered)
                toldUnwatched_.clear();
            reporter_.Noted(folder, why);
        }
        again_.insert(folder);
    }

    // `path` is below `folder`, by the host's separators.
    static bool IsInside(const std::u16string &path, const std::u16string &folder)
    {
        if (path.size() <= folder.size() || !path.starts_with(folder))
            return false;
        const char16_t next = path[folder.size()];
#ifdef _WIN32
        return next == u'\\' || next == u'/';
#else
        return next == u'/';
#endif
    }

    // The folder arriving that holds `path`, when one does: each folder
    // above it looked up in turn, so that a burst of folders stays quick.
    static Settling::iterator ArrivingAbove(Settling &arriving, const std::u16string &path)
    {
        if (arriving.empty())
            return arriving.end();
        for (std::size_t end = path.size(); end > 0;) {
            end = path.find_last_of(kSeparators, end - 1);
            if (end == std::u16string::npos || end == 0)
                break;
            if (const auto found = arriving.find(path.substr(0, end)); found != arriving.end())
                return found;
        }
        return arriving.end();
    }

    // What has settled by `now`, taken out.
    static std::vector<std::u16string> Due(Settling &settling, Clock::time_point now)
    {
        std::vector<std::u16string> due;
        for (auto it = settling.begin(); it != settling.end();) {
            if (it->second <= now) {
                due.push_back(it->first);
                it = settling.erase(it);
            } else {
                ++it;
            }
        }
        return due;
    }

    // Where a path told before a folder above it was renamed by the watch
    // is now; the path itself when it is there, or when no such folder is.
    std::u16string WhereNow(std::u16string path) const
    {
        const auto there = [this](const std::u16string &at) {
            const std::optional<WatchedRoots::Reached> reached = roots_.Reach(at);
            return reached && reached->Listed().has_value();
        };
        for (int step = 0; step < 64 && !there(path); ++step) {
            bool moved = false;
            for (const auto &[from, to] : renamedFolders_) {
                if (IsInside(path, from)) {
                    path = to + path.substr(from.size());
                    moved = true;
                    break;
                }
            }
            if (!moved)
                break;
        }
        return path;
    }

    Clock::duration Settle() const
    {
        return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(options_.settleSeconds));
    }

    // The names an undo took back, read from the journals (any program's
    // undo, of the watch's runs or another's): each is left as the undo put
    // it until it changes again. False while an undo is still under way
    // (a run that ended, held again): its names are not known yet.
    bool LearnUndone()
    {
        const std::optional<std::u16string> folder = platform::JournalFolder();
        if (!folder)
            return true;
        bool settled = true;
        for (const std::u16string &path : JournalsNewestFirst(*folder)) {
            const std::optional<platform::ObjectFingerprint> seen = platform::FingerprintOf(path);
            if (!seen)
                continue;
            if (const auto known = journalsSeen_.find(path); known != journalsSeen_.end() && known->second == *seen)
                continue;
            const JournalRecord run = ReadJournal(path);
            if (run.inUse) {
                // A run going on now, or an undo or finish of one that ended.
                settled = settled && !run.ended;
                continue;
            }
            journalsSeen_[path] = *seen;
            for (const JournalRecord::Entry &entry : run.entries) {
                if (entry.state == JournalRecord::Entry::State::Undone && entry.listed)
                    undone_[entry.oldPath] = entry.listed->object;
            }
        }
        if (undone_.size() > kRemembered)
            undone_.clear();
        return settled;
    }

    // An entry an undo put back under its name, still that object: left
    // alone (said once). Any other object there, and it is ours again.
    bool LeftAsUndone(const TRenameFile &entry)
    {
        const auto undone = undone_.find(entry.SourceName());
        if (undone == undone_.end())
            return false;
        if (!entry.Listed() || entry.Listed()->object != undone->second) {
            undone_.erase(undone);
            return false;
        }
        if (toldUndone_.insert(entry.SourceName()).second)
            reporter_.Noted(entry.SourceName(), Said(MessageId::WatchLeftAsUndone));
        return true;
    }

    // An entry whose new name it was given again and again lately: another
    // program renames it back. Said once, then left alone.
    bool RenamedBackTooOften(const TRenameFile &entry)
    {
        std::deque<Clock::time_point> &times = renamedAt_[entry.DestName()];
        const Clock::time_point now = Clock::now();
        while (!times.empty() && now - times.front() > kLoopWindow)
            times.pop_front();
        if (times.size() < kLoopRenames)
            return false;
        if (toldLoop_.insert(entry.DestName()).second)
            reporter_.Noted(entry.SourceName(), Said(MessageId::WatchLoop));
        return true;
    }

    // The runs of a batch, none longer than kRunLimit entries: a watch that
    // meets a burst keeps each journal as small as a run's.
    using Runs = std::vector<std::unique_ptr<TRenameFileList>>;

    void Take(std::unique_ptr<TRenameFile> entry, Runs &runs, SameObjects &objects)
    {
        if (!entry->IsDifferent() || roots_.IsRoot(entry->SourceName()) || objects.Repeats(*entry)
            || LeftAsUndone(*entry) || RenamedBackTooOften(*entry))
            return;
        if (runs.empty() || runs.back()->Count() >= kRunLimit)
            runs.push_back(std::make_unique<TRenameFileList>());
        const TRenameFile &added = *entry;
        runs.back()->Add(std::move(entry));
        objects.Remember(added);
    }

    // A run of the batch could not keep its journal: its names wait to be
    // tried again, and the watch says so once until a journal can be
    // written again.
    void JournalTrouble(const Message &why, std::vector<std::u16string> &waiting,
                        std::vector<std::u16string> paths)
    {
        if (!std::exchange(journalTroubleTold_, true)) {
            // Said for the watch: the names are not lost, they wait.
            Message said = why;
            if (said.id == MessageId::JournalCannotBegin)
                said.id = MessageId::WatchJournalWaits;
            reporter_.RunFailed(ErrorLine(said, {}));
        }
        waiting.insert(waiting.end(), std::make_move_iterator(paths.begin()), std::make_move_iterator(paths.end()));
    }

    // One run of a batch, journaled; what it renamed is remembered. What it
    // could not journal goes to `waiting`.
    void RunOne(const TRenameFileList &list, std::vector<std::u16string> &waiting)
    {
        // Told apart from a run by its writer: the window lists the
        // watch's runs as its recent changes.
        Message why;
        std::unique_ptr<RunJournal> journal = JournalFor(roots_.Paths(), list.Count(), kWatchWriter, why);
        if (!journal) {
            std::vector<std::u16string> paths;
            for (int position = 0; position < list.Count(); ++position)
                paths.push_back(list.Items(position).SourceName());
            JournalTrouble(why, waiting, std::move(paths));
            return;
        }
        std::optional<LogLine> trouble;
        std::vector<std::u16string> notReached;
        Run(list, reporter_, output_, interrupted_, options_.onConflict, journal.get(), &trouble, &notReached);
        if (trouble)
            JournalTrouble(trouble->message, waiting, std::move(notReached));
        else
            journalTroubleTold_ = false;
        journal.reset();
        if (const std::optional<std::u16string> folder = platform::JournalFolder())
            PruneJournals(*folder);
        const Clock::time_point now = Clock::now();
        if (renamedFolders_.size() > kRemembered)
            renamedFolders_.clear();
        if (ownNames_.size() > kRemembered)
            ownNames_.clear();
        if (renamedAt_.size() > kRemembered) {
            std::erase_if(renamedAt_, [now](const auto &renamed) {
                return renamed.second.empty() || now - renamed.second.back() > kLoopWindow;
            });
        }
        for (int position = 0; position < list.Count(); ++position) {
            const TRenameFile &entry = list.Items(position);
            if (entry.IsDifferent())
                continue;
            renamedAt_[entry.DestName()].push_back(now);
            ownNames_.insert(entry.DestName());
            if (platform::IsFolderItself(entry.DestName()))
                renamedFolders_[entry.SourceName()] = entry.DestName();
        }
    }

    // What a walk found, taken into the batch; what another program holds
    // open cannot be renamed yet and is to be tried again, never lost.
    void TakeWalked(ScanResult &result, Runs &runs, SameObjects &objects, std::vector<std::u16string> &held)
    {
        for (const LogLine &line : result.errorLines) {
            // What went while it was walked is no failure of the watch.
            const MessageId why = line.message.id;
            if (why != MessageId::FileNotFound && why != MessageId::PathNotFound)
                reporter_.Failed(line.path, line.message, false);
        }
        for (std::unique_ptr<TRenameFile> &entry : result.entries) {
            if (entry->IsDifferent() && platform::HeldOpen(entry->SourceName())) {
                held.push_back(entry->SourceName());
                continue;
            }
            Take(std::move(entry), runs, objects);
        }
    }

    // The walk of a folder, from the folder the walk opened; each folder
    // below watched as it is entered.
    ScanResult WalkInside(const platform::OpenFolder &folder, const std::u16string &path)
    {
        return TreeScan::WalkInside(folder, path, interrupted_, options_.decoding, excluded_,
                                    [this](const std::u16string &inner, const platform::OpenFolder &opened) {
                                        watch_->WatchFolder(inner, opened);
                                    });
    }

    // An entry for the name `path`, reached from its root: what it names
    // there now, in the folder it was reached through.
    std::unique_ptr<TRenameFile> Reached(const std::u16string &path, const WatchedRoots::Reached &reached)
    {
        const std::optional<platform::ListedIdentity> listed = reached.Listed();
        if (!listed)
            return nullptr;
        std::unique_ptr<TRenameFile> entry = TRenameFile::Create(path, platform::HostPathRules(), *listed);
        if (entry->NeedsReconsidering(options_.decoding))
            entry->Reconsider(options_.decoding);
        return entry;
    }

    struct Deferred {
        std::vector<std::u16string> files;    // held open, or waiting for an undo
        std::vector<std::u16string> folders;  // waiting for an undo
        bool undoing = false;
    };

    // The files that settled and the folders that arrived (walked whole; a
    // root, what it holds), renamed as one run. Nothing is reached but
    // through a root's own folder; a name below an excluded one is left out.
    Deferred Rename(std::vector<std::u16string> files, std::vector<std::u16string> folders)
    {
        Deferred deferred;
        if (!LearnUndone()) {
            // An undo is under way: what it puts back is known once it ends.
            deferred.files = std::move(files);
            deferred.folders = std::move(folders);
            deferred.undoing = true;
            return deferred;
        }
        Runs runs;
        SameObjects objects;
        for (std::u16string &told : folders) {
            if (interrupted_.load())
                break;
            // A folder that arrived and went again (renamed by an earlier
            // batch, or by its owner) is looked at where it is now, through
            // the event that said so.
            const std::u16string folder = WhereNow(std::move(told));
            try {
                if (roots_.IsRoot(folder)) {
                    if (const std::optional<platform::OpenFolder> root = roots_.OpenRoot(folder)) {
                        ScanResult result = WalkInside(*root, folder);
                        TakeWalked(result, runs, objects, deferred.files);
                    }
                    continue;
                }
                if (roots_.ExcludedOnTheWay(folder, excluded_))
                    continue;
                const std::optional<WatchedRoots::Reached> reached = roots_.Reach(folder);
                if (!reached)
                    continue;
                std::unique_ptr<TRenameFile> itself = Reached(folder, *reached);
                if (!itself)
                    continue;
                if (platform::IsFolderItself(folder)) {
                    const platform::OpenFolder inner = reached->folder.Child(reached->name);
                    // Swapped for another folder since it was named: that one
                    // is for its own event.
                    if (inner.Identity() != itself->Listed()->object)
                        continue;
                    ScanResult result = WalkInside(inner, folder);
                    TakeWalked(result, runs, objects, deferred.files);
                }
                // Everything inside before the folder itself.
                Take(std::move(itself), runs, objects);
            } catch (const platform::Exception &) {
                // Gone meanwhile, or a link now stands in its place: that
                // link is an entry of its own event, never entered.
            }
        }
        for (std::u16string &told : files) {
            const std::u16string path = WhereNow(std::move(told));
            try {
                if (roots_.IsRoot(path) || roots_.ExcludedOnTheWay(path, excluded_))
                    continue;
                const std::optional<WatchedRoots::Reached> reached = roots_.Reach(path);
                if (!reached)
                    continue;  // gone, or reached only through a link: not ours
                std::unique_ptr<TRenameFile> entry = Reached(path, *reached);
                if (!entry)
                    continue;
                if (entry->IsDifferent() && platform::HeldOpen(path)) {
                    deferred.files.push_back(path);
                    continue;
                }
                Take(std::move(entry), runs, objects);
            } catch (const platform::Exception &e) {
                // Gone again before it settled (a program's own temporary
                // file, say) is nothing of the user's to rename; a name that
                // cannot be taken (a path too long) is told.
                const MessageId why = e.Text().id;
                if (why != MessageId::FileNotFound && why != MessageId::PathNotFound)
                    reporter_.Failed(path, e.Text(), false);
            }
        }
        for (const std::unique_ptr<TRenameFileList> &list : runs) {
            if (interrupted_.load())
                break;
            RunOne(*list, deferred.files);
        }
        return deferred;
    }

    const CliOptions &options_;
    Reporter &reporter_;
    CliOutput &output_;
    const std::atomic<bool> &interrupted_;
    const NameExclusions excluded_;
    const Clock::duration retry_;
    std::unique_ptr<platform::FolderWatch> watch_;
    WatchedRoots roots_;
    // Roots gone away, or left unwatched by the limit: looked for again.
    std::set<std::u16string> missing_;
    std::set<std::u16string> toldRootName_;
    // Folders that could not be watched: to walk again, and told already.
    std::set<std::u16string> again_;
    std::unordered_set<std::u16string> toldUnwatched_;
    std::map<std::u16string, std::deque<Clock::time_point>> renamedAt_;
    std::set<std::u16string> toldLoop_;
    // Folders the watch renamed, or saw moved inside its trees, lately:
    // their old path, their new one.
    std::map<std::u16string, std::u16string> renamedFolders_;
    // Names the watch gave lately: their arrival is its own doing.
    std::unordered_set<std::u16string> ownNames_;
    // The journals read for what undos took back, as they were then, and
    // the names taken back: what each names.
    std::map<std::u16string, platform::ObjectFingerprint> journalsSeen_;
    std::map<std::u16string, platform::ObjectIdentity> undone_;
    std::set<std::u16string> toldUndone_;
    // The journal could not be written, and the watch has said so.
    bool journalTroubleTold_ = false;
};

void WakeTheWatch() noexcept
{
    platform::WakeWatches();
}

int RunCommandLine(const std::vector<std::u16string> &arguments, CliOutput &output,
                   const platform::Catalogue &texts, const std::atomic<bool> &interrupted,
                   std::u16string_view version, const platform::Catalogue *english)
{
    const Parsed parsed = ParseCommandLine(arguments);
    const auto text = [&texts](const Message &message) { return Utf8(platform::Rendered(message, texts)); };
    if (parsed.error) {
        const UsageError &error = *parsed.error;
        switch (error.kind) {
        case UsageError::Kind::NoPath: output.ErrorLine(text(Said(MessageId::CliNoPath))); break;
        case UsageError::Kind::RecoverWithPath: output.ErrorLine(text(Said(MessageId::CliRecoverNoPath))); break;
        case UsageError::Kind::UnknownOption:
            output.ErrorLine(text(Said(MessageId::CliUnknownOption, {Verbatim(error.argument)})));
            break;
        case UsageError::Kind::BadValue:
            output.ErrorLine(text(Said(MessageId::CliBadValue, {Verbatim(error.argument), Verbatim(error.value)})));
            break;
        }
        output.ErrorLine(text(Said(MessageId::CliTryHelp)));
        return kExitUsage;
    }
    CliOptions options = *parsed.options;
    if (options.filesFrom && !options.help && !options.version) {
        ListedPaths listed = ReadPathList(*options.filesFrom, options.nullSeparated, interrupted);
        if (listed.outcome != ListedPaths::Outcome::Read)
            return TellListNotRead(listed, *options.filesFrom, output, texts);
        options.paths.insert(options.paths.end(), std::make_move_iterator(listed.paths.begin()),
                             std::make_move_iterator(listed.paths.end()));
        if (options.paths.empty()) {
            // An empty list is nothing to do, not a mistake: a find that found nothing.
            return kExitDone;
        }
    }
    if (options.help) {
        output.Line(text(Said(MessageId::CliUsage)));
        return kExitDone;
    }
    if (options.version) {
        output.Line("velmora-cli " + Utf8(version));
        return kExitDone;
    }

    Reporter reporter(output, texts, english ? *english : texts, options);
    if (options.listRuns)
        return ListRuns(output, options.json, texts);
    if (options.undo || options.finish)
        return Recover(options, reporter, output, interrupted);
    TellOfUnsettledRuns(output, texts);
    if (options.zip)
        return RepairArchives(options, output, texts, english ? *english : texts);
    if (options.watch) {
        // Each root in the one spelling of its folder ("C:/x" is "C:\x").
        for (std::u16string &root : options.paths)
            root = platform::RootPath(root);
        return TreeKeeper(options, reporter, output, interrupted).Keep();
    }
    TRenameFileList list;
    // One entry for each object, however many ways it was named.
    SameObjects listedObjects;
    bool walkStopped = false;
    const NameExclusions excluded(options.exclude);
    if (options.recursive) {
        ScanResult result = TreeScan::Walk(
            options.paths, interrupted,
            [&](std::int64_t examined, std::int64_t listed) {
                if (output.ShowsProgress())
                    output.Progress(text(ScanProgressText(examined, listed)));
            },
            options.decoding, excluded);
        if (output.ShowsProgress())
            output.EndProgress();
        for (const LogLine &line : result.errorLines)
            reporter.Failed(line.path, line.message, options.dryRun);
        for (std::unique_ptr<TRenameFile> &entry : result.entries) {
            if (listedObjects.Repeats(*entry))
                continue;
            const TRenameFile &added = *entry;
            list.Add(std::move(entry));
            listedObjects.Remember(added);
        }
        walkStopped = result.stopped;
    } else {
        for (const std::u16string &path : options.paths) {
            try {
                std::unique_ptr<TRenameFile> entry = TRenameFile::Chosen(path);
                if (listedObjects.Repeats(*entry)
                    || excluded.Excludes(platform::HostPathRules().NamePart(entry->SourceName())))
                    continue;
                if (entry->NeedsReconsidering(options.decoding))
                    entry->Reconsider(options.decoding);
                const TRenameFile &added = *entry;
                list.Add(std::move(entry));
                listedObjects.Remember(added);
            } catch (const platform::Exception &e) {
                reporter.Failed(path, e.Text(), options.dryRun);
            }
        }
    }

    bool stopped = walkStopped;
    if (options.dryRun) {
        int notReached = 0;
        if (!walkStopped)
            DryRun(list, reporter, interrupted, options.onConflict, notReached);
        reporter.notReached += notReached;
        reporter.Summary(Said(MessageId::CliDryRunSummary,
                              {Count(reporter.renamed), Count(reporter.failed), Count(reporter.unchanged)}),
                         reporter.failed > 0);
    } else if (!walkStopped && list.Count() > 0) {
        // Every rename is journaled first, so that the run can be undone:
        // without its journal, it does not begin.
        Message why;
        std::unique_ptr<RunJournal> journal = JournalFor(options.paths, list.Count(), "velmora-cli", why);
        if (!journal) {
            reporter.Refused(why);
            return kExitFailed;
        }
        stopped = Run(list, reporter, output, interrupted, options.onConflict, journal.get()).stopped;
        journal.reset();
        if (const std::optional<std::u16string> folder = platform::JournalFolder())
            PruneJournals(*folder);
        if (output.ShowsProgress())
            output.EndProgress();
    }
    stopped = stopped || interrupted.load();
    const bool troubled = reporter.failed > 0 || reporter.notReached > 0 || stopped;
    if (!options.dryRun) {
        // The counts are the lines told: a twin or an unread name left alone
        // is no failure, and is summed up on a line of its own.
        if (stopped) {
            reporter.Summary(Said(MessageId::CliStopped, {Count(reporter.renamed), Count(reporter.failed),
                                                          Count(reporter.notReached)}));
        } else {
            RunSummary summary;
            summary.renamed = reporter.renamed;
            summary.failed = reporter.failed;
            summary.unchanged = reporter.unchanged;
            summary.notReached = reporter.notReached;
            reporter.Summary(SummaryText(summary), troubled);
        }
    }
    if (reporter.skippedTwins + reporter.skippedNotUtf8 > 0)
        reporter.Summary(Said(MessageId::CliSkipped, {Count(reporter.skippedTwins + reporter.skippedNotUtf8),
                                                      Count(reporter.skippedTwins), Count(reporter.skippedNotUtf8)}),
                         troubled);
    return troubled ? kExitFailed : kExitDone;
}

} // namespace velmora::cli
