/*
 * Makes test files in a temporary folder and reads them back by two routes: through Qt for names
 * held as text, and through POSIX calls for names held as raw bytes. A file that cannot be opened
 * for reading gives "<missing>" on both routes, so a test can compare contents without a separate
 * check.
 */
#include "support/QtFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

namespace velmora::test::qt {

// This runs before the destructor of QTemporaryDir, which then finds the tree already gone.
RawTemporaryDir::~RawTemporaryDir()
{
    if (!isValid())
        return;
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::path(QFile::encodeName(path()).toStdString()), ignored);
}

QString MakeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &content)
{
    QFile file(dir.filePath(name));
    file.open(QIODevice::WriteOnly);
    file.write(content.isEmpty() ? name.toUtf8() : content);
    return file.fileName();
}

QByteArray MakeRawFile(const QTemporaryDir &dir, const QByteArray &name, const QByteArray &content)
{
    const QByteArray path = QFile::encodeName(dir.path()) + '/' + name;
    const QByteArray written = content.isEmpty() ? name : content;
    // O_EXCL makes an existing name fail with an empty result, whereas MakeFile overwrites the
    // file.
    const int fd = ::open(path.constData(), O_CREAT | O_EXCL | O_WRONLY, 0644);
    if (fd < 0)
        return {};
    const bool whole = ::write(fd, written.constData(), static_cast<std::size_t>(written.size())) == written.size();
    // close is called first, so the descriptor is released even after a short write.
    return ::close(fd) == 0 && whole ? path : QByteArray();
}

QByteArray Content(const QTemporaryDir &dir, const QString &name)
{
    QFile file(dir.filePath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QByteArray RawContent(const QByteArray &path)
{
    const int fd = ::open(path.constData(), O_RDONLY);
    if (fd < 0)
        return "<missing>";
    QByteArray content;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        content.append(buffer, static_cast<qsizetype>(n));
    ::close(fd);
    return content;
}

QStringList Names(const QTemporaryDir &dir)
{
    // QDir::System brings in entries such as dangling links; hidden names stay out because
    // QDir::Hidden is not given.
    return QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
}

} // namespace velmora::test::qt
