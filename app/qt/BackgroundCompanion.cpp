#include "BackgroundCompanion.h"

#include "DesktopNotifications.h"
#include "HandlerBoundary.h"
#include "QtSettings.h"
#include "QtText.h"
#include "TFormWatch.h"
#include "app/common/WatchReport.h"
#include "platform/FileSystemEncoding.h"

#include <QApplication>
#include <QDateTime>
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

using platform::MessageId;

// A batch is over once the watch has been quiet this long.
constexpr int kBatchQuietMs = 1000;
// An engine that ends this soon after its start, this many times in a row,
// is not started again.
constexpr qint64 kQuickEndMs = 10000;
constexpr int kQuickEnds = 3;
constexpr int kRestartMs = 5000;
// How long a watch asked to stop is given before it is killed.
constexpr int kStopMs = 5000;

} // namespace

template <typename Handler>
void BackgroundCompanion::Guarded(Handler &&handler) noexcept
{
    // No window to own the box: the error reporter shows it on its own.
    CallHandler(nullptr, std::forward<Handler>(handler));
}

BackgroundCompanion::BackgroundCompanion(QString engine, QString window, QObject *parent)
    : QObject(parent), engineProgram_(std::move(engine)), windowProgram_(std::move(window)),
      restart_(new QTimer(this)), kill_(new QTimer(this)), batch_(new QTimer(this)), menu_(std::make_unique<QMenu>()),
      notifications_(new DesktopNotifications(this))
{
    kill_->setSingleShot(true);
    connect(kill_, &QTimer::timeout, this, [this] {
        Guarded([this] {
            if (engine_)
                engine_->kill();
        });
    });
    restart_->setSingleShot(true);
    connect(restart_, &QTimer::timeout, this, [this] { Guarded([this] { StartEngine(); }); });
    batch_->setSingleShot(true);
    batch_->setInterval(kBatchQuietMs);
    connect(batch_, &QTimer::timeout, this, [this] { Guarded([this] { BatchSettled(); }); });
    connect(notifications_, &DesktopNotifications::Clicked, this,
            [this] { Guarded([this] { OpenWindow({QStringLiteral("--watched-folders")}); }); });
    BuildMenu();
}

BackgroundCompanion::~BackgroundCompanion()
{
    // The companion ends: its watch is waited for here, its journal closed,
    // and nothing of its end starts another.
    restart_->stop();
    if (engine_) {
        engine_->disconnect(this);
        if (engine_->state() != QProcess::NotRunning) {
            engine_->terminate();
            if (!engine_->waitForFinished(kStopMs)) {
                engine_->kill();
                engine_->waitForFinished(1000);
            }
        }
    }
    FinishStop();
}

QString BackgroundCompanion::EngineBeside(const QString &program)
{
    const QString beside = QFileInfo(program).absolutePath() + QStringLiteral("/velmora-cli");
    if (QFileInfo(beside).isExecutable())
        return beside;
    return QStandardPaths::findExecutable(QStringLiteral("velmora-cli"));
}

void BackgroundCompanion::Start()
{
    settings_ = ReadWatchSettings(QtSettingsStore());
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        icon_ = new QSystemTrayIcon(QApplication::windowIcon(), this);
        icon_->setToolTip(QStringLiteral("Velmora"));
        icon_->setContextMenu(menu_.get());
        icon_->show();
    } else {
        Log(platform::Said(MessageId::WatchNoTray));
    }
    RebuildMenu();
    StartEngine();
}

void BackgroundCompanion::Reload()
{
    const WatchSettings now = ReadWatchSettings(QtSettingsStore());
    if (now == settings_ && (Watching() || settings_.paused || settings_.folders.empty()))
        return;
    settings_ = now;
    quickEnds_ = 0;
    // A watch still running is stopped first, and the next one started once
    // it has ended (EngineEnded): never two on one folder, and never a wait
    // here on the event loop's thread.
    StopEngine();
    RebuildMenu();
    if (!engine_)
        StartEngine();
}

void BackgroundCompanion::AddFolders(const std::vector<std::u16string> &folders)
{
    QtSettingsStore store;
    WatchSettings settings = ReadWatchSettings(store);
    if (AddWatchedFolders(settings, folders))
        WriteWatchSettings(store, settings);
    Reload();
}

bool BackgroundCompanion::Watching() const
{
    return engine_ && engine_->state() != QProcess::NotRunning;
}

QByteArray BackgroundCompanion::StateAnswer() const
{
    if (settings_.paused)
        return QByteArrayLiteral("paused");
    return Watching() ? QByteArrayLiteral("watching") : QByteArrayLiteral("stopped");
}

void BackgroundCompanion::StartEngine()
{
    if (Watching() || settings_.paused || settings_.folders.empty())
        return;
    std::vector<std::pair<std::u16string, platform::Message>> refused;
    const std::vector<std::u16string> folders = WatchableFolders(settings_.folders, refused);
    for (const auto &[folder, why] : refused)
        Log(ToQString(LogTextOf({WatchReportLine::Kind::Failed, folder, {}, platform::Rendered(why, texts_)}, texts_)));
    RebuildMenu();
    if (folders.empty())
        return;
    if (engineProgram_.isEmpty()) {
        Log(platform::Said(MessageId::WatchEngineMissing, {platform::Verbatim(u"velmora-cli")}));
        return;
    }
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
    connect(engine_, &QProcess::finished, this, [this](int status) { Guarded([this, status] { EngineEnded(status); }); });
    connect(engine_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        Guarded([this, error] {
            if (error == QProcess::FailedToStart && engine_) {
                Log(platform::Said(MessageId::WatchEngineMissing, {platform::Verbatim(ToU16(engineProgram_))}));
                engine_->deleteLater();
                engine_ = nullptr;
                RebuildMenu();
            }
        });
    });
    stopping_ = false;
    startedAt_ = QDateTime::currentMSecsSinceEpoch();
    engine_->start(engineProgram_, arguments, QIODevice::ReadWrite);
    engine_->write(list);
    engine_->closeWriteChannel();
    RebuildMenu();
}

