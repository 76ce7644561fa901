// The window's texts: the core's messages in Qt's catalogue, the catalogue
// built into the program, and the Windows window's string table saying the
// same as the Linux window.

#include "QtCatalogue.h"
#include "app/cli/BuiltInCatalogues.h"
#include "app/cli/MoCatalogue.h"
#include "app/common/MessageSourceText.h"
#include "Translations.h"
#include "support/Messages.h"
#include "support/FreshSettings.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <QTranslator>
#include <QXmlStreamReader>

#include <map>
#include <utility>
#include <vector>

namespace velmora {
namespace {

using platform::MessageId;

// One language's string table of the Windows window, as its source reads:
// each row's id (a number, or the window's own IDS_ name) and text.
// A string table's text as the resource compiler reads it, in one pass: ""
// is a quote, \n, \t and \\ what they stand for.
QString Unescaped(const QString &written)
{
    QString text;
    for (qsizetype i = 0; i < written.size(); ++i) {
        const QChar c = written[i];
        if (c == u'"' && i + 1 < written.size() && written[i + 1] == u'"') {
            text += u'"';
            ++i;
        } else if (c == u'\\' && i + 1 < written.size()) {
            const QChar next = written[++i];
            text += next == u'n' ? QChar(u'\n') : next == u't' ? QChar(u'\t') : next;
        } else {
            text += c;
        }
    }
    return text;
}

// The rows of one string table file, by id; nothing when it cannot be read.
std::map<QString, QString> StringTableRows(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(file.readAll());
    std::map<QString, QString> table;
    const QRegularExpression row(QStringLiteral("^\\s*(\\w+), L?\"((?:[^\"]|\"\")*)\""),
                                 QRegularExpression::MultilineOption);
    for (auto match = row.globalMatch(text); match.hasNext();) {
        const QRegularExpressionMatch found = match.next();
        table[found.captured(1)] = Unescaped(found.captured(2));
    }
    return table;
}

// A language's whole string table as the Windows programs hold it: the
// window's own texts, written by hand, and the core's messages, made from
// the .ts files as the Windows build makes them.
std::map<QString, QString> WindowsStringTable(const QString &language)
{
    std::map<QString, QString> table =
        StringTableRows(QStringLiteral(VELMORA_SOURCE_DIR "/app/windows/Strings.%1.rc").arg(language));
    const std::map<QString, QString> made =
        StringTableRows(QStringLiteral(VELMORA_WINDOWS_STRINGS "/MessageStrings.%1.rc").arg(language));
    for (const auto &[id, text] : made) {
        if (!table.emplace(id, text).second)
            table[id] = QStringLiteral("twice in the tables: ") + id;
    }
    return table;
}

struct SourceText {
    QString context;
    QString source;
};

// Every text of the Qt catalogues, with its context, as the Japanese
// catalogue (the sources' own texts) lists them.
std::vector<SourceText> SourcesOfTheCatalogues()
{
    QFile file(QStringLiteral(VELMORA_SOURCE_DIR "/app/qt/translations/velmora_ja.ts"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    std::vector<SourceText> texts;
    QXmlStreamReader xml(&file);
    QString context;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("name"))
            context = xml.readElementText();
        else if (xml.name() == QLatin1String("source"))
            texts.push_back({context, xml.readElementText()});
    }
    return texts;
}

} // namespace

class CatalogueTest : public QObject {
    Q_OBJECT

private slots:
    // Each test function its own journals.
    void init() { velmora::test::UseOwnStateFolder(); }

