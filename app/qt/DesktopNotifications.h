#pragma once

#include <QObject>
#include <QString>

namespace velmora {

// Notifications through the desktop's notification service
// (org.freedesktop.Notifications on the session bus). Where there is none,
// Show says so and nothing else happens.
class DesktopNotifications final : public QObject {
    Q_OBJECT

public:
    explicit DesktopNotifications(QObject *parent = nullptr);

    // False when no service took it.
    bool Show(const QString &summary, const QString &body);

signals:
    // The user clicked the last notification shown.
    void Clicked();

private slots:
    void ActionInvoked(uint id, const QString &action);

private:
    uint lastId_ = 0;
};

} // namespace velmora
