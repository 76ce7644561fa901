#include "BackgroundCompanion.h"
#include "QtCatalogue.h"
#include "SingleInstance.h"
#include "Translations.h"
#include "UnitFormMain.h"
#include "app/common/WindowMessageIds.h"
#include "platform/FileSystemEncoding.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QScreen>
#include <QStyle>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

// What the command line asks before any window: the paths' bytes, the
// options Qt is to have (after the program's name), or a text to print and
// an exit status.
struct CommandLine {
    std::vector<std::string> paths;
    // --background: no window, the watched folders kept right (the paths
    // are folders to add to them).
    bool background = false;
    // --watched-folders: the window opens with the watched folders' dialog.
    bool watchedFolders = false;
    std::vector<char *> forQt;
    std::optional<int> exitWith;
};

// Qt's own options, which pass to it: those with a value, then those without.
constexpr const char *kQtWithValue[] = {"-platform", "-platformpluginpath", "-platformtheme", "-plugin",
                                        "-style", "-stylesheet", "-session", "-display",
                                        "-qwindowgeometry", "-qwindowtitle", "-qwindowicon"};
constexpr const char *kQtFlags[] = {"-reverse", "-widgetcount", "-nograb", "-dograb", "-sync"};

bool OneOf(const std::string &argument, const auto &options)
{
    return std::any_of(std::begin(options), std::end(options),
                       [&](const char *option) { return argument == option; });
}

// Prints what a text option asks, or that the option is unknown, and says
// how the program ends.
int TextOption(int argc, char *argv[], const std::string &argument)
{
    QCoreApplication texts(argc, argv);
    velmora::InstallCatalogue(texts);
    const velmora::QtCatalogue catalogue;
    using velmora::platform::MessageId;
    const QByteArray usage = QString::fromStdU16String(catalogue.Template(velmora::WindowMessageId::WindowUsage)).toUtf8();
    if (argument == "--version") {
        std::printf("velmora %s\n", VELMORA_VERSION);
        return 0;
    }
    if (argument == "--help") {
        std::printf("%s\n", usage.constData());
        return 0;
    }
    const std::u16string unknown = velmora::platform::Rendered(
        velmora::platform::Said(MessageId::CliUnknownOption,
                                {velmora::platform::Verbatim(velmora::platform::FromFileSystemPath(argument))}),
        catalogue);
    std::fprintf(stderr, "%s\n%s\n", QString::fromStdU16String(unknown).toUtf8().constData(), usage.constData());
    return 2;
}

// Read once, by our rules: after "--" everything is a path and Qt sees
// none of it; Qt's own options before it pass to Qt; any other option is
// an error, never an empty window.
CommandLine Read(int argc, char *argv[])
{
    CommandLine line;
    line.forQt.push_back(argv[0]);
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
            line.paths.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "--background") {
            line.background = true;
        } else if (argument == "--watched-folders") {
            line.watchedFolders = true;
        } else if (OneOf(argument, kQtWithValue) && i + 1 < argc) {
            line.forQt.push_back(argv[i]);
            line.forQt.push_back(argv[++i]);
        } else if (OneOf(argument, kQtFlags)) {
            line.forQt.push_back(argv[i]);
        } else {
            line.exitWith = TextOption(argc, argv, argument);
            return line;
        }
    }
    line.forQt.push_back(nullptr);
    return line;
}

std::vector<std::u16string> Exact(const std::vector<std::string> &paths)
{
    std::vector<std::u16string> exact;
    for (const std::string &path : paths)
        exact.push_back(velmora::platform::FromFileSystemPath(path));
    return exact;
}

void SetUp(QApplication &application)
{
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    QApplication::setApplicationVersion(QStringLiteral(VELMORA_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("io.github.velmora.velmora"));
    velmora::InstallTranslations(application);
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 256})
        icon.addFile(QStringLiteral(":/icons/velmora-%1.png").arg(size), QSize(size, size));
    QApplication::setWindowIcon(icon);
}

