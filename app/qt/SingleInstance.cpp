#include "SingleInstance.h"

#include <QDataStream>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>

#include <memory>
#include <optional>

namespace velmora {

namespace {

// "VLM1", the number of paths, then each path's bytes; answered "OK".
constexpr quint32 kMagic = 0x564C4D31;
constexpr qsizetype kMostPaths = 1 << 20;

QByteArray Encoded(const std::vector<std::string> &paths)
{
    QByteArray message;
    QDataStream out(&message, QIODevice::WriteOnly);
    out << kMagic << static_cast<quint32>(paths.size());
    for (const std::string &path : paths)
        out << QByteArray(path.data(), static_cast<qsizetype>(path.size()));
    QByteArray framed;
    QDataStream frame(&framed, QIODevice::WriteOnly);
    frame << message;
    return framed;
}

// The paths of a whole message, or nothing when it is not one of ours.
std::optional<std::vector<std::string>> Decoded(const QByteArray &message)
{
    QDataStream in(message);
    quint32 magic = 0;
    quint32 count = 0;
    in >> magic >> count;
    if (in.status() != QDataStream::Ok || magic != kMagic || count > kMostPaths)
        return std::nullopt;
    std::vector<std::string> paths;
    for (quint32 i = 0; i < count; ++i) {
        QByteArray path;
        in >> path;
        if (in.status() != QDataStream::Ok)
            return std::nullopt;
        paths.emplace_back(path.constData(), static_cast<std::size_t>(path.size()));
    }
    return paths;
}

} // namespace

QString InstanceSocketPath()
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (runtime.isEmpty() || !QDir(QString::fromLocal8Bit(runtime)).exists())
        return {};
    // One window for each display the user works on.
    QByteArray display = qgetenv("WAYLAND_DISPLAY");
    if (display.isEmpty())
        display = qgetenv("DISPLAY");
    QString name = QStringLiteral("velmora");
    for (const char c : display)
        name += QChar::isLetterOrNumber(static_cast<uchar>(c)) ? QChar(c) : QChar(u'_');
    return QString::fromLocal8Bit(runtime) + QStringLiteral("/") + name + QStringLiteral(".socket");
}

bool HandToOpenWindow(const QString &socketPath, const std::vector<std::string> &paths, int timeoutMs)
{
    if (socketPath.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(Encoded(paths));
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    // Taken only once the window says so: otherwise this start opens its own.
    while (socket.bytesAvailable() < 2) {
        if (!socket.waitForReadyRead(timeoutMs))
            return false;
    }
    return socket.read(2) == "OK";
}

InstanceServer::InstanceServer(std::function<void(const std::vector<std::string> &)> receive, QObject *parent)
    : QObject(parent), receive_(std::move(receive)), server_(new QLocalServer(this))
{
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, &InstanceServer::Accept);
}

bool InstanceServer::Listen(const QString &socketPath)
{
    if (socketPath.isEmpty())
        return false;
    // Qt puts its socket in the place of whatever has the name: a window
    // that answers there keeps it, and only a name that nobody answers at
    // (left by a window that went) is taken over.
    QLocalSocket probe;
    probe.connectToServer(socketPath);
    if (probe.waitForConnected(500))
        return false;
    QLocalServer::removeServer(socketPath);
    return server_->listen(socketPath);
}

void InstanceServer::Accept()
{
    while (QLocalSocket *socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, buffer] {
            buffer->append(socket->readAll());
            // A frame: its length, then the message.
            QDataStream in(*buffer);
            QByteArray message;
            in >> message;
            if (in.status() != QDataStream::Ok)
                return;  // not all of it yet
            const std::optional<std::vector<std::string>> paths = Decoded(message);
            buffer->clear();
            if (!paths) {
                socket->disconnectFromServer();
                return;
            }
            socket->write("OK");
            socket->flush();
            receive_(*paths);
        });
    }
}

} // namespace velmora
