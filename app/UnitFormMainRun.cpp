// The rename run: every entry of the list, in order, on a worker thread.

#include "ErrorBox.h"
#include "MainThreadHandOver.h"
#include "UnitFormMain.h"
#include "WorkerThread.h"

#include <QAction>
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
    ActionRenameStart->setEnabled(false);
    // The worker walks the list and its entries until the completion has
    // run: until then nothing may add to it or free what it holds.
    SetListChangesAllowed(false);
    ProgressBar1->setMaximum(FRenameFiles->Count());
    ProgressBar1->setValue(0);
    ProgressBar1->show();

    // Should the thread not start, the window is as it was before the click.
    auto restore = qScopeGuard([this] {
        ProgressBar1->hide();
        SetListChangesAllowed(true);
        ActionRenameStart->setEnabled(true);
    });
    StartDetachedThread([this] { RenameWorker(); });
    restore.dismiss();
}

void TFormMain::RenameWorker()
{
    try {
        const int last = FRenameFiles->Count() - 1;
        try {
            for (int I = 0; I <= last; ++I) {
                try {
                    FRenameFiles->Items(I).Rename();
                    FHandOver->Synchronize([this, I] { ProgressProcedure(I); });
                } catch (const std::exception &) {
                    const QString message = MessageOf(std::current_exception());
                    FHandOver->Synchronize([this, &message] { ErrorProcedure(message); });
                }
            }
        } catch (...) {
            // An error of another kind, or one raised while logging, ends the loop.
        }
        FHandOver->Synchronize([this] { CompletionProcedure(); });
    } catch (...) {
        // Nothing escapes the thread; the run just ends.
    }
}

void TFormMain::ProgressProcedure(int I)
{
    ProgressBar1->setValue(I + 1);
    // A repaint of the grid per entry would cost more than the rename
    // itself; the eye sees no difference beyond a few repaints a second.
    if (!FGridRepaint.isValid() || FGridRepaint.hasExpired(kGridRepaintIntervalMs)) {
        GridFile->viewport()->update();
        FGridRepaint.start();
    }
}

void TFormMain::ErrorProcedure(const QString &message)
{
    MemoLog->appendPlainText(QStringLiteral("ERROR:") + message);
}

void TFormMain::CompletionProcedure()
{
    ProgressBar1->hide();
    SetListChangesAllowed(true);
    ActionRenameStart->setEnabled(true);
    RefreshGridFile();
    emit RenameRunCompleted();
    if (FCloseRequested)
        close();
}

} // namespace velmora
