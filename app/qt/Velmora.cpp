#include "QtCatalogue.h"
#include "SingleInstance.h"
#include "Translations.h"
#include "UnitFormMain.h"
#include "platform/FileSystemEncoding.h"

#include <QApplication>
#include <QIcon>
#include <QScreen>
#include <QStyle>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

// What the command line asks before any window: the paths' bytes, or a
// text to print and an exit status.
struct CommandLine {
    std::vector<std::string> paths;
    std::optional<int> exitWith;
};

CommandLine Read(int argc, char *argv[])
{
    CommandLine line;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
            line.paths.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        // Options Qt takes for itself pass to it, with their values.
        if (argument[1] != '-') {
            static const char *const kWithValue[] = {"-platform", "-platformpluginpath", "-platformtheme", "-plugin",
                                                     "-style", "-stylesheet", "-session", "-display",
                                                     "-qwindowgeometry", "-qwindowtitle", "-qwindowicon"};
            for (const char *option : kWithValue) {
                if (argument == option) {
                    ++i;
                    break;
                }
            }
            continue;
        }
        // A long option of ours: what it asks is printed, and no window opens.
        QCoreApplication texts(argc, argv);
        velmora::InstallCatalogue(texts);
        const velmora::QtCatalogue catalogue;
        using velmora::platform::MessageId;
        const QByteArray usage = QString::fromStdU16String(catalogue.Template(MessageId::WindowUsage)).toUtf8();
        if (argument == "--version") {
            std::printf("velmora %s\n", VELMORA_VERSION);
            line.exitWith = 0;
        } else if (argument == "--help") {
            std::printf("%s\n", usage.constData());
            line.exitWith = 0;
        } else {
            const std::u16string unknown = velmora::platform::Rendered(
                velmora::platform::Said(MessageId::CliUnknownOption,
                                        {velmora::platform::Verbatim(velmora::platform::FromFileSystemPath(argument))}),
                catalogue);
            std::fprintf(stderr, "%s\n%s\n", QString::fromStdU16String(unknown).toUtf8().constData(), usage.constData());
            line.exitWith = 2;
        }
        return line;
    }
    return line;
}

} // namespace

int main(int argc, char *argv[])
{
    // The paths exactly as given, byte for byte, before Qt reads the line.
    const CommandLine commandLine = Read(argc, argv);
    if (commandLine.exitWith)
        return *commandLine.exitWith;

    // A window already open in this session takes the paths; this start
    // ends. They leave this process absolute: that window may have been
    // started in another folder.
    const std::vector<std::string> chosen = velmora::AbsolutePaths(commandLine.paths);
    const QString socketPath = velmora::InstanceSocketPath();
    {
        QCoreApplication handOver(argc, argv);
        if (velmora::HandToOpenWindow(socketPath, chosen))
            return 0;
    }

    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    QApplication::setApplicationVersion(QStringLiteral(VELMORA_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("io.github.velmora.velmora"));
    velmora::InstallTranslations(application);
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 256})
        icon.addFile(QStringLiteral(":/icons/velmora-%1.png").arg(size), QSize(size, size));
    QApplication::setWindowIcon(icon);

    velmora::TFormMain FormMain;
    if (const QScreen *screen = FormMain.screen()) {
        FormMain.setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, FormMain.size(),
                                                 screen->availableGeometry()));
    }
    const auto open = [&FormMain](const std::vector<std::string> &paths) {
        std::vector<std::u16string> exact;
        for (const std::string &path : paths)
            exact.push_back(velmora::platform::FromFileSystemPath(path));
        FormMain.OpenPaths(exact);
    };
    velmora::InstanceServer server(open);
    server.Listen(socketPath);
    FormMain.show();
    FormMain.OfferRecovery();
    if (!chosen.empty())
        QTimer::singleShot(0, &FormMain, [&] { open(chosen); });
    return application.exec();
}
