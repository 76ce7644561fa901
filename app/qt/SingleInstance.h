#pragma once

#include <QObject>

#include <functional>
#include <string>
#include <vector>

class QLocalServer;

namespace velmora {

// One window per user session. The window listens on a local socket in the
// user's own runtime folder (readable by that user alone), named for the
// display, so that another user, or another session's display, never
// reaches it; a second start hands its paths over and ends.
//
// The socket's path; empty where there is no runtime folder (then every
// start opens its own window).
QString InstanceSocketPath();

// Hands `paths` (their bytes, exactly) to the window already open; true
// when it took them. False when no window listens, and then nothing was sent.
bool HandToOpenWindow(const QString &socketPath, const std::vector<std::string> &paths, int timeoutMs = 3000);

// The listening side: each complete hand-over arrives as the paths' bytes.
class InstanceServer final : public QObject {
    Q_OBJECT

public:
    InstanceServer(std::function<void(const std::vector<std::string> &paths)> receive, QObject *parent = nullptr);
    // Listens at the path, taking it over from a window that went without
    // removing it; false when another window listens there already.
    bool Listen(const QString &socketPath);

private:
    void Accept();

    std::function<void(const std::vector<std::string> &)> receive_;
    QLocalServer *server_;
};

} // namespace velmora
