#pragma once

#include "app/common/WatchedFolders.h"
#include "QtCatalogue.h"

#include <QObject>
#include <QString>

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
// After each batch of renames, one notification says how many; its lines
// and what the desktop lacks go to this program's log (standard error).
class BackgroundCompanion final : public QObject {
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

    bool Watching() const;
    // How it is, as it answers the dialog's question: "watching" (its
    // watch runs), "paused", or "stopped" (no watch runs: no folder, or the
    // watch could not be started or gave up).
    QByteArray StateAnswer() const;
    const WatchSettings &Settings() const noexcept { return settings_; }
    // The icon's menu, built whether or not there is an icon to hold it.
    QMenu *Menu() const noexcept { return menu_.get(); }
    QSystemTrayIcon *Icon() const noexcept { return icon_; }

    // velmora-cli beside this program, else on the PATH.
    static QString EngineBeside(const QString &program);

signals:
    // For tests: each line of the log, as it is written.
    void Logged(const QString &line);

private:
    void StartEngine();
    void StopEngine();
    void FinishStop();
    void ReadEngineOutput();
    void ReadEngineErrors();
    void EngineEnded(int status);
    void BatchSettled();
    void BuildMenu();
    void RebuildMenu();
    void SetPaused(bool paused);
    void OpenWindow(const QStringList &arguments);
    // Every slot and timer of the companion runs inside this: an error goes
    // to the error reporter, never into Qt.
    template <typename Handler>
    void Guarded(Handler &&handler) noexcept;
    void Log(const platform::Message &message);
    void Log(const QString &line);

    const QString engineProgram_;
    const QString windowProgram_;
    const QtCatalogue texts_;
    WatchSettings settings_;
    QProcess *engine_ = nullptr;
    bool stopping_ = false;
    int quickEnds_ = 0;  // the engine's ends soon after its start, in a row
    qint64 startedAt_ = 0;
    QTimer *restart_;
    QTimer *kill_;  // a watch asked to stop that has not ended
    QTimer *batch_;
    int renamed_ = 0;
    int failed_ = 0;
    QSystemTrayIcon *icon_ = nullptr;
    std::unique_ptr<QMenu> menu_;
    QMenu *folders_ = nullptr;
    QAction *foldersEnd_ = nullptr;
    std::vector<QAction *> folderItems_;
    QAction *pause_ = nullptr;
    DesktopNotifications *notifications_;
    bool toldNoNotifications_ = false;
    QByteArray outBuffer_;
    QByteArray errBuffer_;
};

} // namespace velmora
