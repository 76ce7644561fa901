#include "Translations.h"
#include "UnitFormMain.h"

#include <QApplication>
#include <QIcon>
#include <QScreen>
#include <QStyle>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    QApplication::setApplicationVersion(QStringLiteral(VELMORA_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("io.github.velmora.velmora"));
    velmora::InstallJapaneseTranslations(application);
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 256})
        icon.addFile(QStringLiteral(":/icons/velmora-%1.png").arg(size), QSize(size, size));
    QApplication::setWindowIcon(icon);

    velmora::TFormMain FormMain;
    if (const QScreen *screen = FormMain.screen()) {
        FormMain.setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, FormMain.size(),
                                                 screen->availableGeometry()));
    }
    FormMain.show();
    return application.exec();
}
