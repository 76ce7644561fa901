#pragma once

#include "MainThreadCaller.h"
#include "Model.h"
#include "OwnedThread.h"
#include "RenameOrder.h"
#include "RunReport.h"

#include <atomic>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace velmora {

class RunJournal;
class SideThread;
class TRenameFileList;

// How far a run has got, as the window takes it now and then: the entries
// taken so far, and the list positions of those renamed since it last took
// it, so that the window shows each entry's new state from what it was told
// and never reads an entry the worker may be writing.
struct RunProgress {
    int taken = 0;
    std::vector<int> renamed;
    // Those that failed since, and why.
    std::vector<std::pair<int, platform::Message>> failed;
    // Those renamed to a numbered name beside a twin, and that path.
    std::vector<std::pair<int, std::u16string>> keptAs;
};

// What became of one entry the run took: for a command line, which tells
// of every entry. `message`: why it failed, or what a rename left to say.
struct EntryOutcome {
    enum class Status { Renamed, Unchanged, Failed };
    int position = 0;
    Status status = Status::Unchanged;
    platform::Message message;
    std::u16string keptAs = {};  // the numbered path given beside a twin
};

// One pass over the entry list on a thread of its own: every entry is
// renamed in the order RenameOrder gives (with two movers, the entries of a
// long stretch that depend on no other are shared out, see RunLanes.h). The
// window is told through its main thread, without the run ever waiting for
// it: how far the run has got and what it renamed (gathered, as often as
// the window takes it), each log line in its order, and last the
// completion, which also gives the new paths of the entries listed below
// the folders it renamed. The run owns its thread: it is joined, never
// detached.
//
// The list must stay as it is, and alive, until the run is destroyed; the
// window freezes it while the run lasts.
class RenameRun {
public:
    struct Procedures {
        std::function<void(RunProgress &progress)> progress;
        std::function<void(const LogLine &line)> error;          // a failure, or a warning
        std::function<void(const RunSummary &summary)> completion;
        // When given, each entry's outcome, in the order the run took them.
        std::function<void(const EntryOutcome &outcome)> outcome = {};
        // When given, called on the run's thread as an entry fails, while
        // the disk is as the failure found it: what the entry's log line
        // says (the failure, said more fully). Its outcome keeps the failure.
        std::function<platform::Message(const TRenameFile &entry, const platform::Message &failure)> lineFor = {};
    };

    // `journal`, when given, records every rename before it is made (see
    // RunJournal); it must outlive the run. A journal that cannot be
    // written stops the run before its next rename.
    //
    // `movers`: how many threads move entries at once, one or two. Where
    // the system lets two renames overlap, two take a long run in less
    // time, with the same outcome for every entry (see RunLanes.h); the
    // window is then told of the entries in the order they were done. One
    // tells of them strictly in the run's order, as a command line reports
    // them.
    RenameRun(const TRenameFileList &list, MainThreadCaller &mainThread, Procedures procedures,
              TwinChoice twins = TwinChoice::Skip, RunJournal *journal = nullptr, int movers = 1);
    // Destroying the run asks it to stop and waits for its thread, which
    // never waits for the window: nothing needs closing first.
    RenameRun(const RenameRun &) = delete;
    RenameRun &operator=(const RenameRun &) = delete;

    // Raises std::system_error when no thread can be started.
    void Start();
    // The run ends after the entry in hand; the rest count as not reached.
    void RequestStop() noexcept { thread_.RequestStop(); }

private:
    struct Pass;
    struct Lane;
    void Work() noexcept;
    // `side`, when given, shares the long stretches (pass.laneOf tells).
    void MoveAll(Pass &pass, SideThread *side);
    // The entries at [from, to) in the order whose lane is `which` (0 or 1),
    // or all of them; never raises.
    void TakeStretch(Pass &pass, Lane &lane, std::size_t from, std::size_t to, int which) noexcept;
    void Take(Pass &pass, Lane &lane, std::size_t at);
    // What the thread has gathered, to the journal and the window.
    void HandOver(Pass &pass, Lane &lane);

    const TRenameFileList &list_;
    MainThreadCaller &mainThread_;
    Procedures procedures_;
    TwinChoice twins_;
    RunJournal *journal_;
    int movers_;
    OwnedThread thread_;
};

// The list positions in the order a run takes them: everything inside a
// listed folder before the folder; and which positions list the same path.
// Empty when `stop` is set meanwhile.
EntryOrder RunOrder(const TRenameFileList &list, const std::atomic<bool> &stop);

} // namespace velmora
