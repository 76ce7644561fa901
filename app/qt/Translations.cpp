#include "Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace velmora {

namespace {

bool Install(QCoreApplication &application, const QString &name, const QString &folder)
{
    auto *translator = new QTranslator(&application);
    if (!translator->load(name, folder)) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

} // namespace

QString LanguageFor(const QStringList &uiLanguages)
{
    for (const QString &wanted : uiLanguages) {
        const QString language = wanted.section(QLatin1Char('-'), 0, 0).section(QLatin1Char('_'), 0, 0).toLower();
        if (language == QLatin1String("ja") || language == QLatin1String("ko") || language == QLatin1String("en"))
            return language;
    }
    return QStringLiteral("en");
}

QString UserLanguage()
{
    return LanguageFor(QLocale::system().uiLanguages());
}

void InstallCatalogue(QCoreApplication &application, const QString &language)
{
    // Built into the program. The sources hold the Japanese texts, so a
    // missing Japanese catalogue changes nothing the user reads.
    Install(application, QStringLiteral("velmora_") + language, QStringLiteral(":/i18n"));
}

bool InstallTranslations(QCoreApplication &application, const QString &language)
{
    InstallCatalogue(application, language);
    // Qt's own texts are English already.
    if (language == QLatin1String("en"))
        return true;
    return Install(application, QStringLiteral("qtbase_") + language,
                   QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

} // namespace velmora
