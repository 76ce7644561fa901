/*
 * Sends notifications over D-Bus and reports clicks on the latest one. Show keeps the id the
 * service returns in lastId_, which the next call replaces and ActionInvoked compares.
 */
#include "DesktopNotifications.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QStringList>
#include <QVariantMap>

namespace velmora {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");

} // namespace

DesktopNotifications::DesktopNotifications(QObject *parent) : QObject(parent)
{
    QDBusConnection::sessionBus().connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                                          SLOT(ActionInvoked(uint, QString)));
}

bool DesktopNotifications::Show(const QString &summary, const QString &body)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    // On the first call lastId_ is 0, which replaces nothing. The action "default" is what a click
    // on the notification itself invokes, and -1 leaves the time on screen to the service.
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    // One notification at a time: a new batch takes the place of the last.
    call << QStringLiteral("Velmora") << lastId_ << QStringLiteral("velmora") << summary << body
         << QStringList{QStringLiteral("default"), summary} << QVariantMap{} << -1;
    // Blocks the caller until the reply, for five seconds at most.
    const QDBusMessage reply = bus.call(call, QDBus::Block, 5000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return false;
    lastId_ = reply.arguments().constFirst().toUInt();
    return true;
}

void DesktopNotifications::ActionInvoked(uint id, const QString &action)
{
    // The service's signal can also concern other programs' notifications, hence the id.
    if (id == lastId_ && action == QStringLiteral("default"))
        emit Clicked();
}

} // namespace velmora
