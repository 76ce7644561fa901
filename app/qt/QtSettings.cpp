/*
 * Stores settings as strings in a per-user INI file through QSettings, converting between UTF-16
 * and QString on the way; a name that was never written reads as nullopt, not as an empty string.
 */
#include "QtSettings.h"

#include "QtText.h"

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
    return value.toString().toStdU16String();
}

void QtSettingsStore::Write(std::u16string_view name, std::u16string_view value)
{
    // Key only converts text, so it serves for the value too.
    settings_.setValue(Key(name), Key(value));
}

} // namespace velmora
