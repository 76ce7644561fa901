#include "BackgroundCompanion.h"

#include "DesktopNotifications.h"
#include "HandlerBoundary.h"
#include "QtSettings.h"
#include "QtText.h"
#include "TFormWatch.h"
#include "app/common/WindowMessageIds.h"
#include "platform/FileSystemEncoding.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QMenu>
#include <QProcess>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QTimer>

#include <sys/prctl.h>

#include <csignal>
#include <cstdio>
#include <utility>

namespace velmora {

namespace {

constexpr int Milliseconds(std::chrono::milliseconds span)
{
    return static_cast<int>(span.count());
}

} // namespace

template <typename Handler>
void BackgroundCompanion::Guarded(Handler &&handler) noexcept
{
    // No window to own the box: the error reporter shows it on its own.
    CallHandler(nullptr, std::forward<Handler>(handler));
}

BackgroundCompanion::BackgroundCompanion(QString engine, QString window, QObject *parent)
    : QObject(parent), engineProgram_(std::move(engine)), windowProgram_(std::move(window)),
      policy_(*this, texts_, ToU16(engineProgram_)), restart_(new QTimer(this)), kill_(new QTimer(this)),
      batch_(new QTimer(this)), menu_(std::make_unique<QMenu>()), notifications_(new DesktopNotifications(this))
{
    kill_->setSingleShot(true);
    connect(kill_, &QTimer::timeout, this, [this] {
        Guarded([this] {
            if (engine_)
                engine_->kill();
        });
    });
    restart_->setSingleShot(true);
    connect(restart_, &QTimer::timeout, this, [this] { Guarded([this] { policy_.TimerFired(CompanionTimer::Restart); }); });
    batch_->setSingleShot(true);
    connect(batch_, &QTimer::timeout, this, [this] { Guarded([this] { policy_.TimerFired(CompanionTimer::Batch); }); });
    connect(notifications_, &DesktopNotifications::Clicked, this,
            [this] { Guarded([this] { OpenWindow({QStringLiteral("--watched-folders")}); }); });
    BuildMenu();
}

BackgroundCompanion::~BackgroundCompanion()
{
    // The companion ends: its watch is waited for here, its journal closed,
    // its last batch told, and nothing of its end starts another.
    policy_.Closing();
    restart_->stop();
    if (!engine_)
        return;
    engine_->disconnect(this);
    if (engine_->state() != QProcess::NotRunning) {
        engine_->terminate();
        if (!engine_->waitForFinished(Milliseconds(companion::kStopGrace))) {
            engine_->kill();
            engine_->waitForFinished(1000);
        }
    }
    Guarded([this] { EngineFinished(engine_->exitCode()); });
}

QString BackgroundCompanion::EngineBeside(const QString &program)
{
    const QString beside = QFileInfo(program).absolutePath() + QStringLiteral("/velmora-cli");
    if (QFileInfo(beside).isExecutable())
        return beside;
    // Empty when there is none on the PATH either; StartEngine tests for that and logs it.
    return QStandardPaths::findExecutable(QStringLiteral("velmora-cli"));
}

void BackgroundCompanion::Start()
{
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        icon_ = new QSystemTrayIcon(QApplication::windowIcon(), this);
        icon_->setToolTip(QStringLiteral("Velmora"));
        icon_->setContextMenu(menu_.get());
        icon_->show();
    } else {
        Log(platform::Rendered(platform::Said(WindowMessageId::WatchNoTray), texts_));
    }
    policy_.Start();
}

void BackgroundCompanion::Reload()
{
    Guarded([this] { policy_.Reload(); });
}

void BackgroundCompanion::AddFolders(const std::vector<std::u16string> &folders)
{
    Guarded([this, &folders] { policy_.AddFolders(folders); });
}

WatchSettings BackgroundCompanion::ReadSettings() const
{
    return ReadWatchSettings(QtSettingsStore());
}

void BackgroundCompanion::WriteSettings(const WatchSettings &settings)
{
    QtSettingsStore store;
    WriteWatchSettings(store, settings);
}

void BackgroundCompanion::StartEngine(const std::vector<std::u16string> &folders)
{
    // The folders go to the watch as a NUL-separated list on its standard
    // input, byte for byte: an argument would pass through QString's UTF-8,
    // and a name that is not UTF-8 would name another folder.
    QByteArray list;
    for (const std::u16string &folder : folders) {
        list += QByteArray::fromStdString(platform::ToFileSystemPath(folder));
        list += '\0';
    }
    const QStringList arguments{QStringLiteral("--watch"), QStringLiteral("--json"), QStringLiteral("-0"),
                                QStringLiteral("--files-from=-")};
    engine_ = new QProcess(this);
    // The watch ends with this program, however it ends (a logout, a kill):
    // told as a signal, it closes its journal as at any stop.
    engine_->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    connect(engine_, &QProcess::readyReadStandardOutput, this, [this] { Guarded([this] { ReadEngineOutput(); }); });
    connect(engine_, &QProcess::readyReadStandardError, this, [this] { Guarded([this] { ReadEngineErrors(); }); });
    connect(engine_, &QProcess::finished, this,
            [this](int status) { Guarded([this, status] { EngineFinished(status); }); });
    connect(engine_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        Guarded([this, error] {
            if (error == QProcess::FailedToStart && engine_) {
                engine_->deleteLater();
                engine_ = nullptr;
                policy_.EngineCouldNotStart();
            }
        });
    });
    engine_->start(engineProgram_, arguments, QIODevice::ReadWrite);
    engine_->write(list);
    engine_->closeWriteChannel();
}

