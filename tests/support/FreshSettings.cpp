// Linked into every GUI test program: the windows a test opens keep their
// settings in a folder of the test program's own, empty at its start, never
// in the user's configuration or another run's.

#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>

namespace {

void UseFreshSettings()
{
    static QTemporaryDir folder;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder.path());
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(UseFreshSettings)
