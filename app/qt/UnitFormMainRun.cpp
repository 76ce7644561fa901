// What the session tells the window, shown on its widgets: the run's bar
// and the log, the strip of counts and summaries, the completion.

#include "ElidedLabel.h"
#include "QtText.h"
#include "UnitFormMain.h"

#include <QAction>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTableView>

namespace velmora {

namespace {
constexpr qint64 kGridRepaintIntervalMs = 100;
}

void TFormMain::ActionRenameStartExecute(QObject *)
{
    FSession->Start();
}

void TFormMain::ShowRunStarted(int total)
{
    ProgressBar1->setMaximum(total);
    ProgressBar1->setValue(0);
    ProgressBar1->show();
}

void TFormMain::ShowProgress(int done)
{
    ProgressBar1->setValue(done);
    // A repaint of the grid per entry would cost more than the rename
    // itself; the eye sees no difference beyond a few repaints a second.
    if (!FGridRepaint.isValid() || FGridRepaint.hasExpired(kGridRepaintIntervalMs)) {
        GridFile->viewport()->update();
        FGridRepaint.start();
    }
}

void TFormMain::ShowRunEnded()
{
    ProgressBar1->hide();
}

void TFormMain::AppendLogLine(const std::u16string &line)
{
    MemoLog->appendPlainText(ToQString(line));
}

void TFormMain::ShowStatus(const std::u16string &text)
{
    LabelSummary->SetWholeText(ToQString(text));
    LabelSummary->show();
}

void TFormMain::HideStatus()
{
    LabelSummary->hide();
}

void TFormMain::Completed(Work work)
{
    ActionUndo->setEnabled(FSession->CanUndo());
    if (work == Work::Run)
        emit RenameRunCompleted();
    else
        emit ScanCompleted();
    if (FSession->CloseRequested())
        close();
}

} // namespace velmora