    // Each message has a text, with a place for each of its arguments.
    void everyMessageHasItsText()
    {
        const QtCatalogue texts;
        for (const MessageId id : test::EveryMessageId()) {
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

    // Each language's catalogue is built into the program and has every
    // text the sources hold translated: the Japanese catalogue lists them
    // all (it is brought up to date from the sources with the others).
    void everyLanguagesCatalogueIsBuiltInAndComplete_data()
    {
        QTest::addColumn<QString>("language");
        for (const char *language : {"ja", "en", "ko"})
            QTest::newRow(language) << QString::fromLatin1(language);
    }
    void everyLanguagesCatalogueIsBuiltInAndComplete()
    {
        QFETCH(QString, language);
        QTranslator translator;
        QVERIFY(translator.load(QStringLiteral("velmora_") + language, QStringLiteral(":/i18n")));
        for (const MessageId id : test::EveryMessageId()) {
            const char *source = MessageSourceText(id);
            QVERIFY2(!translator.translate("Message", source).isEmpty(), source);
        }
        const std::vector<SourceText> sources = SourcesOfTheCatalogues();
        QVERIFY(sources.size() > test::EveryMessageId().size());
        for (const SourceText &text : sources) {
            const QString translated = translator.translate(text.context.toUtf8().constData(),
                                                            text.source.toUtf8().constData());
            QVERIFY2(!translated.isEmpty(), qPrintable(language + QLatin1Char(' ') + text.source));
            // Every place for an argument is kept.
            for (int n = 1; n <= 9; ++n) {
                const QString place = QStringLiteral("%%1").arg(n);
                QVERIFY2(translated.contains(place) == text.source.contains(place),
                         qPrintable(language + QLatin1Char(' ') + translated));
            }
        }
    }

    // The language is the first of the user's that Velmora speaks; any
    // other gets English.
    void theUsersLanguageIsTheFirstOneSpoken()
    {
        const std::pair<QStringList, QString> cases[] = {
            {{QStringLiteral("ja-JP")}, QStringLiteral("ja")},
            {{QStringLiteral("ko-KR"), QStringLiteral("ja")}, QStringLiteral("ko")},
            {{QStringLiteral("de-DE"), QStringLiteral("fr"), QStringLiteral("ko")}, QStringLiteral("ko")},
            {{QStringLiteral("en-GB")}, QStringLiteral("en")},
            {{QStringLiteral("de-DE")}, QStringLiteral("en")},
            {{QStringLiteral("C")}, QStringLiteral("en")},
            {{}, QStringLiteral("en")},
            {{QStringLiteral("ja_JP")}, QStringLiteral("ja")},
        };
        for (const auto &[wanted, spoken] : cases)
            QCOMPARE(LanguageFor(wanted), spoken);
    }

    // Both windows say the same in each language: the string table of the
    // language holds the catalogue's text under each message id, and every
    // language's table holds the same ids, the window's own included.
    void theWindowsStringTablesSayTheSame_data() { everyLanguagesCatalogueIsBuiltInAndComplete_data(); }
    void theWindowsStringTablesSayTheSame()
    {
        QFETCH(QString, language);
        const std::map<QString, QString> table = WindowsStringTable(language);
        QVERIFY(!table.empty());
        QTranslator translator;
        QVERIFY(translator.load(QStringLiteral("velmora_") + language, QStringLiteral(":/i18n")));
        std::size_t core = 0;
        for (const auto &[id, text] : table) {
            QVERIFY2(!text.isEmpty(), qPrintable(id));
            core += id.startsWith(QLatin1String("IDS_")) ? 0U : 1U;
        }
        QCOMPARE(core, test::EveryMessageId().size());
        for (const MessageId id : test::EveryMessageId()) {
            const auto found = table.find(QString::number(static_cast<int>(id)));
            QVERIFY2(found != table.end(), qPrintable(QString::fromStdU16String(test::NameOf(id))));
            QCOMPARE(found->second, translator.translate("Message", MessageSourceText(id)));
        }
        std::vector<QString> ids;
        std::vector<QString> japaneseIds;
        for (const auto &row : table)
            ids.push_back(row.first);
        for (const auto &row : WindowsStringTable(QStringLiteral("ja")))
            japaneseIds.push_back(row.first);
        QVERIFY(ids == japaneseIds);
    }

    // velmora-cli, which links no Qt, says the same as the window in each
    // language: its catalogues are converted from the same translations.
    void theCommandLineSaysWhatTheWindowSays_data() { everyLanguagesCatalogueIsBuiltInAndComplete_data(); }
    void theCommandLineSaysWhatTheWindowSays()
    {
        QFETCH(QString, language);
        QTranslator translator;
        QVERIFY(translator.load(QStringLiteral("velmora_") + language, QStringLiteral(":/i18n")));
        const cli::MoCatalogue commandLine(cli::BuiltInCatalogue(language.toStdString()));
        for (const MessageId id : test::EveryMessageId()) {
            const char *source = MessageSourceText(id);
            QCOMPARE(QString::fromStdU16String(commandLine.Template(id)), translator.translate("Message", source));
        }
    }
};

} // namespace velmora

QTEST_GUILESS_MAIN(velmora::CatalogueTest)
#include "CatalogueTest.moc"
