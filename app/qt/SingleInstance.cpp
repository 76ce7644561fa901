#include "SingleInstance.h"

#include "HandlerBoundary.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QtEndian>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <memory>
#include <optional>

namespace velmora {

namespace {

// "VLM1", the number of paths, then each path's bytes; answered "OK".
constexpr quint32 kMagic = 0x564C4D31;
// "VLMQ": how the instance is; answered "OK", then the answer's length and bytes.
constexpr quint32 kQuery = 0x564C4D51;
constexpr quint32 kMostAnswer = 1U << 20;
constexpr qsizetype kMostPaths = 1 << 20;
// The most a hand-over may bring: a million long paths.
constexpr quint32 kMostBytes = 1U << 30;

QByteArray Encoded(const std::vector<std::string> &paths, quint32 magic = kMagic)
{
    QByteArray message;
    QDataStream out(&message, QIODevice::WriteOnly);
    out << magic << static_cast<quint32>(paths.size());
    for (const std::string &path : paths)
        out << QByteArray(path.data(), static_cast<qsizetype>(path.size()));
    QByteArray framed;
    QDataStream frame(&framed, QIODevice::WriteOnly);
    frame << message;
    return framed;
}

bool IsQuery(const QByteArray &message)
{
    QDataStream in(message);
    quint32 magic = 0;
    quint32 count = 0;
    in >> magic >> count;
    return in.status() == QDataStream::Ok && magic == kQuery && count == 0;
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


// The folder is this user's alone: a folder (not a link), owned by the
// user, that nobody else may enter.
bool UsersAlone(const QByteArray &folder)
{
    struct stat info {};
    return ::lstat(folder.constData(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid()
           && (info.st_mode & 0077) == 0;
}

// The other end of a connected local socket is this user.
bool PeerIsUser(const QLocalSocket &socket)
{
    struct ucred peer {};
    socklen_t size = sizeof peer;
    const auto fd = static_cast<int>(socket.socketDescriptor());
    return fd >= 0 && ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::geteuid();
}

// "@name": a socket in the kernel's abstract namespace, not a file.
bool IsAbstract(const QString &socketPath)
{
    return socketPath.startsWith(u'@');
}

void ConnectTo(QLocalSocket &socket, const QString &socketPath)
{
    if (IsAbstract(socketPath)) {
        socket.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
        socket.connectToServer(socketPath.mid(1));
    } else {
        socket.connectToServer(socketPath);
    }
}

} // namespace

QString InstanceSocketPath(const QString &stem, QString *refused)
{
    // One instance for each display the user works on.
    QByteArray display = qgetenv("WAYLAND_DISPLAY");
    if (display.isEmpty())
        display = qgetenv("DISPLAY");
    QString name = stem;
    for (const char c : display)
        name += QChar::isLetterOrNumber(static_cast<uchar>(c)) ? QChar(c) : QChar(u'_');

    QByteArray folder = qgetenv("XDG_RUNTIME_DIR");
    if (folder.isEmpty() || !UsersAlone(folder)) {
        // A folder of the user's own in the temporary folder: made for it
        // at once with no way in for anyone else (mkdir is atomic), or
        // taken only when it is still the user's alone.
        folder = QFile::encodeName(QDir::tempPath()) + "/velmora-" + QByteArray::number(::geteuid());
        if ((::mkdir(folder.constData(), 0700) != 0 && errno != EEXIST) || !UsersAlone(folder)) {
            // Another user made it first, or opened it to others: never
            // used. The kernel's own namespace has no folder to squat, and
            // each side still makes sure the other is this user.
            if (refused)
                *refused = QFile::decodeName(folder);
            return QStringLiteral("@") + name + QStringLiteral("-") + QString::number(::geteuid());
        }
    }
    return QFile::decodeName(folder) + QStringLiteral("/") + name + QStringLiteral(".socket");
}

std::vector<std::string> AbsolutePaths(std::vector<std::string> paths)
{
    std::string here(PATH_MAX, '\0');
    while (::getcwd(here.data(), here.size()) == nullptr) {
        if (errno != ERANGE)
            return paths;  // no folder to start from: as given
        here.resize(here.size() * 2);
    }
    here.resize(std::char_traits<char>::length(here.c_str()));
    if (!here.ends_with('/'))
        here += '/';
    for (std::string &path : paths) {
        if (!path.empty() && path.front() != '/')
            path.insert(0, here);
    }
    return paths;
}

bool HandToOpenWindow(const QString &socketPath, const std::vector<std::string> &paths, int timeoutMs)
{
    if (socketPath.isEmpty())
        return false;
    QLocalSocket socket;
    ConnectTo(socket, socketPath);
    if (!socket.waitForConnected(timeoutMs) || !PeerIsUser(socket))
        return false;
    socket.write(Encoded(paths));
    // As long as the window reads, the list goes on.
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(timeoutMs))
            return false;
    }
    // Taken only once the window says so: otherwise this start opens its own.
    while (socket.bytesAvailable() < 2) {
        if (!socket.waitForReadyRead(timeoutMs))
            return false;
    }
    return socket.read(2) == "OK";
}

std::optional<QByteArray> AskOpenWindow(const QString &socketPath, int timeoutMs)
{
    if (socketPath.isEmpty())
        return std::nullopt;
    QLocalSocket socket;
    ConnectTo(socket, socketPath);
    if (!socket.waitForConnected(timeoutMs) || !PeerIsUser(socket))
        return std::nullopt;
    socket.write(Encoded({}, kQuery));
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(timeoutMs))
            return std::nullopt;
    }
    QByteArray answer;
    for (;;) {
        answer += socket.readAll();
        if (answer.size() >= 6) {
            const quint32 length = qFromBigEndian<quint32>(answer.constData() + 2);
            if (!answer.startsWith("OK") || length > kMostAnswer)
                return std::nullopt;
            if (static_cast<quint64>(answer.size()) >= 6ULL + length)
                return answer.mid(6, static_cast<qsizetype>(length));
        }
        if (!socket.waitForReadyRead(timeoutMs))
            return std::nullopt;
    }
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
    ConnectTo(probe, socketPath);
    if (probe.waitForConnected(500))
        return false;
    if (IsAbstract(socketPath)) {
        server_->setSocketOptions(QLocalServer::UserAccessOption | QLocalServer::AbstractNamespaceOption);
        return server_->listen(socketPath.mid(1));
    }
    QLocalServer::removeServer(socketPath);
    return server_->listen(socketPath);
}

