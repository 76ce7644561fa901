// What the session tells the window, shown on its widgets: the run's bar
// and the log, the strip of counts and summaries, the completion.

#include "ElidedLabel.h"
#include "QtText.h"
#include "UnitFormMain.h"
#include "app/common/LogFailures.h"

#include <QAction>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>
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
    // Scrolled up by the user, the log stays where they are; else it
    // follows the line, hidden or shown.
    QScrollBar *scroll = MemoLog->verticalScrollBar();
    const bool follows = LogFollowsNewLines(scroll->value(), scroll->maximum());
    const int kept = scroll->value();
    MemoLog->appendPlainText(ToQString(line));
    scroll->setValue(follows ? scroll->maximum() : kept);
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

void TFormMain::ShowFailures(const std::u16string &text)
{
    ActionFirstFailure->setText(ToQString(text));
    ActionFirstFailure->setEnabled(!text.empty());
    ButtonFailures->setVisible(!text.empty());
}

void TFormMain::ActionFirstFailureExecute(QObject *)
{
    const std::optional<RenameSession::FailureAt> failure = FSession->FirstFailure();
    if (!failure)
        return;
    const QTextBlock block = MemoLog->document()->findBlockByNumber(static_cast<int>(failure->log.line));
    if (block.isValid()) {
        // The line selected, its start in sight (a long line wraps).
        QTextCursor cursor(MemoLog->document());
        cursor.setPosition(block.position() + block.length() - 1);
        cursor.setPosition(block.position(), QTextCursor::KeepAnchor);
        MemoLog->setTextCursor(cursor);
        MemoLog->ensureCursorVisible();
        MemoLog->setFocus(Qt::ShortcutFocusReason);
    }
    if (failure->row) {
        const QModelIndex name = GridFile->model()->index(*failure->row, 1);
        GridFile->setCurrentIndex(name);
        GridFile->scrollTo(name);
    }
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
