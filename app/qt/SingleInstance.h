#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QLocalServer;
class QLocalSocket;

namespace velmora {

// One window per user session. The window listens on a local socket in the
// user's own runtime folder, named for the display, so that another user,
// or another session's display, never reaches it; a second start hands its
// paths over and ends. Each side makes sure the other is the same user.
//
// The socket's path: in $XDG_RUNTIME_DIR when that is a folder of the
// user's alone (owned by the user, mode 0700), otherwise in a folder of the
// user's own made for it in the temporary folder (never a shared one).
// Where another user made that folder first, or it is open to others, it is
// never used: `refused` is given its path, and the socket is in the
// kernel's abstract namespace instead, written "@name-UID".
// `stem` names the instance: "velmora" for the window, "velmora-background"
// for the background instance that watches folders.
QString InstanceSocketPath(const QString &stem = QStringLiteral("velmora"), QString *refused = nullptr);

// The paths a start was given, made absolute from the folder it was
// started in: the window that takes them may have been started elsewhere.
std::vector<std::string> AbsolutePaths(std::vector<std::string> paths);

// Hands `paths` (their bytes, exactly) to the window already open; true
// when it took them. False when no window of this user listens, and then
// the window took nothing. However long the list, the hand-over goes on as
// long as the window keeps reading; `timeoutMs` is how long it may stall.
bool HandToOpenWindow(const QString &socketPath, const std::vector<std::string> &paths, int timeoutMs = 3000);

// Asks the instance already open how it is, without handing anything over:
// what it answered (InstanceServer::SetAnswer), or nothing when no instance
// of this user answers.
std::optional<QByteArray> AskOpenWindow(const QString &socketPath, int timeoutMs = 3000);

// The listening side: each complete hand-over arrives as the paths' bytes.
class InstanceServer final : public QObject {
    Q_OBJECT

public:
    InstanceServer(std::function<void(const std::vector<std::string> &paths)> receive, QObject *parent = nullptr);
    // Listens at the path, taking it over from a window that went without
    // removing it; false when another window listens there already.
    bool Listen(const QString &socketPath);
    // What a question (AskOpenWindow) is answered: asked each time.
    void SetAnswer(std::function<QByteArray()> answer) { answer_ = std::move(answer); }

private:
    void Accept();
    void Read(QLocalSocket &socket, QByteArray &buffer);

    std::function<void(const std::vector<std::string> &)> receive_;
    std::function<QByteArray()> answer_;
    QLocalServer *server_;
};

} // namespace velmora
