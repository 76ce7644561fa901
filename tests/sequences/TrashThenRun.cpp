// Not a test itself: what a user does in the window, for play-sequences.py.
// The window, opened on a folder with its subfolders, moves the twins that
// hold the same bytes to the trash (同じ内容の双子をごみ箱へ), then, in the
// same session, starts a run (リネーム開始) on what it lists; the log is
// written to standard output, a line each, once the run has ended, and the
// window closes. Exit status 0 once the run has ended, 3 when the window
// never enabled the run.

#include "app/qt/UnitFormMain.h"
#include "platform/FileSystemEncoding.h"

#include <QAction>
#include <QApplication>
#include <QPlainTextEdit>
#include <QTimer>

#include <cstdio>

namespace {

void PrintLog(const velmora::TFormMain &form, const char *what)
{
    std::printf("== %s\n", what);
    const QString text = form.findChild<QPlainTextEdit *>(QStringLiteral("MemoLog"))->toPlainText();
    std::fputs(text.toUtf8().constData(), stdout);
    std::fputs("\n", stdout);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    if (argc != 2)
        return 2;
    velmora::TFormMain form;
    form.show();
    auto *walk = form.findChild<QAction *>(QStringLiteral("ActionIncludeSubfolders"));
    auto *trash = form.findChild<QAction *>(QStringLiteral("ActionTrashSameTwins"));
    auto *start = form.findChild<QAction *>(QStringLiteral("ActionRenameStart"));
    if (!walk->isChecked())
        walk->trigger();
    // The walk's completion comes as ScanCompleted; the trash move's and
    // the run's as RenameRunCompleted.
    bool trashed = false;
    bool started = false;
    const auto run = [&] {
        PrintLog(form, trashed ? "after the trash move" : "no twins to trash");
        if (!start->isEnabled()) {
            application.exit(3);
            return;
        }
        started = true;
        start->trigger();
    };
    QObject::connect(&form, &velmora::TFormMain::ScanCompleted, &form, [&] {
        if (trashed || started)
            return;
        if (trash->isEnabled()) {
            trashed = true;
            trash->trigger();
        } else {
            // Queued: the window has finished showing what it completed.
            QTimer::singleShot(0, &form, run);
        }
    });
    QObject::connect(&form, &velmora::TFormMain::RenameRunCompleted, &form, [&] {
        if (!started) {
            QTimer::singleShot(0, &form, run);
            return;
        }
        PrintLog(form, "after the run");
        application.exit(0);
    });
    form.OpenPaths({velmora::platform::FromFileSystemPath(argv[1])});
    return application.exec();
}
