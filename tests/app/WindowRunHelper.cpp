// Not a test itself: the window, started on a folder, walks it (the
// subfolders switch on) and starts a run as soon as the walk has listed it;
// tests/app/FormRecoveryTest.cpp kills it mid-run.

#include "app/qt/UnitFormMain.h"
#include "platform/FileSystemEncoding.h"

#include <QAction>
#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    if (argc != 2)
        return 2;
    velmora::TFormMain form;
    form.show();
    auto *walk = form.findChild<QAction *>(QStringLiteral("ActionIncludeSubfolders"));
    if (!walk->isChecked())
        walk->trigger();
    QObject::connect(&form, &velmora::TFormMain::ScanCompleted, &form,
                     [&form] { form.findChild<QAction *>(QStringLiteral("ActionRenameStart"))->trigger(); });
    form.OpenPaths({velmora::platform::FromFileSystemPath(argv[1])});
    return application.exec();
}
