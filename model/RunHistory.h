#pragma once

#include "Journal.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// What the kept journals tell of the runs, for a list of them (the CLI's
// --list-runs, the windows' history) and for an undo that goes back run by
// run. Each journal is read whole: call it off the window's thread.
struct KeptRun {
    enum class State { Running, CutOff, Stopped, Finished, Undone };
    // What the run did: renamed files and folders, repaired the names
    // inside an archive, or extracted one.
    enum class Kind { Rename, ZipRepair, ZipExtract };

    std::u16string path;  // its journal, for ReadJournal and then UndoRun
    std::uint64_t id = 0;  // the --undo=ID of it
    std::int64_t started = 0;  // seconds since 1970
    std::string by;            // "velmora", "velmora-cli", kWatchWriter
    std::vector<std::u16string> roots;  // the folders it ran in, none inside another
    // The paths it was given, as the user gave them, when its journal says
    // (at most kGivenKept of them, of `givenCount`); empty otherwise.
    std::vector<std::u16string> given;
    int givenCount = 0;
    int entries = 0;  // what it meant to rename
    int renamed = 0;  // as RenamedCount tells it: the disk's word for a run cut off
    int failed = 0;     // not counting those left alone
    int leftAlone = 0;  // left as they were by the user's choice (twins)
    State state = State::Finished;
    Kind kind = Kind::Rename;
    bool undoable = false;  // an undo may still take something of it back
};

// The word for a state, the same in every language (as JSON statuses are):
// "running", "cut_off", "stopped", "finished", "undone".
std::string_view StateName(KeptRun::State state) noexcept;

// The word for a kind, the same in every language: "rename", "zip_repair",
// "zip_extract".
std::string_view KindName(KeptRun::Kind kind) noexcept;

// One run as listed.
KeptRun Summarized(const JournalRecord &run);

// The folders a run's entries were in, none inside another: where it ran;
// for an archive's repair or extraction, the archive.
std::vector<std::u16string> RunRoots(const JournalRecord &run);

// Every run of ours whose journal is kept in `folder`, newest first.
std::vector<KeptRun> KeptRuns(std::u16string_view folder);

// What an undo without an id takes back: the newest run that can still be
// undone, passing over those undone or finished already. A run still going
// ends the search, for nothing older goes back before it is over: then it
// is `stillGoing`, and `run` is empty.
struct UndoChoice {
    std::optional<JournalRecord> run;
    std::optional<JournalRecord> stillGoing;
};
UndoChoice NewestUndoableRun(std::u16string_view folder);

} // namespace velmora
