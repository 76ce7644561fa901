// Whole folders added with one gesture: the walk is shared code on a thread
// of its own; the window freezes the list, shows how far the walk has got,
// and lists what it found at the end.

#include "MainThreadHandOver.h"
#include "QtText.h"
#include "UnitFormMain.h"
#include "model/RunReport.h"
#include "model/TreeScan.h"

#include <QAction>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScopeGuard>

namespace velmora {

void TFormMain::StartScan(std::vector<std::u16string> roots)
{
    SetRunning(true);
    // A walk cannot know its length: it shows its counts instead of a bar.
    LabelSummary->setText(ToQString(ScanProgressText(0, 0)));
    LabelSummary->show();
    auto restore = qScopeGuard([this] {
        FScan.reset();
        LabelSummary->hide();
        SetRunning(false);
    });
    FScan.reset();
    FScan = std::make_unique<TreeScan>(
        std::move(roots), *FHandOver,
        TreeScan::Procedures{
            [this](std::int64_t examined, std::int64_t listed) { ScanProgressProcedure(examined, listed); },
            [this](ScanResult &result) { ScanCompletionProcedure(result); }});
    FScan->Start();
    restore.dismiss();
}

void TFormMain::ScanProgressProcedure(std::int64_t examined, std::int64_t listed)
{
    LabelSummary->setText(ToQString(ScanProgressText(examined, listed)));
}

void TFormMain::ScanCompletionProcedure(ScanResult &result)
{
    // The window is given back first: should adding fail (memory, the
    // list's limit), it is not left frozen.
    SetRunning(false);
    auto refresh = qScopeGuard([this] { RefreshGridFile(); });
    for (const std::u16string &line : result.errorLines)
        MemoLog->appendPlainText(ToQString(line));
    const auto listed = static_cast<std::int64_t>(result.entries.size());
    for (std::unique_ptr<TRenameFile> &entry : result.entries)
        FRenameFiles->Add(std::move(entry));
    refresh.dismiss();
    RefreshGridFile();
    LabelSummary->setText(ToQString(ScanSummaryText(result.examined, listed, result.stopped)));
    emit ScanCompleted();
    if (FCloseRequested)
        close();
}

} // namespace velmora
