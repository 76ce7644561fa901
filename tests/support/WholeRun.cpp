/*
 * Runs a rename to its end and hands back its summary, making the asynchronous RenameRun look like
 * a plain call. The completion procedure fulfils a promise, and the caller blocks on its future.
 */
#include "support/WholeRun.h"

#include "model/MainThreadCaller.h"

#include <future>

namespace velmora::test {

namespace {

class Immediate final : public MainThreadCaller {
public:
    // Nothing is queued, because the thread that would drain a queue is the one waiting on the
    // future.
    void Post(std::function<void()> procedure) override { procedure(); }
};

} // namespace

RunSummary RunWholly(const TRenameFileList &list, TwinChoice choice, RunJournal *journal, int movers)
{
    std::promise<RunSummary> completed;
    Immediate caller;
    RenameRun run(list, caller,
                  RenameRun::Procedures{[](RunProgress &) {}, [](const LogLine &) {},
                                        [&completed](const RunSummary &summary) { completed.set_value(summary); }},
                  choice, journal, movers);
    run.Start();
    return completed.get_future().get();
}

RunSummary RunStoppedAfter(const TRenameFileList &list, int outcomes, RunJournal *journal)
{
    std::promise<RunSummary> completed;
    Immediate caller;
    int told = 0;
    RenameRun *running = nullptr;
    RenameRun run(list, caller,
                  RenameRun::Procedures{[](RunProgress &) {}, [](const LogLine &) {},
                                        [&completed](const RunSummary &summary) { completed.set_value(summary); },
                                        [&](const EntryOutcome &) {
                                            // Equality makes the request go out once, at the
                                            // outcome with that number; with `outcomes` at 0 the
                                            // run is never asked to stop.
                                            if (++told == outcomes)
                                                running->RequestStop();
                                        }},
                  TwinChoice::Skip, journal, 1);
    // Set before Start, because the outcome procedure reaches the run through this pointer.
    running = &run;
    run.Start();
    return completed.get_future().get();
}

} // namespace velmora::test
