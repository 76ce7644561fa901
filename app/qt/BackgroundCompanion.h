#pragma once

#include "app/common/WatchCompanion.h"
#include "QtCatalogue.h"
#include "QtText.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QMenu;
class QProcess;
class QSystemTrayIcon;
class QTimer;

namespace velmora {

class DesktopNotifications;

// `velmora --background`: no window, an icon in the notification area where
// the desktop has one, and the watched folders kept right. The watch itself
// is velmora-cli --watch in a process of its own, read line by line: the
// same engine as on a server, and a fault in it never takes the icon down.
// When it starts, stops and tells is WatchCompanion's, as on Windows; this
// is its host: the process, the timers, the icon, its menu and the
// notifications. The log is this program's standard error.
class BackgroundCompanion final : public QObject, private CompanionHost {
    Q_OBJECT

public:
    // `engine`: velmora-cli's path; `window`: the window's program, started
    // from the icon's menu and the notifications.
    BackgroundCompanion(QString engine, QString window, QObject *parent = nullptr);
    ~BackgroundCompanion() override;

    // Shows the icon and starts watching what the settings say.
    void Start();
    // The settings changed (the dialog, or another start with folders):
    // the watch takes them up at once.
    void Reload();
    void AddFolders(const std::vector<std::u16string> &folders);

    bool Watching() const noexcept { return policy_.Watching(); }
    // How each folder is, as it answers the dialog's question (WatchCompanion::StateAnswer).
    QByteArray StateAnswer() const { return Utf16Bytes(policy_.StateAnswer()); }
    const WatchSettings &Settings() const noexcept { return policy_.Settings(); }
    // The icon's menu, built whether or not there is an icon to hold it.
    QMenu *Menu() const noexcept { return menu_.get(); }
    QSystemTrayIcon *Icon() const noexcept { return icon_; }

    // velmora-cli beside this program, else on the PATH.
    static QString EngineBeside(const QString &program);

signals:
    // For tests: each line of the log, as it is written.
    void Logged(const QString &line);

private:
    // What the shared rules ask of this host.
    std::chrono::steady_clock::time_point Now() const override { return std::chrono::steady_clock::now(); }
    WatchSettings ReadSettings() const override;
    void WriteSettings(const WatchSettings &settings) override;
    void StartEngine(const std::vector<std::u16string> &folders) override;
    void StopEngine() override;
    void StartTimer(CompanionTimer timer, std::chrono::milliseconds after) override;
    void StopTimer(CompanionTimer timer) override;
    bool Notify(const std::u16string &text) override;
    void Log(const std::u16string &line) override;
    void StateChanged() override { RebuildMenu(); }

    void ReadEngineOutput();
    void ReadEngineErrors();
    void EngineFinished(int status);
    void BuildMenu();
    void RebuildMenu();
    void OpenWindow(const QStringList &arguments);
    QTimer *TimerOf(CompanionTimer timer) const noexcept;
    // Every slot and timer of the companion runs inside this: an error goes
    // to the error reporter, never into Qt.
    template <typename Handler>
    void Guarded(Handler &&handler) noexcept;

    const QString engineProgram_;
    const QString windowProgram_;
    const QtCatalogue texts_;
    WatchCompanion policy_;
    QProcess *engine_ = nullptr;
    QTimer *restart_;
    QTimer *kill_;  // a watch asked to stop that has not ended
    QTimer *batch_;
    QSystemTrayIcon *icon_ = nullptr;
    std::unique_ptr<QMenu> menu_;
    QMenu *folders_ = nullptr;
    QAction *foldersEnd_ = nullptr;
    std::vector<QAction *> folderItems_;
    QAction *pause_ = nullptr;
    DesktopNotifications *notifications_;
    QByteArray outBuffer_;
    QByteArray errBuffer_;
};

} // namespace velmora
