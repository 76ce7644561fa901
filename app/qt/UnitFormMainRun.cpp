// The rename run as the window shows it: the run itself, with its thread,
// is shared code; the window gives it three procedures for the main thread.

#include "MainThreadHandOver.h"
#include "QtText.h"
#include "UnitFormMain.h"
#include "model/RenameRun.h"
#include "model/TreeScan.h"

#include <QAction>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScopeGuard>
#include <QTableView>

namespace velmora {

namespace {
constexpr qint64 kGridRepaintIntervalMs = 100;
}

void TFormMain::ActionRenameStartExecute(QObject *)
{
    // The run reads the list and its entries until its completion: until
    // then nothing may add to the list or free what it holds.
    SetRunning(true);
    ProgressBar1->setMaximum(FRenameFiles->Count());
    ProgressBar1->setValue(0);
    LabelSummary->hide();
    ProgressBar1->show();

    // Should the thread not start, the window is as it was before the click.
    auto restore = qScopeGuard([this] {
        FRun.reset();
        ProgressBar1->hide();
        SetRunning(false);
    });
    // The previous run has ended; its thread is joined here.
    FRun.reset();
    FScan.reset();
    FRun = std::make_unique<RenameRun>(
        *FRenameFiles, *FHandOver,
        RenameRun::Procedures{[this](int done) { ProgressProcedure(done); },
                              [this](const std::u16string &line) { ErrorProcedure(ToQString(line)); },
                              [this](const RunSummary &summary) { CompletionProcedure(summary); }});
    FRun->Start();
    restore.dismiss();
}

void TFormMain::ProgressProcedure(int done)
{
    ProgressBar1->setValue(done);
    // A repaint of the grid per entry would cost more than the rename
    // itself; the eye sees no difference beyond a few repaints a second.
    if (!FGridRepaint.isValid() || FGridRepaint.hasExpired(kGridRepaintIntervalMs)) {
        GridFile->viewport()->update();
        FGridRepaint.start();
    }
}

void TFormMain::ErrorProcedure(const QString &line)
{
    MemoLog->appendPlainText(line);
}

void TFormMain::CompletionProcedure(const RunSummary &summary)
{
    ProgressBar1->hide();
    SetRunning(false);
    RefreshGridFile();
    LabelSummary->setText(ToQString(SummaryText(summary)));
    LabelSummary->show();
    emit RenameRunCompleted();
    if (FCloseRequested)
        close();
}

} // namespace velmora
