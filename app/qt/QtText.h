#pragma once

#include <QByteArray>
#include <QString>

#include <string>
#include <string_view>

namespace velmora {

// Between the core's UTF-16 strings and QString, code unit for code unit.
inline QString ToQString(std::u16string_view text)
{
    return QString(reinterpret_cast<const QChar *>(text.data()), static_cast<qsizetype>(text.size()));
}

inline std::u16string ToU16(const QString &text)
{
    return text.toStdU16String();
}

// UTF-16 as bytes and back (low byte first), for what goes between two of
// our processes unit for unit: a unit that is half of no pair (a byte of a
// name that is not UTF-8) goes as it is, where UTF-8 could not carry it.
inline QByteArray Utf16Bytes(std::u16string_view text)
{
    QByteArray bytes;
    bytes.reserve(static_cast<qsizetype>(text.size() * 2));
    for (const char16_t unit : text) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

inline std::u16string FromUtf16Bytes(const QByteArray &bytes)
{
    std::u16string text;
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        text += static_cast<char16_t>(static_cast<unsigned char>(bytes[i])
                                      | static_cast<unsigned>(static_cast<unsigned char>(bytes[i + 1])) << 8);
    return text;
}

} // namespace velmora
