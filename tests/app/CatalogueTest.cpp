// The window's texts: the core's messages in Qt's catalogue, the catalogue
// built into the program, and the Windows window's string table saying the
// same as the Linux window.

#include "QtCatalogue.h"
#include "Translations.h"
#include "support/Messages.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <QTranslator>

#include <map>

namespace velmora {
namespace {

using platform::MessageId;

// The string table's core messages (ids 1001 and up), as its source reads.
std::map<int, QString> WindowsStringTable()
{
    QFile file(QStringLiteral(VELMORA_SOURCE_DIR "/app/windows/Strings.rc"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(file.readAll());
    std::map<int, QString> table;
    const QRegularExpression row(QStringLiteral("^\\s*(\\d+), L?\"((?:[^\"]|\"\")*)\""),
                                 QRegularExpression::MultilineOption);
    for (auto match = row.globalMatch(text); match.hasNext();) {
        const QRegularExpressionMatch found = match.next();
        table[found.captured(1).toInt()] = found.captured(2)
                                               .replace(QStringLiteral("\"\""), QStringLiteral("\""))
                                               .replace(QStringLiteral("\\n"), QStringLiteral("\n"));
    }
    return table;
}

} // namespace

class CatalogueTest : public QObject {
    Q_OBJECT

private slots:
    // Each message has a text, with a place for each of its arguments.
    void everyMessageHasItsText()
    {
        const QtCatalogue texts;
        for (const MessageId id : platform::kCatalogueIds) {
            const QString name = QString::fromStdU16String(test::NameOf(id));
            const QString text = QString::fromStdU16String(texts.Template(id));
            QVERIFY2(!text.isEmpty() && text != QStringLiteral("%1"), qPrintable(name));
            const QString spelled = QString::fromStdU16String(test::SpellingCatalogue().Template(id));
            for (int n = 1; n <= 9; ++n) {
                const QString place = QStringLiteral("%%1").arg(n);
                QVERIFY2(text.contains(place) == spelled.contains(place), qPrintable(name + QLatin1Char(' ') + place));
            }
        }
    }

    // The catalogue is built into the program and holds every message.
    void theCatalogueIsBuiltInAndComplete()
    {
        QTranslator translator;
        QVERIFY(translator.load(QStringLiteral("velmora_ja"), QStringLiteral(":/i18n")));
        for (const MessageId id : platform::kCatalogueIds) {
            const char *source = QtCatalogue::SourceText(id);
            QVERIFY2(!translator.translate("Message", source).isEmpty(), source);
        }
    }

    // Both windows say the same: the string table holds the same texts
    // under the message ids, and nothing else there.
    void theWindowsStringTableSaysTheSame()
    {
        const std::map<int, QString> table = WindowsStringTable();
        QVERIFY(!table.empty());
        const QtCatalogue texts;
        std::map<int, QString> core;
        for (const auto &[number, text] : table) {
            if (number < 2000)
                core[number] = text;
        }
        QCOMPARE(core.size(), std::size(platform::kCatalogueIds));
        for (const MessageId id : platform::kCatalogueIds) {
            const auto found = core.find(static_cast<int>(id));
            QVERIFY2(found != core.end(), qPrintable(QString::fromStdU16String(test::NameOf(id))));
            QCOMPARE(found->second, QString::fromStdU16String(texts.Template(id)));
        }
    }
};

} // namespace velmora

QTEST_GUILESS_MAIN(velmora::CatalogueTest)
#include "CatalogueTest.moc"
