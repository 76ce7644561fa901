#pragma once

#include <string>

namespace velmora {

// What a window shows of its session. The session calls these on the
// window's thread; the window only changes its widgets.
class SessionView {
public:
    enum class Work { Run, Walk };

    virtual ~SessionView() = default;

    // The one switch for "a run or a walk is going": the tool bar, the list
    // and drops all follow it.
    virtual void ShowRunning(bool running) = 0;
    // The rows changed: the grid is given `rows` and reads every cell again.
    virtual void ShowRows(int rows) = 0;
    // The progress bar: shown from 0 of `total`, moved, hidden.
    virtual void ShowRunStarted(int total) = 0;
    virtual void ShowProgress(int done) = 0;
    virtual void ShowRunEnded() = 0;
    virtual void AppendLogLine(const std::u16string &line) = 0;
    // The strip beside the tool bar: a walk's counts, how a run ended.
    virtual void ShowStatus(const std::u16string &text) = 0;
    virtual void HideStatus() = 0;
    // The strip's part that tells how many ERROR lines the log has had since
    // the last run, walk, undo or trash move began; a click on it, or the
    // key it names, takes the log to the first (RenameSession::FirstFailure).
    // Empty: there are none, and the part is hidden.
    virtual void ShowFailures(const std::u16string &text) = 0;
    // A run or a walk has ended and everything it told has been shown.
    virtual void Completed(Work work) = 0;
    // The runs of the journals have been read again (RenameSession::History):
    // what can be undone may have changed.
    virtual void HistoryChanged() = 0;
};

} // namespace velmora
