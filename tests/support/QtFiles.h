#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Real files for the window's tests, named as the window shows them.
namespace velmora::test::qt {

// A QTemporaryDir that goes with whatever it holds. Qt removes a folder by
// names read as text, and leaves behind a name that is not UTF-8: a folder
// that MakeRawFile writes into is removed by its bytes.
class RawTemporaryDir : public QTemporaryDir {
public:
    RawTemporaryDir() = default;
    ~RawTemporaryDir();
    RawTemporaryDir(const RawTemporaryDir &) = delete;
    RawTemporaryDir &operator=(const RawTemporaryDir &) = delete;
};

// "がé" written decomposed, and its NFC form.
inline const QString kDecomposed = QString::fromUtf16(u"\u304B\u3099e\u0301");
inline const QString kComposed = QString::fromUtf16(u"\u304C\u00E9");

// Creates `name` in `dir` (its folders must exist) holding `content`, or its
// own name when no content is given; its full path.
QString MakeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &content = {});
// The same for a name given as bytes, UTF-8 or not; its full path as bytes,
// empty when it could not be made.
QByteArray MakeRawFile(const QTemporaryDir &dir, const QByteArray &name, const QByteArray &content = {});

// What the file holds, or "<missing>".
QByteArray Content(const QTemporaryDir &dir, const QString &name);
QByteArray RawContent(const QByteArray &path);
// The names in `dir`, sorted.
QStringList Names(const QTemporaryDir &dir);

} // namespace velmora::test::qt
