/*
 * Turns the journals kept in a folder into short summaries of past runs, and picks the run an undo
 * would take. Both walks take the paths from JournalsNewestFirst and read them with ReadJournal;
 * the summaries are then worked out from the record alone. Nothing is kept between calls, so each
 * call reads the journals anew.
 */
#include "RunHistory.h"

#include "JournalRecovery.h"
#include "platform/PathRules.h"

#include <algorithm>
#include <set>

namespace velmora {

namespace {

using State = JournalRecord::Entry::State;

// The order of the tests decides: a run in use is running whatever else its record says, and a
// resolved one is never told as stopped, even if it was stopped before it was undone.
KeptRun::State StateOf(const JournalRecord &run)
{
    if (run.inUse)
        return KeptRun::State::Running;
    if (run.resolved) {
        // One undone entry is enough for the whole run to count as undone.
        const bool undone = std::any_of(run.entries.begin(), run.entries.end(),
                                        [](const JournalRecord::Entry &entry) { return entry.state == State::Undone; });
        return undone ? KeptRun::State::Undone : KeptRun::State::Finished;
    }
    if (run.ended)
        return run.stopped ? KeptRun::State::Stopped : KeptRun::State::Finished;
    return KeptRun::State::CutOff;
}

} // namespace

std::string_view StateName(KeptRun::State state) noexcept
{
    switch (state) {
    case KeptRun::State::Running: return "running";
    case KeptRun::State::CutOff: return "cut_off";
    case KeptRun::State::Stopped: return "stopped";
    case KeptRun::State::Finished: return "finished";
    case KeptRun::State::Undone: return "undone";
    }
    // Reached only by a value outside the enumeration.
    return "finished";
}

std::string_view KindName(KeptRun::Kind kind) noexcept
{
    switch (kind) {
    case KeptRun::Kind::ZipRepair: return "zip_repair";
    case KeptRun::Kind::ZipExtract: return "zip_extract";
    case KeptRun::Kind::Rename: break;
    }
    return "rename";
}

// The folders come out sorted and each once, since they are gathered in sets. Archives are given
// only when no entry is a plain rename; otherwise the folders alone are returned.
std::vector<std::u16string> RunRoots(const JournalRecord &run)
{
    const platform::PathRules &rules = platform::HostPathRules();
    std::set<std::u16string> folders;
    std::set<std::u16string> archives;
    for (const JournalRecord::Entry &entry : run.entries) {
        if (entry.archive)
            archives.insert(entry.newPath);
        else if (entry.extracted)
            archives.insert(entry.oldPath);
        else
            folders.emplace(rules.DirectoryPart(entry.oldPath));
    }
    if (folders.empty())
        return {archives.begin(), archives.end()};
    std::vector<std::u16string> roots;
    for (const std::u16string &folder : folders) {
        // A folder below another of the run's is no root: look for each folder above it.
        bool inside = false;
        // With /a and /a/b/c listed, the walk from /a/b/c tries /a/b, then finds /a, so only /a is
        // a root. It ends where the directory part gets no shorter, or a path that is its own
        // parent would loop forever.
        for (std::u16string_view above = rules.DirectoryPart(folder); !inside && !above.empty();) {
            inside = folders.contains(std::u16string(above));
            const std::u16string_view next = rules.DirectoryPart(above);
            if (next.size() >= above.size())
                break;
            above = next;
        }
        if (!inside)
            roots.push_back(folder);
    }
    return roots;
}

KeptRun Summarized(const JournalRecord &run)
{
    KeptRun kept;
    kept.path = run.path;
    kept.id = run.sequence;
    kept.started = run.started;
    kept.by = run.by;
    kept.roots = RunRoots(run);
    kept.entries = run.entryCount;
    kept.renamed = RenamedCount(run);
    const int failed = static_cast<int>(std::count_if(run.entries.begin(), run.entries.end(),
                                                      [](const JournalRecord::Entry &entry) { return entry.state == State::Failed; }));
    // Those left alone by choice were recorded failed too: counted apart.
    kept.leftAlone = std::min(run.leftAlone, failed);
    kept.failed = failed - kept.leftAlone;
    kept.given = run.given;
    kept.givenCount = run.givenCount;
    kept.state = StateOf(run);
    // Archive entries are looked for first, so a run holding both kinds counts as a repair.
    if (std::any_of(run.entries.begin(), run.entries.end(), [](const auto &entry) { return entry.archive.has_value(); }))
        kept.kind = KeptRun::Kind::ZipRepair;
    else if (std::any_of(run.entries.begin(), run.entries.end(), [](const auto &entry) { return entry.extracted.has_value(); }))
        kept.kind = KeptRun::Kind::ZipExtract;
    kept.undoable = run.Undoable();
    return kept;
}

std::vector<KeptRun> KeptRuns(std::u16string_view folder)
{
    std::vector<KeptRun> runs;
    for (const std::u16string &path : JournalsNewestFirst(folder)) {
        const JournalRecord run = ReadJournal(path);
        if (run.sequence != 0)  // else not a journal of ours
            runs.push_back(Summarized(run));
    }
    return runs;
}

// At most one of the two fields is filled; neither is when no run qualifies.
UndoChoice NewestUndoableRun(std::u16string_view folder)
{
    UndoChoice choice;
    for (const std::u16string &path : JournalsNewestFirst(folder)) {
        // A run undone or finished ends its journal with the record that
        // says so: told by its last line, not read whole.
        if (JournalResolved(path))
            continue;
        JournalRecord run = ReadJournal(path);
        // A run still going ends the search, so no older run is offered for undo while it works.
        if (run.inUse) {
            choice.stillGoing = std::move(run);
            return choice;
        }
        if (run.Undoable()) {
            choice.run = std::move(run);
            return choice;
        }
    }
    return choice;
}

} // namespace velmora
