// Linked into every GUI test program: the windows a test opens keep their
// settings, their runs' journals and their trash, in folders of the test program's own,
// empty at its start, never in the user's or another run's.

#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>

namespace {

void UseFreshSettings()
{
    static QTemporaryDir folder;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder.path());
    static QTemporaryDir state;
    qputenv("XDG_STATE_HOME", state.path().toLocal8Bit());
    // And the files they move to the trash go to a trash of their own.
    static QTemporaryDir data;
    qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(UseFreshSettings)
