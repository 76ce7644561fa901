// The desktop's services a background instance looks for, played on the
// session bus for its tests: a tray host (org.kde.StatusNotifierWatcher)
// and a notification service (org.freedesktop.Notifications). What they
// are asked is written to a file, a line each:
//   item SERVICE          an icon was put in the tray
//   notify SUMMARY|BODY   a notification was shown
// Usage: desktop_services LOG [--tray] [--notifications]

#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QFile>
#include <QStringList>
#include <QVariantMap>

#include <cstdio>

namespace {

// Set once in main, before either service is registered, so Told has its path at the first call.
QString gLog;

void Told(const QString &line)
{
    // Opened and closed for each line, so the line is in the file before the D-Bus call that
    // caused it is answered. Append keeps the earlier lines; when the file cannot be opened, the
    // line is dropped and the service runs on.
    QFile log(gLog);
    if (log.open(QIODevice::Append)) {
        log.write(line.toUtf8() + '\n');
        log.close();
    }
}

// QtDBus offers an adaptor's properties, slots and signals on its parent's object path, under the
// interface named in Q_CLASSINFO. Their names and types are therefore the D-Bus interface:
// renaming one changes what a client can call.
class TrayHost final : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ IsStatusNotifierHostRegistered)
    Q_PROPERTY(int ProtocolVersion READ ProtocolVersion)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ RegisteredStatusNotifierItems)

public:
    explicit TrayHost(QObject *parent) : QDBusAbstractAdaptor(parent) {}
    bool IsStatusNotifierHostRegistered() const { return true; }
    int ProtocolVersion() const { return 0; }
    QStringList RegisteredStatusNotifierItems() const { return items_; }

public slots:
    void RegisterStatusNotifierItem(const QString &service)
    {
        // Listed before the signal goes out, so a client that reads the property on hearing it
        // finds the item there.
        items_ << service;
        Told(QStringLiteral("item ") + service);
        emit StatusNotifierItemRegistered(service);
    }
    void RegisterStatusNotifierHost(const QString &) {}

signals:
    void StatusNotifierItemRegistered(const QString &service);
    void StatusNotifierItemUnregistered(const QString &service);
    void StatusNotifierHostRegistered();

private:
    QStringList items_;
};

class NotificationService final : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    explicit NotificationService(QObject *parent) : QDBusAbstractAdaptor(parent) {}

public slots:
    // The parameter types make up the D-Bus signature susssasa{sv}i, so the unused ones must stay.
    uint Notify(const QString &, uint, const QString &, const QString &summary, const QString &body,
                const QStringList &, const QVariantMap &, int)
    {
        Told(QStringLiteral("notify ") + summary + u'|' + body);
        // Counts from 1, since 0 is no valid id in the notification protocol. The id to replace is
        // ignored: each call gets a new number.
        return ++last_;
    }
    QStringList GetCapabilities() { return {QStringLiteral("body"), QStringLiteral("actions")}; }
    void CloseNotification(uint) {}
    QString GetServerInformation(QString &vendor, QString &version, QString &protocol)
    {
        vendor = QStringLiteral("tests");
        version = QStringLiteral("1");
        protocol = QStringLiteral("1.2");
        return QStringLiteral("desktop_services");
    }

private:
    uint last_ = 0;
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() < 2) {
        std::fprintf(stderr, "usage: desktop_services LOG [--tray] [--notifications]\n");
        return 2;
    }
    gLog = arguments.at(1);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        std::fprintf(stderr, "no session bus\n");
        return 1;
    }
    QObject tray;
    QObject notifications;
    if (arguments.contains(QStringLiteral("--tray"))) {
        new TrayHost(&tray);
        // The object goes on the bus before the name, so a client that waits for the name finds
        // the object behind it. A name held by another process makes registerService fail.
        if (!bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), &tray)
            || !bus.registerService(QStringLiteral("org.kde.StatusNotifierWatcher")))
            return 1;
    }
    if (arguments.contains(QStringLiteral("--notifications"))) {
        new NotificationService(&notifications);
        if (!bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &notifications)
            || !bus.registerService(QStringLiteral("org.freedesktop.Notifications")))
            return 1;
    }
    // Written once the names asked for are held, so a reader of the log can wait for this line
    // before it starts a client.
    Told(QStringLiteral("ready"));
    return application.exec();
}

#include "DesktopServices.moc"
