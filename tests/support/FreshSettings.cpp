// Linked into every GUI test program: the windows a test opens keep their
// settings, their runs' journals and their trash, in folders of the test program's own,
// empty at its start, never in the user's or another run's; each test
// function's journals in a folder of its own (UseOwnStateFolder).

#include "FreshSettings.h"

#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>

#include <memory>

namespace velmora::test {

void UseOwnStateFolder()
{
    static std::unique_ptr<QTemporaryDir> state;
    state = std::make_unique<QTemporaryDir>();
    qputenv("XDG_STATE_HOME", state->path().toLocal8Bit());
}

} // namespace velmora::test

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