void BackgroundCompanion::StopEngine()
{
    if (!engine_)
        return;
    engine_->terminate();
    kill_->start(Milliseconds(companion::kStopGrace));
}

// The watch has ended, asked to or not: its last lines told, then its end.
void BackgroundCompanion::EngineFinished(int status)
{
    kill_->stop();
    ReadEngineOutput();
    ReadEngineErrors();
    if (QProcess *engine = std::exchange(engine_, nullptr)) {
        engine->disconnect(this);
        engine->deleteLater();
    }
    policy_.EngineEnded(status);
}

QTimer *BackgroundCompanion::TimerOf(CompanionTimer timer) const noexcept
{
    return timer == CompanionTimer::Batch ? batch_ : restart_;
}

void BackgroundCompanion::StartTimer(CompanionTimer timer, std::chrono::milliseconds after)
{
    TimerOf(timer)->start(Milliseconds(after));
}

void BackgroundCompanion::StopTimer(CompanionTimer timer)
{
    TimerOf(timer)->stop();
}

bool BackgroundCompanion::Notify(const std::u16string &text)
{
    return notifications_->Show(QStringLiteral("Velmora"), ToQString(text));
}

void BackgroundCompanion::ReadEngineOutput()
{
    if (!engine_)
        return;
    outBuffer_ += engine_->readAllStandardOutput();
    for (qsizetype end = outBuffer_.indexOf('\n'); end >= 0; end = outBuffer_.indexOf('\n')) {
        // Taken before it is told: a line is told once, whatever the telling does.
        const QByteArray line = outBuffer_.left(end);
        outBuffer_.remove(0, end + 1);
        policy_.EngineLine(std::string_view(line.constData(), static_cast<std::size_t>(line.size())));
    }
}

void BackgroundCompanion::ReadEngineErrors()
{
    if (!engine_)
        return;
    errBuffer_ += engine_->readAllStandardError();
    for (qsizetype end = errBuffer_.indexOf('\n'); end >= 0; end = errBuffer_.indexOf('\n')) {
        const QByteArray line = errBuffer_.left(end);
        errBuffer_.remove(0, end + 1);
        policy_.EngineErrorLine(std::string_view(line.constData(), static_cast<std::size_t>(line.size())));
    }
}

// The menu's own actions are made once: one of them may be the one whose
// handler is running when the menu is brought up to date.
void BackgroundCompanion::BuildMenu()
{
    menu_->addAction(tr("Velmora を開く"), this, [this] { Guarded([this] { OpenWindow({}); }); });
    folders_ = menu_->addMenu(tr("監視するフォルダー"));
    folders_->setObjectName(QStringLiteral("WatchedFoldersMenu"));
    foldersEnd_ = folders_->addSeparator();
    folders_->addAction(tr("監視するフォルダー…"), this,
                        [this] { Guarded([this] { OpenWindow({QStringLiteral("--watched-folders")}); }); });
    pause_ = menu_->addAction(tr("一時停止"), this, [this] { Guarded([this] { policy_.TogglePause(); }); });
    pause_->setObjectName(QStringLiteral("PauseWatch"));
    menu_->addSeparator();
    menu_->addAction(tr("終了"), qApp, &QCoreApplication::quit);
}

void BackgroundCompanion::RebuildMenu()
{
    // Only the folders' lines are made anew; they have no handler.
    for (QAction *item : std::exchange(folderItems_, {}))
        delete item;
    for (const auto &[folder, state] : policy_.States()) {
        auto *item = new QAction(ToQString(FolderWithStateText(folder, state, texts_)), folders_);
        item->setEnabled(false);
        folders_->insertAction(foldersEnd_, item);
        folderItems_.push_back(item);
    }
    pause_->setText(policy_.Settings().paused ? tr("再開") : tr("一時停止"));
}

void BackgroundCompanion::OpenWindow(const QStringList &arguments)
{
    // Detached, so the window stays open when this program quits.
    QProcess::startDetached(windowProgram_, arguments);
}

void BackgroundCompanion::Log(const std::u16string &line)
{
    const QString text = ToQString(line);
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
    emit Logged(text);
}

} // namespace velmora