// The runtime folder another user holds is told once the texts are there.
void TellRefusedFolder(const QString &folder)
{
    if (folder.isEmpty())
        return;
    const velmora::QtCatalogue texts;
    const std::u16string said = velmora::platform::Rendered(
        velmora::platform::Said(velmora::WindowMessageId::InstanceFolderRefused,
                                {velmora::platform::Verbatim(velmora::platform::ForDisplay(
                                    velmora::platform::FromFileSystemPath(QFile::encodeName(folder).toStdString())))}),
        texts);
    std::fprintf(stderr, "%s\n", QString::fromStdU16String(said).toUtf8().constData());
}

// One background instance for each user session: a second start hands its
// folders over (or only reaches it, to take up the settings) and ends.
int Background(int qtArgc, char **qtArgv, const std::vector<std::string> &folders)
{
    QString refused;
    const QString socketPath = velmora::InstanceSocketPath(QStringLiteral("velmora-background"), &refused);
    {
        QCoreApplication handOver(qtArgc, qtArgv);
        if (velmora::HandToOpenWindow(socketPath, folders))
            return 0;
    }
    QApplication application(qtArgc, qtArgv);
    SetUp(application);
    TellRefusedFolder(refused);
    QApplication::setQuitOnLastWindowClosed(false);
    const QString program = QCoreApplication::applicationFilePath();
    velmora::BackgroundCompanion companion(velmora::BackgroundCompanion::EngineBeside(program), program);
    velmora::InstanceServer server([&companion](const std::vector<std::string> &paths) {
        paths.empty() ? companion.Reload() : companion.AddFolders(Exact(paths));
    });
    server.SetAnswer([&companion] { return companion.StateAnswer(); });
    if (!server.Listen(socketPath) && velmora::HandToOpenWindow(socketPath, folders))
        return 0;  // another started at the same moment, and took them
    if (!folders.empty())
        companion.AddFolders(Exact(folders));
    companion.Start();
    return application.exec();
}

} // namespace

int main(int argc, char *argv[])
{
    // The paths exactly as given, byte for byte, before Qt reads the line.
    CommandLine commandLine = Read(argc, argv);
    if (commandLine.exitWith)
        return *commandLine.exitWith;
    // Qt reads only its own options, never a path.
    int qtArgc = static_cast<int>(commandLine.forQt.size()) - 1;
    char **qtArgv = commandLine.forQt.data();

    // A window already open in this session takes the paths; this start
    // ends. They leave this process absolute: that window may have been
    // started in another folder.
    const std::vector<std::string> chosen = velmora::AbsolutePaths(commandLine.paths);
    if (commandLine.background)
        return Background(qtArgc, qtArgv, chosen);
    QString refused;
    const QString socketPath = velmora::InstanceSocketPath(QStringLiteral("velmora"), &refused);
    {
        QCoreApplication handOver(qtArgc, qtArgv);
        if (velmora::HandToOpenWindow(socketPath, commandLine.watchedFolders ? std::vector<std::string>{""} : chosen))
            return 0;
    }

    QApplication application(qtArgc, qtArgv);
    SetUp(application);
    TellRefusedFolder(refused);

    velmora::TFormMain FormMain;
    if (const QScreen *screen = FormMain.screen()) {
        FormMain.setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, FormMain.size(),
                                                 screen->availableGeometry()));
    }
    const auto open = [&FormMain](const std::vector<std::string> &paths) { FormMain.TakeHandOver(Exact(paths)); };
    velmora::InstanceServer server(open);
    server.Listen(socketPath);
    FormMain.show();
    FormMain.OfferRecovery();
    if (!chosen.empty())
        QTimer::singleShot(0, &FormMain, [&] { open(chosen); });
    if (commandLine.watchedFolders)
        QTimer::singleShot(0, &FormMain, [&FormMain] { FormMain.ShowWatchedFolders(); });
    return application.exec();
}
