#include "Autostart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace velmora {

namespace {

// An argument of Exec=, quoted as the desktop entry's rules ask, so that a
// program in a folder with a blank or a quote in its name still starts.
QString Quoted(const QString &argument)
{
    QString quoted = QStringLiteral("\"");
    for (const QChar c : argument) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    quoted += u'"';
    // A percent sign is a field code to the launcher; doubled, it is itself.
    quoted.replace(QStringLiteral("%"), QStringLiteral("%%"));
    // In a desktop entry's value a backslash is itself escaped once more.
    quoted.replace(QStringLiteral("\\"), QStringLiteral("\\\\"));
    return quoted;
}

} // namespace

QString AutostartEntryPath()
{
    // GenericConfigLocation is $XDG_CONFIG_HOME when set, else ~/.config.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/autostart/io.github.velmora.velmora-background.desktop");
}

bool AutostartEntryWritten()
{
    return QFile::exists(AutostartEntryPath());
}

bool WriteAutostartEntry(const QString &program)
{
    const QString path = AutostartEntryPath();
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QSaveFile entry(path);
    if (!entry.open(QIODevice::WriteOnly))
        return false;
    const QString text = QStringLiteral("[Desktop Entry]\n"
                                        "Type=Application\n"
                                        "Name=Velmora\n"
                                        "Exec=%1 --background\n"
                                        "Icon=velmora\n"
                                        "Terminal=false\n"
                                        "NoDisplay=true\n"
                                        "X-GNOME-Autostart-enabled=true\n")
                             .arg(Quoted(program));
    entry.write(text.toUtf8());
    return entry.commit();
}

bool RemoveAutostartEntry()
{
    return !QFile::exists(AutostartEntryPath()) || QFile::remove(AutostartEntryPath());
}

} // namespace velmora
