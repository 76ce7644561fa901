#include "Autostart.h"

#include "platform/Utf16.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>
#include <string>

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
    // In a desktop entry's value a backslash is itself escaped once more,
    // and a line break or a tab is written as its escape: the value stays
    // on its one line, and no second key can be slipped in after it.
    quoted.replace(QStringLiteral("\\"), QStringLiteral("\\\\"));
    quoted.replace(QStringLiteral("\n"), QStringLiteral("\\n"));
    quoted.replace(QStringLiteral("\r"), QStringLiteral("\\r"));
    quoted.replace(QStringLiteral("\t"), QStringLiteral("\\t"));
    return quoted;
}

// A desktop entry is UTF-8 text with no way to write another control
// character, nor a name that is not UTF-8: a program at such a path cannot
// be started from one.
bool EntryCanHold(const QString &program)
{
    const std::u16string text = program.toStdU16String();
    if (!platform::IsWellFormedUtf16(text))
        return false;
    return std::none_of(text.begin(), text.end(), [](char16_t c) {
        return (c < 0x20 && c != u'\n' && c != u'\r' && c != u'\t') || c == 0x7F;
    });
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
    if (program.isEmpty() || !EntryCanHold(program))
        return false;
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