// Asks the watch to stop: it finishes the entry in hand and closes its
// journal, and is killed only if it has not ended after a while.
void BackgroundCompanion::StopEngine()
{
    restart_->stop();
    if (!engine_ || stopping_)
        return;
    stopping_ = true;
    if (engine_->state() == QProcess::NotRunning) {
        FinishStop();
        return;
    }
    engine_->terminate();
    kill_->start(kStopMs);
}

// The watch asked to stop has ended: its last lines told, and counted.
void BackgroundCompanion::FinishStop()
{
    kill_->stop();
    ReadEngineOutput();
    ReadEngineErrors();
    if (QProcess *engine = std::exchange(engine_, nullptr)) {
        engine->disconnect(this);
        engine->deleteLater();
    }
    stopping_ = false;
    BatchSettled();
}

void BackgroundCompanion::ReadEngineOutput()
{
    if (!engine_)
        return;
    outBuffer_ += engine_->readAllStandardOutput();
    for (qsizetype end = outBuffer_.indexOf('\n'); end >= 0; end = outBuffer_.indexOf('\n')) {
        const QByteArray line = outBuffer_.left(end);
        outBuffer_.remove(0, end + 1);
        const std::optional<WatchReportLine> report = ReadWatchReportLine(std::string_view(line.constData(), static_cast<std::size_t>(line.size())));
        if (!report)
            continue;
        renamed_ += report->kind == WatchReportLine::Kind::Renamed ? 1 : 0;
        failed_ += report->kind == WatchReportLine::Kind::Failed ? 1 : 0;
        if (const std::u16string told = LogTextOf(*report, texts_); !told.empty())
            Log(ToQString(told));
        batch_->start();
    }
}

void BackgroundCompanion::ReadEngineErrors()
{
    if (!engine_)
        return;
    errBuffer_ += engine_->readAllStandardError();
    for (qsizetype end = errBuffer_.indexOf('\n'); end >= 0; end = errBuffer_.indexOf('\n')) {
        // Taken before it is told: a line is told once, whatever the telling does.
        const QByteArray line = errBuffer_.left(end);
        errBuffer_.remove(0, end + 1);
        Log(QString::fromUtf8(line));
    }
}

void BackgroundCompanion::EngineEnded(int status)
{
    if (stopping_) {
        FinishStop();
        RebuildMenu();
        StartEngine();
        return;
    }
    ReadEngineOutput();
    ReadEngineErrors();
    if (engine_) {
        engine_->deleteLater();
        engine_ = nullptr;
    }
    BatchSettled();
    RebuildMenu();
    quickEnds_ = QDateTime::currentMSecsSinceEpoch() - startedAt_ < kQuickEndMs ? quickEnds_ + 1 : 0;
    if (quickEnds_ >= kQuickEnds) {
        Log(platform::Said(MessageId::WatchEngineGaveUp));
        return;
    }
    Log(platform::Said(MessageId::WatchEngineEnded, {platform::Count(status)}));
    restart_->start(kRestartMs);
}

void BackgroundCompanion::BatchSettled()
{
    batch_->stop();
    if (renamed_ == 0 && failed_ == 0)
        return;
    const platform::Message said = failed_ == 0
                                       ? platform::Said(MessageId::WatchBatchDone, {platform::Count(renamed_)})
                                       : platform::Said(MessageId::WatchBatchTrouble,
                                                        {platform::Count(renamed_), platform::Count(failed_)});
    renamed_ = 0;
    failed_ = 0;
    if (!notifications_->Show(QStringLiteral("Velmora"), ToQString(platform::Rendered(said, texts_)))
        && !std::exchange(toldNoNotifications_, true))
        Log(platform::Said(MessageId::WatchNoNotifications));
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
    pause_ = menu_->addAction(tr("一時停止"), this, [this] { Guarded([this] { SetPaused(!settings_.paused); }); });
    pause_->setObjectName(QStringLiteral("PauseWatch"));
    menu_->addSeparator();
    menu_->addAction(tr("終了"), qApp, &QCoreApplication::quit);
}

void BackgroundCompanion::RebuildMenu()
{
    // Only the folders' lines are made anew; they have no handler.
    for (QAction *item : std::exchange(folderItems_, {}))
        delete item;
    for (const std::u16string &folder : settings_.folders) {
        const WatchedFolderState state = StateOfWatchedFolder(folder, Watching(), settings_.paused);
        auto *item = new QAction(tr("%1 (%2)").arg(ToQString(platform::ForDisplay(folder)), WatchStateText(state, texts_)),
                                 folders_);
        item->setEnabled(false);
        folders_->insertAction(foldersEnd_, item);
        folderItems_.push_back(item);
    }
    pause_->setText(settings_.paused ? tr("再開") : tr("一時停止"));
}

void BackgroundCompanion::SetPaused(bool paused)
{
    QtSettingsStore store;
    WatchSettings settings = ReadWatchSettings(store);
    settings.paused = paused;
    WriteWatchSettings(store, settings);
    Reload();
}

void BackgroundCompanion::OpenWindow(const QStringList &arguments)
{
    QProcess::startDetached(windowProgram_, arguments);
}

void BackgroundCompanion::Log(const platform::Message &message)
{
    Log(ToQString(platform::Rendered(message, texts_)));
}

void BackgroundCompanion::Log(const QString &line)
{
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    std::fflush(stderr);
    emit Logged(line);
}

} // namespace velmora
