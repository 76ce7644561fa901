#include "QtSettings.h"

#include "QtText.h"
#include "platform/Utf16.h"

namespace velmora {

namespace {

QString Key(std::u16string_view name)
{
    return QString::fromUtf16(name.data(), static_cast<qsizetype>(name.size()));
}

} // namespace

QtSettingsStore::QtSettingsStore()
    : settings_(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("velmora"), QStringLiteral("velmora"))
{
}

std::optional<std::u16string> QtSettingsStore::Read(std::u16string_view name) const
{
    const QVariant value = settings_.value(Key(name));
    if (!value.isValid())
        return std::nullopt;
    if (value.typeId() == QMetaType::QByteArray) {
        // A text kept as its UTF-16 code units (see Write).
        const QByteArray units = value.toByteArray();
        std::u16string text;
        for (qsizetype i = 0; i + 1 < units.size(); i += 2)
            text += static_cast<char16_t>(static_cast<unsigned char>(units[i])
                                          | (static_cast<unsigned char>(units[i + 1]) << 8));
        return text;
    }
    return value.toString().toStdU16String();
}

void QtSettingsStore::Write(std::u16string_view name, std::u16string_view value)
{
    if (platform::IsWellFormedUtf16(value)) {
        settings_.setValue(Key(name), Key(value));
        return;
    }
    // The file is UTF-8, which has no form for a lone surrogate, and a name
    // that is not UTF-8 carries its bytes as such (FileSystemEncoding.h):
    // kept as its code units instead, so that it reads back exactly.
    QByteArray units;
    units.reserve(static_cast<qsizetype>(value.size() * 2));
    for (const char16_t c : value) {
        units += static_cast<char>(c & 0xFF);
        units += static_cast<char>(c >> 8);
    }
    settings_.setValue(Key(name), units);
}

} // namespace velmora
