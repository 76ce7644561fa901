#include "ExactFolderDialog.h"

#include "HandlerBoundary.h"
#include "QtText.h"
#include "platform/Exceptions.h"
#include "platform/FileOperations.h"
#include "platform/FileSystemEncoding.h"
#include "platform/Utf16.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

namespace velmora {

namespace {

std::optional<unsigned> HexDigits(std::u16string_view text, std::size_t at, std::size_t count)
{
    if (at + count > text.size())
        return std::nullopt;
    unsigned value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        const char16_t c = text[i];
        const int digit = c >= u'0' && c <= u'9' ? c - u'0'
                          : c >= u'a' && c <= u'f' ? c - u'a' + 10
                          : c >= u'A' && c <= u'F' ? c - u'A' + 10
                                                   : -1;
        if (digit < 0)
            return std::nullopt;
        value = value * 16 + static_cast<unsigned>(digit);
    }
    return value;
}

// Whether the path as Qt shows it stands for a folder on the disk, or for
// several that look alike.
bool StandsForFolders(const QString &shown)
{
    try {
        const std::u16string exact = platform::ExactPathOf(ToU16(shown));
        return exact != ToU16(shown) && platform::IsFolderItself(exact);
    } catch (const platform::Exception &) {
        return true;  // names that look alike: ChosenFolder refuses them, and says why
    }
}

} // namespace

std::optional<std::u16string> PathFromDisplay(std::u16string_view shown)
{
    // Made back into the name's bytes, then read as every name is read.
    std::string bytes;
    std::size_t plain = 0;  // where the text between escapes began
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (shown[i] != u'\\')
            continue;
        bytes += platform::Utf16ToUtf8Lossy(shown.substr(plain, i - plain));
        if (++i >= shown.size())
            return std::nullopt;
        switch (shown[i]) {
        case u'\\': bytes += '\\'; break;
        case u'n': bytes += '\n'; break;
        case u'r': bytes += '\r'; break;
        case u't': bytes += '\t'; break;
        case u'x': {
            const std::optional<unsigned> byte = HexDigits(shown, i + 1, 2);
            if (!byte)
                return std::nullopt;
            bytes += static_cast<char>(*byte);
            i += 2;
            break;
        }
        case u'u': {
            const std::optional<unsigned> unit = HexDigits(shown, i + 1, 4);
            if (!unit)
                return std::nullopt;
            bytes += platform::Utf16ToUtf8Lossy(std::u16string(1, static_cast<char16_t>(*unit)));
            i += 4;
            break;
        }
        default: return std::nullopt;
        }
        plain = i + 1;
    }
    bytes += platform::Utf16ToUtf8Lossy(shown.substr(plain));
    return platform::FromFileSystemPath(bytes);
}

ExactFolderDialog::ExactFolderDialog(QWidget *parent, const QString &caption, const QString &directory)
    : QFileDialog(parent, caption, directory)
{
    setFileMode(QFileDialog::Directory);
    setOption(QFileDialog::ShowDirsOnly);
}

std::u16string ExactFolderDialog::ChosenFolder() const
{
    if (displayed_)
        return *displayed_;
    const QStringList files = selectedFiles();
    return files.isEmpty() ? std::u16string() : platform::ExactPathOf(ToU16(files.front()));
}

bool ExactFolderDialog::TakesTyped(const QStringList &files, std::optional<std::u16string> *displayed) const noexcept
{
    if (fileMode() != QFileDialog::Directory || files.size() != 1)
        return false;
    try {
        if (QFileInfo(files.front()).isDir())
            return false;  // Qt finds it as it is
        if (files.front().contains(QChar(0xFFFD)))
            return StandsForFolders(files.front());
        std::optional<std::u16string> path = PathFromDisplay(ToU16(files.front()));
        if (!path || *path == ToU16(files.front()) || !platform::IsFolderItself(*path))
            return false;
        if (displayed)
            *displayed = std::move(path);
        return true;
    } catch (...) {
        return false;  // Qt's own check decides
    }
}

// Called from Qt's own frames: nothing may be thrown from here.
void ExactFolderDialog::accept()
{
    displayed_.reset();
    const QStringList files = selectedFiles();
    if (!TakesTyped(files, &displayed_)) {
        QFileDialog::accept();
        return;
    }
    emit filesSelected(files);
    QDialog::accept();
}

// Qt's own dialog makes its widgets as it opens (none where the desktop's
// dialog is used): its name field is looked for then, once.
void ExactFolderDialog::showEvent(QShowEvent *event)
{
    QFileDialog::showEvent(event);
    auto *name = findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    auto *buttons = findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
    if (watchingTheName_ || !name || !buttons)
        return;
    watchingTheName_ = true;
    // After Qt's own look at the name, which turns the button off.
    connect(name, &QLineEdit::textChanged, this, [this, buttons] {
        CallHandler(this, [this, buttons] {
            QPushButton *choose = buttons->button(QDialogButtonBox::Open);
            if (choose && !choose->isEnabled() && TakesTyped(selectedFiles(), nullptr))
                choose->setEnabled(true);
        });
    });
}

} // namespace velmora