void InstanceServer::Accept()
{
    while (QLocalSocket *socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!PeerIsUser(*socket)) {
            socket->disconnectFromServer();
            continue;
        }
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QLocalSocket::readyRead, this,
                [this, socket, buffer] { CallHandler(nullptr, [&] { Read(*socket, *buffer); }); });
    }
}

void InstanceServer::Read(QLocalSocket &socket, QByteArray &buffer)
{
    buffer.append(socket.readAll());
    // A frame: its length, then the message. Read once whole: a
    // long list arrives in many pieces.
    if (buffer.size() < 4)
        return;
    const quint32 length = qFromBigEndian<quint32>(buffer.constData());
    if (length > kMostBytes) {
        socket.disconnectFromServer();
        return;
    }
    if (static_cast<quint64>(buffer.size()) < 4ULL + length)
        return;  // not all of it yet
    const QByteArray message = QByteArray::fromRawData(buffer.constData() + 4, static_cast<qsizetype>(length));
    if (IsQuery(message)) {
        buffer.clear();
        const QByteArray answer = answer_ ? answer_().left(kMostAnswer) : QByteArray();
        char size[4];
        qToBigEndian<quint32>(static_cast<quint32>(answer.size()), size);
        socket.write("OK");
        socket.write(size, 4);
        socket.write(answer);
        socket.flush();
        return;
    }
    const std::optional<std::vector<std::string>> paths = Decoded(message);
    buffer.clear();
    if (!paths) {
        socket.disconnectFromServer();
        return;
    }
    socket.write("OK");
    socket.flush();
    receive_(*paths);
}

} // namespace velmora
